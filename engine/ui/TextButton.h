#pragma once

#include <string>

#include "engine/core/RGBA.h"
#include "engine/text/TTFLabel.h"
#include "engine/ui/MenuItem.h"

namespace engine {

/// A menu item showing a TrueType label: font name and size, replaceable text. Disabled it
/// shows grey; its size follows the label.
class TextButton : public MenuItem, public RGBA {
public:
    static TextButton* create(const std::string& text, const std::string& font, float size,
                              Callback callback = nullptr);

    bool initWithText(const std::string& text, const std::string& font, float size);

    void setString(const std::string& text);
    const std::string& string() const;
    void setFontName(const std::string& font);
    void setFontSize(float size);
    TTFLabel* label() const { return label_.get(); }

    void setEnabled(bool enabled) override;

    void setColor(const Color3B& color) override;
    Color3B color() const override { return color_; }
    void setOpacity(std::uint8_t opacity) override;
    std::uint8_t opacity() const override;
    void setOpacityModifyRGB(bool enabled) override;
    bool isOpacityModifyRGB() const override;

private:
    void fit();

    RefPtr<TTFLabel> label_;
    Color3B color_;
};

}  // namespace engine
