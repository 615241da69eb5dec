/*
 * Builds a menu item out of up to three child nodes and keeps one of them visible. Both create
 * overloads end in initWithImages, which fills the slots through the setters, and replace does the
 * swapping for each slot. Changes of a slot or of the pressed or enabled state end in showCurrent,
 * which picks the visible child afresh. Colour and opacity are stored so that images set later
 * receive them too.
 */
#include "engine/ui/ImageButton.h"

#include <new>

#include "engine/render/Sprite.h"

namespace engine {

namespace {
Node* spriteOrNull(const std::string& file) { return file.empty() ? nullptr : Sprite::create(file); }
}  // namespace

ImageButton* ImageButton::create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                 Callback callback) {
    return create(spriteOrNull(normal), spriteOrNull(selected), spriteOrNull(disabled), std::move(callback));
}

ImageButton* ImageButton::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!normal) return nullptr;
    auto* button = new (std::nothrow) ImageButton;
    if (button && button->initWithImages(normal, selected, disabled)) {
        button->setCallback(std::move(callback));
        button->autorelease();
        return button;
    }
    // The button has not been autoreleased on this path, so its creation reference is dropped by
    // hand.
    if (button) button->release();
    return nullptr;
}

bool ImageButton::initWithImages(Node* normal, Node* selected, Node* disabled) {
    if (!normal || !MenuItem::init()) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void ImageButton::replace(RefPtr<Node>& slot, Node* image) {
    // Setting the same node again must stop here: going on would remove it with cleanup and then
    // add it back.
    if (slot.get() == image) return;
    if (slot) removeChild(slot.get(), true);
    slot = image;
    if (image) {
        // The slot already holds a reference, so detaching the image from its old parent cannot
        // destroy it. There is no cleanup because the node stays in use.
        if (image->parent()) image->removeFromParentAndCleanup(false);
        image->setAnchorPoint(Point());
        image->setPosition(Point());
        addChild(image);
        if (auto* rgba = dynamic_cast<RGBA*>(image)) {
            rgba->setColor(color_);
            rgba->setOpacity(opacity_);
        }
    }
    showCurrent();
}

void ImageButton::setNormalImage(Node* image) {
    if (!image) return;  // the normal image is required
    replace(normal_, image);
    setContentSize(image->contentSize());
}

void ImageButton::setSelectedImage(Node* image) { replace(selected_, image); }
void ImageButton::setDisabledImage(Node* image) { replace(disabled_, image); }

void ImageButton::showCurrent() {
    Node* shown = normal_.get();
    // Disabled wins over pressed: a pressed button that is disabled and has no disabled image
    // shows the normal one, not the selected one.
    if (!isEnabled() && disabled_) shown = disabled_.get();
    if (isEnabled() && isSelected() && selected_) shown = selected_.get();
    for (Node* image : {normal_.get(), selected_.get(), disabled_.get()}) {
        if (image) image->setVisible(image == shown);
    }
}

void ImageButton::select() {
    // The base call comes first because showCurrent reads the state it sets.
    MenuItem::select();
    showCurrent();
}

void ImageButton::unselect() {
    MenuItem::unselect();
    showCurrent();
}

void ImageButton::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    showCurrent();
}

void ImageButton::setColor(const Color3B& color) {
    color_ = color;
    for (Node* image : {normal_.get(), selected_.get(), disabled_.get()}) {
        // The cast of an empty slot gives null, so missing images are skipped along with nodes
        // that have no colour.
        if (auto* rgba = dynamic_cast<RGBA*>(image)) rgba->setColor(color);
    }
}

void ImageButton::setOpacity(std::uint8_t opacity) {
    opacity_ = opacity;
    for (Node* image : {normal_.get(), selected_.get(), disabled_.get()}) {
        if (auto* rgba = dynamic_cast<RGBA*>(image)) rgba->setOpacity(opacity);
    }
}

void ImageButton::setOpacityModifyRGB(bool enabled) {
    for (Node* image : {normal_.get(), selected_.get(), disabled_.get()}) {
        if (auto* rgba = dynamic_cast<RGBA*>(image)) rgba->setOpacityModifyRGB(enabled);
    }
}

bool ImageButton::isOpacityModifyRGB() const {
    auto* rgba = dynamic_cast<RGBA*>(normal_.get());
    return rgba && rgba->isOpacityModifyRGB();
}

}  // namespace engine
