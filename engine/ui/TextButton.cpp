/*
 * Wraps one label child as a menu item whose content size, and so its hit area, follows the text.
 * initWithText must succeed before the other methods are called, since they use label_ unchecked;
 * those that change text, font or font size end in fit. Disabling recolours the label while color_
 * keeps the colour to return to.
 */
#include "engine/ui/TextButton.h"

#include <new>

namespace engine {

namespace {
constexpr Color3B kDisabledColor{126, 126, 126};
}

TextButton* TextButton::create(const std::string& text, const std::string& font, float size, Callback callback) {
    auto* button = new (std::nothrow) TextButton;
    if (button && button->initWithText(text, font, size)) {
        button->setCallback(std::move(callback));
        button->autorelease();
        return button;
    }
    if (button) button->release();
    return nullptr;
}

bool TextButton::initWithText(const std::string& text, const std::string& font, float size) {
    if (!MenuItem::init()) return false;
    TTFLabel* label = TTFLabel::create(text, font, size);
    if (!label) return false;
    label_ = label;
    // With this anchor the label's box lines up with the (0,0)-to-size rectangle that hitTest
    // checks.
    label->setAnchorPoint(Point());
    addChild(label);
    fit();
    return true;
}

void TextButton::fit() { setContentSize(label_->contentSize()); }

void TextButton::setString(const std::string& text) {
    label_->setString(text);
    fit();
}

const std::string& TextButton::string() const { return label_->string(); }

void TextButton::setFontName(const std::string& font) {
    label_->setFontName(font);
    fit();
}

void TextButton::setFontSize(float size) {
    label_->setFontSize(size);
    fit();
}

void TextButton::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    label_->setColor(enabled ? color_ : kDisabledColor);
}

void TextButton::setColor(const Color3B& color) {
    color_ = color;
    // While disabled the label stays grey; the stored colour appears when setEnabled(true) runs.
    if (isEnabled()) label_->setColor(color);
}

// Opacity has no copy in the button; the label holds it.
void TextButton::setOpacity(std::uint8_t opacity) { label_->setOpacity(opacity); }
std::uint8_t TextButton::opacity() const { return label_->opacity(); }
void TextButton::setOpacityModifyRGB(bool enabled) { label_->setOpacityModifyRGB(enabled); }
bool TextButton::isOpacityModifyRGB() const { return label_->isOpacityModifyRGB(); }

}  // namespace engine
