#pragma once

#include "actors/powers/AbstractPowerAttack.h"
#include "engine/base/Point.h"

namespace engine {
class Sprite;
class Touch;
class TouchSet;
}  // namespace engine

namespace WhirlStateNS {
enum WhirlState { GROWING = 1, STRIKING = 2, DONE = 3 };
}

/// The wind whirlwind (307): grows while the player stirs a finger on the screen and strikes
/// (one hit) when the finger lifts, when it is nearly full grown, or after 360 updates.
/// A hint icon asking for stirring sits outside the attack, in the location; the attack owns it.
class VyrPowerAttackWindWhirlwind : public AbstractPowerAttack {
public:
    ~VyrPowerAttackWindWhirlwind() override;

    bool init() override;
    void update(float dt) override;
    bool isFinished() const override;

    void onTouchesBegan(engine::TouchSet* touches) override;
    void onTouchesMoved(engine::TouchSet* touches) override;
    void onTouchesEnded(engine::TouchSet* touches) override;
    void onTouchesCancelled(engine::TouchSet* touches) override;

    void updateStateGrow();
    void updateStateAttack();
    void setState(int state);
    /// The hit followed by a strong screen shake.
    void doFlash();
    /// Counts as a stir while growing.
    void bump();

    int getWhirlState() const { return whirlState_; }
    int getStateFrames() const { return stateFrames_; }
    float getGrow() const { return grow_; }
    float getGrowSpeed() const { return growSpeed_; }
    engine::Sprite* getSpinIcon() const { return spinIcon_; }

private:
    void releaseTouch();
    void placeSpinIcon();
    void tuneWindLoop();

    engine::Sprite* spinIcon_ = nullptr;
    float grow_ = 0.0f;
    float growSpeed_ = 0.0f;
    float strikeScale_ = 0.0f;
    int whirlState_ = WhirlStateNS::GROWING;
    int stateFrames_ = 0;
    int stirFrames_ = 999;
    int iconFrames_ = 0;
    engine::Touch* trackedTouch_ = nullptr;
    engine::Point lastTouch_;
    engine::Point strikeTarget_;
    unsigned windLoop_ = 0;
};
