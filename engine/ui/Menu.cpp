/*
 * Turns one touch at a time into the selection and activation of a menu item. The menu registers
 * with the touch dispatcher when it is both running and touch-enabled. A claimed touch is kept in
 * tracked_ and the item under it in selected_; move, end and cancel calls for other touches are
 * ignored. Leaving the scene or switching touch off drops both.
 */
#include "engine/ui/Menu.h"

#include <new>

#include "engine/core/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/ui/TouchCover.h"

namespace engine {

Menu* Menu::create() { return create({}); }

Menu* Menu::create(const std::vector<MenuItem*>& items) {
    auto* menu = new (std::nothrow) Menu;
    if (menu && menu->init()) {
        for (MenuItem* item : items) {
            if (item) menu->addChild(item);
        }
        menu->autorelease();
        return menu;
    }
    if (menu) menu->release();
    return nullptr;
}

bool Menu::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Point());
    setPosition(Point());
    setContentSize(Director::shared().winSize());
    return true;
}

// Does nothing if onExit has already unregistered; otherwise it keeps the dispatcher from holding
// a destroyed handler.
Menu::~Menu() { unregisterHandler(false); }

void Menu::registerHandler() {
    if (registered_) return;
    Director::shared().touchDispatcher().addClaimingHandler(this);
    registered_ = true;
}

void Menu::unregisterHandler(bool cancel) {
    if (!registered_) return;
    // Cleared before the dispatcher call, so a nested call returns at once.
    registered_ = false;
    Director::shared().touchDispatcher().removeClaimingHandler(this, cancel);
    // Whatever the dispatcher did, nothing stays selected.
    if (selected_) selected_->unselect();
    selected_.reset();
    tracked_ = nullptr;
}

void Menu::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    // Outside a running scene only the flag changes; onEnter reads it and registers.
    if (!isRunning()) return;
    if (enabled) {
        registerHandler();
    } else {
        unregisterHandler(true);
    }
}

void Menu::onEnter() {
    Node::onEnter();
    if (touchEnabled_) registerHandler();
}

void Menu::onExit() {
    unregisterHandler(true);
    Node::onExit();
}

bool Menu::onScreen() const {
    for (const Node* node = this; node; node = node->parent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

MenuItem* Menu::itemAt(const Point& worldPoint) const {
    const auto& kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        // The first hit from the top decides: if it is covered, null is returned and items beneath
        // it are not tried.
        if (item && item->isVisible() && item->isEnabled() && item->hitTest(worldPoint)) {
            // Under another layer's picture, or clipped away, it is not what the finger meets.
            return TouchCover::reaches(*item, worldPoint) ? item : nullptr;
        }
    }
    return nullptr;
}

MenuItem* Menu::itemClaimedAt(const Point& worldPoint) const {
    if (!isRunning() || !enabled_ || !touchEnabled_ || !onScreen()) return nullptr;
    return itemAt(worldPoint);
}

bool Menu::claimTouch(Touch* touch) {
    if (!touch || tracked_) return false;
    MenuItem* item = itemClaimedAt(touch->location());
    if (!item) return false;
    tracked_ = touch;
    selected_ = item;
    item->select();
    return true;
}

void Menu::claimedTouchMoved(Touch* touch) {
    if (touch != tracked_) return;
    // Off every item the selection becomes empty but the touch stays tracked, so sliding back
    // selects again, while lifting there activates nothing.
    MenuItem* item = itemAt(touch->location());
    if (item == selected_.get()) return;
    if (selected_) selected_->unselect();
    selected_ = item;
    if (item) item->select();
}

Point Menu::lastEnded_;

void Menu::claimedTouchEnded(Touch* touch) {
    if (touch != tracked_) return;
    // Tracking is cleared and the location stored before activate, because the callback may read
    // the location or remove the menu. The local reference keeps the item alive, and no member is
    // used afterwards.
    tracked_ = nullptr;
    RefPtr<MenuItem> item = selected_;
    selected_.reset();
    lastEnded_ = touch->location();
    if (item) {
        item->unselect();
        item->activate();
    }
}

void Menu::claimedTouchCancelled(Touch* touch) {
    if (touch != tracked_) return;
    tracked_ = nullptr;
    if (selected_) selected_->unselect();
    selected_.reset();
}

void Menu::arrangeVertically(float padding) {
    // Starts at minus one padding because the loop adds one too many. Two children 40 high with
    // padding 5 give -5 + 45 + 45 = 85, so y starts at 42.5 and they land at 22.5 and -22.5. These
    // are centres for a vertical anchor of 0.5, which MenuItem::init sets.
    float height = -padding;
    for (auto& child : children()) height += child->contentSize().height * child->scaleY() + padding;
    float y = height / 2.0f;
    for (auto& child : children()) {
        const float h = child->contentSize().height * child->scaleY();
        child->setPosition(0, y - h / 2.0f);
        y -= h + padding;
    }
}

void Menu::setColor(const Color3B& color) {
    color_ = color;
    for (auto& child : children()) {
        if (auto* rgba = dynamic_cast<RGBA*>(child.get())) rgba->setColor(color);
    }
}

void Menu::setOpacity(std::uint8_t opacity) {
    opacity_ = opacity;
    for (auto& child : children()) {
        if (auto* rgba = dynamic_cast<RGBA*>(child.get())) rgba->setOpacity(opacity);
    }
}

void Menu::setOpacityModifyRGB(bool enabled) {
    opacityModifyRGB_ = enabled;
    for (auto& child : children()) {
        if (auto* rgba = dynamic_cast<RGBA*>(child.get())) rgba->setOpacityModifyRGB(enabled);
    }
}

}  // namespace engine
