#pragma once

#include <string>

#include "engine/core/RGBA.h"
#include "engine/ui/MenuItem.h"

namespace engine {

/// A menu item showing one of three images: normal, selected (while pressed) and disabled.
///
/// A missing selected or disabled image falls back to the normal one. The images are children
/// at (0,0) with anchor (0,0); the button takes the normal image's size. Colour and opacity
/// pass to every image.
class ImageButton : public MenuItem, public RGBA {
public:
    /// From image files; empty names mean no image. Null when the normal image is missing.
    static ImageButton* create(const std::string& normal, const std::string& selected = {},
                               const std::string& disabled = {}, Callback callback = nullptr);
    /// From nodes (usually sprites); null when `normal` is null.
    static ImageButton* create(Node* normal, Node* selected, Node* disabled, Callback callback = nullptr);

    bool initWithImages(Node* normal, Node* selected, Node* disabled);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* normalImage() const { return normal_.get(); }
    Node* selectedImage() const { return selected_.get(); }
    Node* disabledImage() const { return disabled_.get(); }

    void select() override;
    void unselect() override;
    void setEnabled(bool enabled) override;

    void setColor(const Color3B& color) override;
    Color3B color() const override { return color_; }
    void setOpacity(std::uint8_t opacity) override;
    std::uint8_t opacity() const override { return opacity_; }
    void setOpacityModifyRGB(bool enabled) override;
    bool isOpacityModifyRGB() const override;

private:
    void replace(RefPtr<Node>& slot, Node* image);
    void showCurrent();

    RefPtr<Node> normal_;
    RefPtr<Node> selected_;
    RefPtr<Node> disabled_;
    Color3B color_;
    std::uint8_t opacity_ = 255;
};

}  // namespace engine
