/*
 * Runs a floating crate from its drift across the battle to its landing at the crate display. Each
 * update advances the timeline clip and then one step of the current state, with stateFrames_ as
 * the clock for both the bobbing and the flight. A tap goes through onHit, which switches the
 * state and sets off the break-up effects. Those effects are added to the crate's parent, so they
 * stay behind while the crate flies off. The end position must be set before a tap, because the
 * parachute's direction and the flight both use it.
 */
#include "battle/CrateParticle.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "battle/OrbParticle.h"
#include "engine/actions/Delay.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Create.h"
#include "engine/core/RGBA.h"
#include "engine/render/Sprite.h"
#include "foundation/DebugManager.h"
#include "foundation/MathUtil.h"
#include "platform/VyrAudioManager.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "state/VyrCrateManager.h"

namespace {

constexpr int SOUND_CRATE_BREAK = 18;

}  // namespace

CrateParticle* CrateParticle::createWithType(CrateTypeNS::CrateType type) {
    return engine::create(new (std::nothrow) CrateParticle(), [&](CrateParticle* fresh) {
        // The type has to be set before init, which picks the clip and the look from it.
        fresh->setCrateType(type);
        return fresh->init();
    });
}

bool CrateParticle::init() {
    if (!AnimatedMenuScene::init()) return false;
    looping = true;
    // Each crate gets its own playing speed, so several do not animate in step. A random value of
    // 0.5 gives about 50 frames a second.
    frameDuration = 1.0f / (40.0f + MathUtil::random() * 0.999f * 20.0f);
    useZippedMenu(VyrCrateManager::isMystery(crateType_) ? "floating_drone.zip" : "floating_crate.zip");
    setAnchorPoint(engine::Point(0.0f, 0.0f));
    setScale(1.0f);
    setState(STATE_IDLE);
    chooseLook();
    const int total = std::max(1, totalFrames());
    // Frames count from 1. The factor 0.999 keeps a random value of 1 inside the clip: with 40
    // frames it gives 1 + 39 = 40, not 41.
    gotoAndPlay(1 + static_cast<int>(MathUtil::random() * 0.999f * static_cast<float>(total)));
    animify("");
    return true;
}

void CrateParticle::chooseLook() {
    const bool mystery = VyrCrateManager::isMystery(crateType_) || crateType_ == CrateTypeNS::QUIZ;
    if (crateType_ == CrateTypeNS::WOODEN || crateType_ == CrateTypeNS::BOSS) {
        look_ = "crate_wooden";
    } else if (crateType_ == CrateTypeNS::STEEL) {
        look_ = "crate_steel";
    } else if (mystery) {
        look_ = "crate_mystery";
    } else {
        DebugManager::check(false, "a floating crate of a type without a look");
        return;
    }
    for (const char* name : {"crate_wooden", "crate_steel", "crate_mystery"}) toggleChildByName(name, look_ == name);
    // The look and the parachute are taken off the timeline because updateIdle sets their rotation
    // itself.
    disableTimelineControlForChild(look_);
    disableTimelineControlForChild("crate_parachute");
}

void CrateParticle::setState(int state) {
    // The frame count restarts even when the state stays the same, unlike OrbParticle::setState.
    state_ = state;
    stateFrames_ = 0;
}

void CrateParticle::update(float dt) {
    ++stateFrames_;
    AnimatedMenuScene::update(dt);
    if (state_ == STATE_IDLE) {
        updateIdle();
    } else if (state_ == STATE_COLLECTED) {
        updateCollected();
    }
}

