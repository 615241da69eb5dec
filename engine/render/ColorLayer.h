#pragma once

#include "engine/base/Blend.h"
#include "engine/base/Color4B.h"
#include "engine/base/Vertex.h"
#include "engine/core/Layer.h"
#include "engine/core/RGBA.h"

namespace engine {

/// A layer filled with one colour: size, colour, opacity and blend (default
/// (SRC_ALPHA, ONE_MINUS_SRC_ALPHA)). Anchor (0, 0).
class ColorLayer : public Layer, public RGBA {
public:
    /// Sizes of 0 mean the window size.
    static ColorLayer* create(const Color4B& color, float width = 0, float height = 0);

    bool initWithColor(const Color4B& color, float width, float height);

    void setColor(const Color3B& color) override;
    Color3B color() const override { return color_; }
    void setOpacity(std::uint8_t opacity) override;
    std::uint8_t opacity() const override { return opacity_; }
    void setOpacityModifyRGB(bool enabled) override;
    bool isOpacityModifyRGB() const override { return opacityModifyRGB_; }

    void setBlend(const Blend& blend) { blend_ = blend; }
    const Blend& blend() const { return blend_; }
    void setContentSize(const Size& size) override;

    void draw() override;

protected:
    /// Rewrites the corner colours (bl, br, tl, tr).
    virtual void updateColors();
    Vertex corners_[4];

private:
    Color3B color_;
    std::uint8_t opacity_ = 255;
    bool opacityModifyRGB_ = false;
    Blend blend_ = Blend::normal();
};

}  // namespace engine
