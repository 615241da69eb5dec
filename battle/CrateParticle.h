#pragma once

#include <string>

#include "engine/base/Point.h"
#include "scenes/timeline/AnimatedMenuScene.h"
#include "state/GameTypes.h"

/// A crate that floats through the battle on a parachute (or a drone for a mystery crate)
/// until the player taps it; then it breaks its parachute off and flies to the crate display.
///
/// States: 1 idle (drifting right and bobbing) -> 2 collected (after a tap) -> 3 finished; an
/// idle crate that drifts past x = 1000 is finished without breaking. The battle removes finished
/// crates. The creator sets the crate type before `init` and the end position after.
class CrateParticle : public AnimatedMenuScene {
public:
    static constexpr int STATE_IDLE = 1;
    static constexpr int STATE_COLLECTED = 2;
    static constexpr int STATE_FINISHED = 3;
    /// An idle crate past this x has left the screen.
    static constexpr float DRIFT_LIMIT_X = 1000.0f;

    /// A crate of the type, initialised and autoreleased; null when `init` fails.
    static CrateParticle* createWithType(CrateTypeNS::CrateType type);

    bool init() override;
    void update(float dt) override;
    void setState(int state);
    int getState() const { return state_; }
    void setCrateType(CrateTypeNS::CrateType type) { crateType_ = type; }
    CrateTypeNS::CrateType getCrateType() const { return crateType_; }
    void setEndPosition(const engine::Point& end) { endPosition_ = end; }
    const engine::Point& getEndPosition() const { return endPosition_; }
    bool isFinished() const { return state_ == STATE_FINISHED; }
    bool isHit() const { return hit_; }
    const engine::Point& getVelocity() const { return velocity_; }
    const std::string& getLook() const { return look_; }
    int getStateFrames() const { return stateFrames_; }
    /// A tap: only an idle crate reacts, once.
    void onHit();
    /// Drops the parachute, shows the break-up clip below the crate and plays its sound.
    void goBoom();

protected:
    CrateParticle() = default;

private:
    void chooseLook();
    void updateIdle();
    void updateCollected();

    bool hit_ = false;
    std::string look_;
    int state_ = 0;
    int stateFrames_ = 0;
    engine::Point velocity_{1.0f, 0.0f};
    engine::Point endPosition_;
    CrateTypeNS::CrateType crateType_ = CrateTypeNS::NONE;
};
