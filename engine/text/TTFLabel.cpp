/*
 * Keeps the text and its style, and renders them into a texture that the sprite then shows. Each
 * setter ignores a value equal to the current one, stores a new one and calls `updateTexture`, so
 * every real change costs one full render. Until `initWithText` has run, the setters only store
 * their value.
 */
#include "engine/text/TTFLabel.h"

#include <new>

#include "engine/base/Create.h"
#include "engine/core/Director.h"

namespace engine {

TTFLabel* TTFLabel::create(const std::string& text, const std::string& font, float size, const Size& dimensions,
                           TextAlignH hAlign, TextAlignV vAlign) {
    return engine::create(new (std::nothrow) TTFLabel, [&](TTFLabel* label) {
        return label->initWithText(text, font, size, dimensions, hAlign, vAlign);
    });
}

bool TTFLabel::initWithText(const std::string& text, const std::string& font, float size, const Size& dimensions,
                            TextAlignH hAlign, TextAlignV vAlign) {
    if (!Sprite::init()) return false;
    text_ = text;
    font_ = font;
    // A size of 0 or below falls back to 12 here, whereas `setFontSize` ignores such a size and
    // keeps the current one.
    size_ = size > 0 ? size : 12.0f;
    dimensions_ = dimensions;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    // Set after all the fields are filled and before the first render, so an `updateTexture`
    // override sees complete state.
    ready_ = true;
    updateTexture();
    return true;
}

void TTFLabel::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    if (ready_) updateTexture();
}

void TTFLabel::setFontName(const std::string& font) {
    if (font == font_) return;
    font_ = font;
    if (ready_) updateTexture();
}

void TTFLabel::setFontSize(float size) {
    // Written as `!(size > 0)` so that NaN is rejected too; `size <= 0` would let it through.
    if (!(size > 0) || size == size_) return;
    size_ = size;
    if (ready_) updateTexture();
}

void TTFLabel::setDimensions(const Size& dimensions) {
    if (dimensions == dimensions_) return;
    dimensions_ = dimensions;
    if (ready_) updateTexture();
}

void TTFLabel::setHorizontalAlignment(TextAlignH alignment) {
    if (alignment == hAlign_) return;
    hAlign_ = alignment;
    if (ready_) updateTexture();
}

void TTFLabel::setVerticalAlignment(TextAlignV alignment) {
    if (alignment == vAlign_) return;
    vAlign_ = alignment;
    if (ready_) updateTexture();
}

void TTFLabel::updateTexture() {
    // Size and dimensions are scaled together: at a factor of 2, size 12 in a box 100 wide renders
    // at 24 pixels in a box of 200. A dimension of 0 stays 0 and so remains unbounded.
    const float scale = Director::shared().contentScaleFactor();
    Texture* texture = text_.empty() ? nullptr
                                     : Texture::createFromText(text_, font_, size_ * scale, dimensions_ * scale,
                                                               hAlign_, vAlign_);
    // Empty text and a failed render end alike: the old texture is dropped and the rectangle
    // emptied, so no stale text or size remains.
    if (!texture) {
        setTexture(nullptr);
        setTextureRect(Rect());
        return;
    }
    setTexture(texture);
    // The rectangle follows the new texture, since each render may have a different size.
    setTextureRect(Rect(Point(), texture->contentSize()));
}

}  // namespace engine
