#pragma once

#include <cstdint>

#include "engine/base/Object.h"
#include "engine/base/Point.h"
#include "foundation/BigNumber.h"
#include "scenes/timeline/AnimatedMenuScene.h"

namespace OrbParticleStateNS {
enum OrbParticleState { NONE = 0, Spreading = 1, Moving = 2, Dying = 3 };
}

/// A reward orb: bursts out of a defeated enemy, slows down, then flies to the credit display
/// (kind 2) or shrinks away where it stopped (any other kind). Its creator loads the clip, looks
/// up the "orb" child, sets the inputs and removes the orb once it reports finished.
class OrbParticle : public AnimatedMenuScene {
public:
    /// The kind whose orbs fly to their target after spreading.
    static constexpr int KIND_MOVES_TO_TARGET = 2;
    /// Updates a moving orb takes to land.
    static constexpr int MOVE_FRAMES = 30;

    static OrbParticle* create();
    ~OrbParticle() override;

    /// The timeline's update, then one step of the orb's state.
    void update(float dt) override;
    /// A duration of -1 means none; the state frames restart only when the state changes.
    void setState(OrbParticleStateNS::OrbParticleState state, int duration);
    void setVelocity(float x, float y) { velocity_ = engine::Point(x, y); }
    const engine::Point& getVelocity() const { return velocity_; }
    void setTargetPosition(const engine::Point& target) { target_ = target; }
    const engine::Point& getTargetPosition() const { return target_; }
    /// Keeps its own copy.
    void setReward(BigNumber* reward);
    BigNumber* getReward() const { return reward_; }
    bool isFinished() const { return finished_; }
    bool isSpreading() const { return state_ == OrbParticleStateNS::Spreading; }
    bool isSpreadingMidpoint() const;
    /// True on the update in which the orb started moving.
    bool stateChangedToMoving() const { return state_ == OrbParticleStateNS::Moving && stateFrames_ == 0; }
    OrbParticleStateNS::OrbParticleState getState() const { return state_; }
    int getStateFrames() const { return stateFrames_; }

    /// The opacity of something arriving at a target: transparent within 50, opaque from about
    /// 212 away. Shared with the crates, which fly the same way.
    static std::uint8_t approachOpacity(float distanceSquared);
    /// One update of the eased flight to a target `remaining` away, `frames` into the flight.
    static engine::Point flightStep(const engine::Point& here, const engine::Point& remaining, int frames);

    void updateStateSpreading();
    void updateStateMoving();
    void updateStateDying();
    void applyLimits();

    /// World y the orb may not rise above; 0 for none.
    float ceiling = 0.0f;
    /// The clip's "orb" child (not retained: the clip holds it).
    engine::Node* orb = nullptr;
    int kind = 0;

protected:
    OrbParticle() = default;

private:
    OrbParticleStateNS::OrbParticleState state_ = OrbParticleStateNS::NONE;
    int stateFrames_ = 0;
    int stateDuration_ = -1;
    engine::Point velocity_;
    engine::Point target_;
    bool finished_ = false;
    BigNumber* reward_ = nullptr;
    engine::Node* dyingSprite_ = nullptr;
};