void CrateParticle::updateIdle() {
    const float frames = static_cast<float>(stateFrames_);
    // The vertical speed swings between -0.3 and 0.5, so the crate bobs with a mean drift of 0.1
    // per update. One swing takes about 276 updates. The horizontal speed keeps its initial 1.
    velocity_.y = std::cos(frames / 44.0f) * 0.4f + 0.1f;
    setPosition(position() + velocity_);
    if (engine::Node* look = getChildByName(look_)) look->setRotation(std::cos(frames / 11.0f) * 5.0f);
    if (engine::Node* parachute = getChildByName("crate_parachute")) {
        parachute->setRotation(std::cos(frames * 0.25f) * 0.2f + std::cos(frames / 13.0f) * 3.0f);
    }
    if (positionX() > DRIFT_LIMIT_X) setState(STATE_FINISHED);
}

void CrateParticle::updateCollected() {
    const engine::Point here = position();
    const engine::Point d = endPosition_ - here;
    const float distanceSquared = d.x * d.x + d.y * d.y;
    const std::uint8_t opacity = OrbParticle::approachOpacity(distanceSquared);
    // Opacity is set on each named child that supports it, so the parts fade one by one as the
    // crate nears its end position.
    for (const auto& entry : getChildrenByName()) {
        if (auto* rgba = dynamic_cast<engine::RGBA*>(entry.second.get())) rgba->setOpacity(opacity);
    }
    if (distanceSquared < 0.1f) {
        setState(STATE_FINISHED);
        return;
    }
    setPosition(OrbParticle::flightStep(here, d, stateFrames_));
}

void CrateParticle::onHit() {
    // This guard makes a second tap harmless: the effects and the sound run once, and a finished
    // crate stays finished.
    if (state_ != STATE_IDLE) return;
    setState(STATE_COLLECTED);
    goBoom();
    hit_ = true;
    velocity_ = engine::Point(0.0f, 0.0f);
}

void CrateParticle::goBoom() {
    engine::Node* holder = parent();
    auto* parachute = getSpriteByName("crate_parachute");
    if (parachute && holder) {
        // A copy flies away in the parent's space, while the crate's own parachute is just hidden.
        // Without a parent only the sound plays.
        if (engine::Sprite* copy = KDisplayObjectUtil::duplicateSprite(parachute)) {
            const engine::Point toEnd = endPosition_ - position();
            const float a = std::atan2(toEnd.y, toEnd.x);
            const float half = MathUtil::PI / 2.0f;
            // The direction lies halfway between straight up and the way to the end position, with
            // a few degrees of random spread. For an end position directly to the right, a is 0
            // and the parachute leaves at about 45 degrees.
            const float flight = half + (a - half) * 0.5f + (MathUtil::random() - 0.5f) * MathUtil::PI * 0.05f;
            copy->setPosition(position());
            // Turns an angle measured from the x axis in radians into a rotation in degrees
            // measured from upright: a flight of pi / 2 gives 0.
            copy->setRotation(90.0f - flight * 57.29578f);
            holder->addChild(copy);
            const engine::Point away(std::cos(flight) * 100.0f, std::sin(flight) * 100.0f);
            copy->runAction(engine::Sequence::create(
                {engine::EaseOut::create(engine::MoveBy::create(0.3f, away), 4.0f), engine::RemoveSelf::create()}));
            // The fade runs beside the move and lasts as long, so the copy is invisible when it
            // removes itself.
            copy->runAction(engine::FadeOut::create(0.3f));
        }
        parachute->setVisible(false);
    }
    if (holder) {
        QuillanMenuScene* burst = QuillanMenuScene::create();
        burst->useZippedMenu("enemy_death.zip");
        // The burst borrows the enemy's death clip, so the enemy and its recycling parts are
        // hidden.
        for (const char* name : {"enemy", "recycle1", "recycle2", "recycle3"}) burst->hideChildByName(name);
        burst->animify("");
        burst->setPosition(position() + engine::Point(0.0f, -100.0f));
        burst->gotoAndPlay(1);
        holder->addChild(burst);
        burst->runAction(engine::Sequence::create({engine::Delay::create(0.6f), engine::RemoveSelf::create()}));
    }
    VyrAudioManager::sharedManager()->playSound(SOUND_CRATE_BREAK, false, 1.0f, 0.0f, 1.0f);
}
