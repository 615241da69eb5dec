#pragma once

namespace engine {

class Touch;

/// Asked about each new touch before any layer (menus). A touch it claims is its alone until it
/// ends: the later phases come only here and layers never see it.
class ClaimingTouchHandler {
public:
    virtual ~ClaimingTouchHandler() = default;
    /// True to claim the touch.
    virtual bool claimTouch(Touch* touch) = 0;
    virtual void claimedTouchMoved(Touch* touch) {}
    virtual void claimedTouchEnded(Touch* touch) {}
    virtual void claimedTouchCancelled(Touch* touch) {}
};

}  // namespace engine
