#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/RGBA.h"
#include "engine/input/ClaimingTouchHandler.h"
#include "engine/ui/MenuItem.h"

namespace engine {

/// A container of menu items that takes touches before any layer, one touch at a time.
///
/// It claims a touch when it is running, enabled and touch-enabled, it and all its ancestors are
/// visible, and an item is hit where no other layer's picture covers it; the claimed touch never
/// reaches layers. Items are tested
/// last-added first; hidden or disabled items are skipped, transparent or undrawn ones are not.
/// Tracking: began selects, moving onto another item moves the selection, ended unselects and
/// activates, cancelled (or touch switched off mid-track) unselects. Position (0,0), anchor (0,0).
class Menu : public Node, public ClaimingTouchHandler, public RGBA {
public:
    static Menu* create();
    /// The items are added in order; nulls are skipped.
    static Menu* create(const std::vector<MenuItem*>& items);
    bool init() override;
    ~Menu() override;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    /// Off mid-track cancels the tracked touch.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    /// Stacks the items top to bottom, centred on the menu's origin, `padding` apart.
    void arrangeVertically(float padding = 5.0f);
    /// The item a finger meets at a world point, or null: the topmost item hit, when nothing
    /// another layer drew covers it there and no clip leaves it out (`TouchCover`).
    MenuItem* itemAt(const Point& worldPoint) const;
    /// The item a new touch at a world point would select, or null: `itemAt` while the menu takes
    /// touches at all (running, enabled, touch-enabled and shown).
    MenuItem* itemClaimedAt(const Point& worldPoint) const;
    MenuItem* selectedItem() const { return selected_.get(); }
    /// GL location of the touch that last ended on an item of any menu (what a handler asks to
    /// tell a tap on a panel from a tap beside it).
    static const Point& lastEndedTouchLocation() { return lastEnded_; }
    static void setLastEndedTouchLocation(const Point& point) { lastEnded_ = point; }

    void onEnter() override;
    void onExit() override;

    // ClaimingTouchHandler
    bool claimTouch(Touch* touch) override;
    void claimedTouchMoved(Touch* touch) override;
    void claimedTouchEnded(Touch* touch) override;
    void claimedTouchCancelled(Touch* touch) override;

    // RGBA: passed to every item that has colour and opacity.
    void setColor(const Color3B& color) override;
    Color3B color() const override { return color_; }
    void setOpacity(std::uint8_t opacity) override;
    std::uint8_t opacity() const override { return opacity_; }
    void setOpacityModifyRGB(bool enabled) override;
    bool isOpacityModifyRGB() const override { return opacityModifyRGB_; }

private:
    void registerHandler();
    void unregisterHandler(bool cancel);
    bool onScreen() const;

    static Point lastEnded_;
    RefPtr<MenuItem> selected_;
    Touch* tracked_ = nullptr;
    bool enabled_ = true;
    bool touchEnabled_ = true;
    bool registered_ = false;
    Color3B color_;
    std::uint8_t opacity_ = 255;
    bool opacityModifyRGB_ = false;
};

}  // namespace engine
