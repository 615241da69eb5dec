#pragma once

#include <string>

#include "engine/base/Size.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

/// A sprite showing TrueType text, re-rendered whenever a text property changes.
///
/// The text renders at size × the content scale factor, so the content size is in points.
/// Dimensions (points) bound the text: width 0 = one line per `\n`, height 0 = unbounded.
/// `updateTexture` is virtual so a subclass can render differently; it runs from every setter.
class TTFLabel : public Sprite {
public:
    static TTFLabel* create(const std::string& text, const std::string& font, float size,
                            const Size& dimensions = Size(), TextAlignH hAlign = TextAlignH::Center,
                            TextAlignV vAlign = TextAlignV::Top);

    bool initWithText(const std::string& text, const std::string& font, float size, const Size& dimensions,
                      TextAlignH hAlign, TextAlignV vAlign);

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    void setFontName(const std::string& font);
    const std::string& fontName() const { return font_; }
    /// Sizes at or below 0 are ignored.
    void setFontSize(float size);
    float fontSize() const { return size_; }
    void setDimensions(const Size& dimensions);
    const Size& dimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextAlignH alignment);
    TextAlignH horizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextAlignV alignment);
    TextAlignV verticalAlignment() const { return vAlign_; }

    /// Renders the text into a new texture and shows it; empty text shows nothing.
    virtual void updateTexture();

private:
    std::string text_;
    std::string font_;
    float size_ = 12.0f;
    Size dimensions_;
    TextAlignH hAlign_ = TextAlignH::Center;
    TextAlignV vAlign_ = TextAlignV::Top;
    bool ready_ = false;
};

}  // namespace engine
