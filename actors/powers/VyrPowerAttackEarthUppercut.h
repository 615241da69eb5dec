#pragma once

#include <string>

#include "actors/powers/AbstractPowerAttack.h"
#include "engine/base/Point.h"

namespace engine {
class Sprite;
class Touch;
class TouchSet;
}  // namespace engine

/// The earth uppercut (107): a fist winds up, shaking harder as the clip nears its punch
/// ("doosh"); a finger held on the screen holds the clip and drags the fist, and an upward drag
/// of 75 points punches at once. The hit comes at "loop_start", with the battle's white flash.
class VyrPowerAttackEarthUppercut : public AbstractPowerAttack {
public:
    ~VyrPowerAttackEarthUppercut() override;

    bool init() override;
    void update(float dt) override;
    void doLoopStartLogic() override;
    int getPreferredDepth() const override { return -1; }
    bool shouldAddWhiteout() const override { return true; }
    virtual std::string getZipName() const { return "VyrPowerAttackEarthUppercut.zip"; }

    void onTouchesBegan(engine::TouchSet* touches) override;
    void onTouchesMoved(engine::TouchSet* touches) override;
    void onTouchesEnded(engine::TouchSet* touches) override;
    void onTouchesCancelled(engine::TouchSet* touches) override;

    int getPunchState() const { return punchState_; }
    float getDragOffset() const { return dragOffset_; }
    bool isTouchHeld() const { return touchCurrent_.x != 0.0f || touchCurrent_.y != 0.0f; }

private:
    void windUp();

    engine::Touch* trackedTouch_ = nullptr;
    engine::Sprite* arrow_ = nullptr;
    engine::Point touchStart_;
    engine::Point touchCurrent_;
    int punchState_ = 0;
    int punchFrames_ = 0;
    float dragOffset_ = 0.0f;
    bool arrowHidden_ = false;
    bool releaseSoundPlayed_ = false;
};
