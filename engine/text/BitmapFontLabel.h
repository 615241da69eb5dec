#pragma once

#include <memory>
#include <string>

#include "engine/core/RGBA.h"
#include "engine/render/SpriteBatch.h"
#include "engine/text/BitmapFont.h"

namespace engine {

/// Text drawn from an AngelCode bitmap font: one child sprite per glyph on the font's page
/// texture, drawn as one batch. Colour and opacity pass to the glyphs.
///
/// A width above 0 wraps at spaces; lines align left, centre or right within the width (or the
/// longest line). Glyph metrics are pixels, shown at pixels ÷ the content scale factor.
/// Anchor (0.5, 0.5). Characters the font lacks are skipped.
class BitmapFontLabel : public SpriteBatch, public RGBA {
public:
    enum class Align { Left, Center, Right };

    /// Null when the .fnt or its first page cannot be read.
    static BitmapFontLabel* create(const std::string& text, const std::string& fntFile, float width = 0,
                                   Align align = Align::Left, const Point& imageOffset = Point());

    bool initWithText(const std::string& text, const std::string& fntFile, float width, Align align,
                      const Point& imageOffset);

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    void setWidth(float width);
    void setAlignment(Align align);
    const std::shared_ptr<const BitmapFont>& font() const { return font_; }

    void setColor(const Color3B& color) override;
    Color3B color() const override { return color_; }
    void setOpacity(std::uint8_t opacity) override;
    std::uint8_t opacity() const override { return opacity_; }
    void setOpacityModifyRGB(bool enabled) override;
    bool isOpacityModifyRGB() const override { return opacityModifyRGB_; }

private:
    void layout();

    std::shared_ptr<const BitmapFont> font_;
    std::string text_;
    float width_ = 0;
    Align align_ = Align::Left;
    Point imageOffset_;
    Color3B color_;
    std::uint8_t opacity_ = 255;
    bool opacityModifyRGB_ = true;
};

}  // namespace engine
