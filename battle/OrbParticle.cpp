/*
 * Moves a reward orb through spreading, then either flight to a target or shrinking on the spot.
 * Each update counts one frame, switches state if the duration has run out, and then performs the
 * step of the state that is now current. finished_ is only a signal: the orb never removes itself.
 * The two static helpers hold the flight's formulas, which CrateParticle uses too.
 */
#include "battle/OrbParticle.h"

#include <algorithm>
#include <new>

#include "engine/base/Create.h"
#include "engine/core/RGBA.h"
#include "foundation/EaseUtil.h"

std::uint8_t OrbParticle::approachOpacity(float distanceSquared) {
    // The distance stays squared to avoid a root. At 150 away, (22500 - 2500) / 40000 = 0.5 gives
    // an opacity of 127.
    const float a = std::clamp((distanceSquared - 2500.0f) / 40000.0f, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(255.0f * a);
}

engine::Point OrbParticle::flightStep(const engine::Point& here, const engine::Point& remaining, int frames) {
    const float t = static_cast<float>(frames);
    // Callers pass the distance still left, measured anew each update, so the steps compound and
    // the arrival can come before frame 30. At frame 15 the y step covers a quarter of what
    // remains.
    return {EaseUtil::sineIn(t, here.x, remaining.x, MOVE_FRAMES), EaseUtil::quadraticIn(t, here.y, remaining.y, MOVE_FRAMES)};
}

OrbParticle* OrbParticle::create() {
    return engine::create(new (std::nothrow) OrbParticle(), [](OrbParticle* fresh) { return fresh->init(); });
}

OrbParticle::~OrbParticle() {
    if (reward_) reward_->release();
}

void OrbParticle::setReward(BigNumber* reward) {
    // The copy is made and retained before the old reward is released, so passing the orb's own
    // reward works. Null stores a fresh BigNumber.
    BigNumber* copy = reward ? BigNumber::create(reward) : BigNumber::create();
    copy->retain();
    if (reward_) reward_->release();
    reward_ = copy;
}

void OrbParticle::setState(OrbParticleStateNS::OrbParticleState state, int duration) {
    stateDuration_ = duration;
    if (state != state_) {
        state_ = state;
        stateFrames_ = 0;
    }
}

bool OrbParticle::isSpreadingMidpoint() const {
    // Integer division: a duration of 15 has its midpoint at frame 7.
    return state_ == OrbParticleStateNS::Spreading && stateFrames_ == stateDuration_ / 2;
}

void OrbParticle::update(float dt) {
    AnimatedMenuScene::update(dt);
    ++stateFrames_;
    // The new state is stepped in this same update with its frame count at 0, which is what
    // stateChangedToMoving looks for. Its duration of -1 keeps this block from running again.
    if (stateDuration_ != -1 && stateFrames_ >= stateDuration_) {
        if (kind == KIND_MOVES_TO_TARGET) {
            setState(OrbParticleStateNS::Moving, -1);
        } else {
            setState(OrbParticleStateNS::Dying, -1);
            if (reward_) reward_->setValue(0.0);
        }
    }
    switch (state_) {
        case OrbParticleStateNS::Spreading: updateStateSpreading(); break;
        case OrbParticleStateNS::Moving: updateStateMoving(); break;
        case OrbParticleStateNS::Dying: updateStateDying(); break;
        default: break;
    }
}

void OrbParticle::updateStateSpreading() {
    setPosition(position() + velocity_);
    // Losing 5% per update limits the whole spread to 20 times the starting velocity.
    velocity_ = velocity_ * 0.95f;
    applyLimits();
}

void OrbParticle::applyLimits() {
    if (ceiling == 0.0f || !parent()) return;
    // The ceiling is a world height, while the position is in the parent's space, so it is
    // converted before comparing.
    const float limit = parent()->worldToNode(engine::Point(0.0f, ceiling)).y;
    if (positionY() > limit) {
        setPositionY(limit);
        // Only an upward velocity is reversed, keeping 80% of it, so an orb already falling is not
        // thrown back up.
        if (velocity_.y > 0.0f) velocity_.y = -velocity_.y * 0.8f;
    }
}

void OrbParticle::updateStateMoving() {
    const engine::Point here = position();
    const engine::Point d = target_ - here;
    const float distanceSquared = d.x * d.x + d.y * d.y;
    if (auto* rgba = dynamic_cast<engine::RGBA*>(orb)) rgba->setOpacity(approachOpacity(distanceSquared));
    if (distanceSquared < 0.1f) {
        finished_ = true;
        return;
    }
    setPosition(flightStep(here, d, stateFrames_));
}

void OrbParticle::updateStateDying() {
    if (!dyingSprite_) {
        // Looked up once, on the first dying step. The timeline lets go of the sprite because its
        // scale is set here from now on.
        dyingSprite_ = getChildByName("orb");
        if (!dyingSprite_) dyingSprite_ = orb;
        if (dyingSprite_) disableTimelineControlForChild(dyingSprite_);
    }
    if (!dyingSprite_) {
        finished_ = true;
        return;
    }
    dyingSprite_->setScale(dyingSprite_->scale() - 0.05f);
    // The tolerance keeps 18 steps of 0.05 from 1 at the limit despite rounding.
    if (dyingSprite_->scale() <= 0.1f + 1e-4f) finished_ = true;
}
