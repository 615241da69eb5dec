/*
 * Runs a three-state attack: growing, striking, done. Touch handlers reset a counter of updates
 * since the last stir, and the growing state turns that counter into speed, speed into size, and
 * size into scale, clip rate, screen shake and wind sound. Striking shrinks and lifts the
 * whirlwind for ten updates, then makes the hit and ends the attack. setState() restarts the
 * state's update counter, on which the timing of both active states rests.
 */
#include "actors/powers/VyrPowerAttackWindWhirlwind.h"

#include <algorithm>
#include <cmath>

#include "actors/locations/AbstractAnimatedScene.h"
#include "actors/stage/ActorStage.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchSet.h"
#include "engine/render/Sprite.h"
#include "foundation/MathUtil.h"
#include "platform/SoundTypes.h"
#include "platform/VyrAudioManager.h"
#include "scenes/kit/DirectorUtil.h"

namespace {

constexpr float STIR_DISTANCE = 1.25f;
constexpr int GROW_LIMIT_UPDATES = 360;
constexpr int STRIKE_UPDATES = 10;

float clampf(float low, float high, float value) { return std::min(high, std::max(low, value)); }

}  // namespace

VyrPowerAttackWindWhirlwind::~VyrPowerAttackWindWhirlwind() {
    releaseTouch();
    // The icon hangs under a node of the location, so destroying this attack would not remove it.
    // The extra reference keeps the pointer valid until here, even if that node has gone first.
    if (spinIcon_) {
        spinIcon_->removeFromParentAndCleanup(true);
        spinIcon_->release();
    }
}

bool VyrPowerAttackWindWhirlwind::init() {
    if (!AbstractPowerAttack::init()) return false;
    ability_ = 307;
    frameDuration = 0.04f;
    looping = true;
    whirlState_ = WhirlStateNS::GROWING;
    spawnsTargets_ = false;
    manyTargets_ = false;
    // A large age means no recent stir, so the whirlwind does not speed up before the player
    // moves.
    stirFrames_ = 999;
    useZippedMenu("VyrPowerAttackWindWhirlwind.zip");
    hideChildByName("spin_icon");
    animify("");
    gotoAndPlay(1);
    // One update right away applies the smallest scale, 0.15, before init() returns.
    update(1.0f / 60.0f);
    windLoop_ = playSound(SoundTypeNS::WIND_LOOP, true, 0.5f, 0.5f);
    setTouchEnabled(true);
    return true;
}

bool VyrPowerAttackWindWhirlwind::isFinished() const {
    return whirlState_ == WhirlStateNS::DONE || hasRunTooLong();
}

void VyrPowerAttackWindWhirlwind::releaseTouch() {
    if (trackedTouch_) trackedTouch_->release();
    trackedTouch_ = nullptr;
}

void VyrPowerAttackWindWhirlwind::onTouchesBegan(engine::TouchSet* touches) {
    if (!touches) return;
    for (engine::Touch* touch : *touches) {
        // Retained before the old touch is released, in case both are the same object.
        touch->retain();
        releaseTouch();
        trackedTouch_ = touch;
        lastTouch_ = touch->location();
    }
}

void VyrPowerAttackWindWhirlwind::onTouchesMoved(engine::TouchSet* touches) {
    if (!touches || !trackedTouch_ || !touches->contains(trackedTouch_)) return;
    const engine::Point at = trackedTouch_->location();
    const float dx = at.x - lastTouch_.x;
    const float dy = at.y - lastTouch_.y;
    // Distance is measured between successive move events, not from the start of the press. A step
    // of 1 by 1 (about 1.41) counts as a stir, a step of 1 by 0 does not.
    if (std::sqrt(dx * dx + dy * dy) > STIR_DISTANCE && whirlState_ == WhirlStateNS::GROWING) stirFrames_ = 0;
    lastTouch_ = at;
}

void VyrPowerAttackWindWhirlwind::onTouchesEnded(engine::TouchSet* touches) {
    if (!touches || !trackedTouch_ || !touches->contains(trackedTouch_)) return;
    releaseTouch();
    // Lifting the finger while the whirlwind is still tiny leaves it growing, so a brief tap does
    // not waste the attack. A cancelled touch does not strike at any size.
    if (whirlState_ == WhirlStateNS::GROWING && grow_ > 0.06f) setState(WhirlStateNS::STRIKING);
}

void VyrPowerAttackWindWhirlwind::onTouchesCancelled(engine::TouchSet* touches) {
    if (touches && trackedTouch_ && touches->contains(trackedTouch_)) releaseTouch();
}

void VyrPowerAttackWindWhirlwind::update(float dt) {
    // Counting comes before the state's own work, so the first update spent striking sees 1 and
    // plays the whoosh once.
    ++stateFrames_;
    ++iconFrames_;
    AbstractPowerAttack::update(dt);
    if (whirlState_ == WhirlStateNS::GROWING) {
        updateStateGrow();
    } else if (whirlState_ == WhirlStateNS::STRIKING) {
        updateStateAttack();
        if (stateFrames_ == 1) playSound(SoundTypeNS::BIG_WOOSH2, false, 1.0f, 1.0f);
    }
}

void VyrPowerAttackWindWhirlwind::placeSpinIcon() {
    // Called on every growing update, so it keeps trying until the parent and the location exist,
    // then returns here.
    if (spinIcon_ || !parent()) return;
    ActorStage* battle = ActorStage::current();
    AbstractAnimatedScene* location = battle ? battle->getBackgroundLayer() : nullptr;
    engine::Node* container = location ? location->getSolvaneContainer() : nullptr;
    engine::Node* space = container ? container->parent() : nullptr;
    if (!space) return;
    engine::Sprite* icon = engine::Sprite::create("power_arrow_round.png");
    if (!icon) return;
    // The icon and the attack have different parents, so the spot 50 units above the attack goes
    // through world space.
    icon->setPosition(space->worldToNode(parent()->nodeToWorld(engine::Point(position().x, position().y + 50.0f))));
    const float scale = DirectorUtil::contentScale() * 0.58f;
    icon->setScaleX(-scale);
    icon->setScaleY(scale);
    icon->setVisible(false);
    space->addChild(icon);
    icon->retain();
    spinIcon_ = icon;
}

void VyrPowerAttackWindWhirlwind::tuneWindLoop() {
    if (windLoop_ == 0) return;
    VyrAudioManager* audio = VyrAudioManager::sharedManager();
    // Pitch and volume follow the size: 0.45 at the smallest scale of 0.15, 3 at full scale, and
    // falling again during the strike.
    audio->setPitchForEffect(static_cast<int>(windLoop_), 3.0f * scaleX());
    audio->setVolumeForEffect(static_cast<int>(windLoop_), 3.0f * scaleX());
}

void VyrPowerAttackWindWhirlwind::updateStateGrow() {
    placeSpinIcon();
    // Reads the age before raising it, so one stir speeds up two growing updates, those that see 0
    // and 1.
    const int stirredAgo = stirFrames_++;
    if (stirredAgo < 2) {
        // From zero speed and size, unbroken stirring passes 0.96 on update 253, well within the
        // 360 limit.
        growSpeed_ = clampf(0.0f, 0.009f, growSpeed_ + 0.00003f);
    } else {
        // Speed drains gradually, so growth coasts on after stirring stops and only later turns
        // into slow shrinking.
        growSpeed_ = std::max(growSpeed_ - 0.00005f, -0.0008f);
    }
    grow_ = clampf(0.0f, 1.0f, grow_ + growSpeed_);
    // A quarter sine wave makes early growth show most: grow_ of 0, 0.5 and 1 gives scales of
    // 0.15, about 0.75 and 1.
    const float scale = std::sin(MathUtil::PI * grow_ / 2.0f) * 0.85f + 0.15f;
    setScale(scale);
    const float base = trackedTouch_ ? 90.0f : 60.0f;
    // The clip runs at 60 frames a second, or 90 while touched, and slows to 35 at full growth
    // either way.
    frameDuration = 1.0f / (base + (35.0f - base) * grow_);
    if (ActorStage* battle = ActorStage::current()) {
        // Shake is 0.3 at the smallest size, 0.9 at scale 0.4, and capped at 1.1 from about 0.47
        // on.
        battle->doScreenShake(clampf(0.1f, 1.1f, 3.0f * clampf(0.1f, 1.0f, scale - 0.1f)));
    }
    if (spinIcon_) {
        if (trackedTouch_ && spinIcon_->isVisible()) spinIcon_->setVisible(false);
        const float frames = static_cast<float>(stateFrames_);
        const bool fadingIn = iconFrames_ < 15;
        const float turn = fadingIn ? -(static_cast<float>(iconFrames_) / 15.0f) * 7.0f
                                    : -std::max(4.0f, 7.0f * std::fabs(std::sin(frames / 7.0f)));
        spinIcon_->setRotation(spinIcon_->rotation() + turn);
        float opacity = (clampf(0.0f, 1.0f, std::fabs(std::sin(frames / 15.0f))) * 155.0f + 100.0f) * 0.9f;
        if (fadingIn) opacity *= static_cast<float>(iconFrames_) / 15.0f;
        spinIcon_->setOpacity(static_cast<std::uint8_t>(clampf(0.0f, 255.0f, opacity)));
        // The hint appears 50 updates into the state or 50 after the last stir. Resetting
        // iconFrames_ restarts its 15-update fade-in; a held touch hides it again on the next
        // growing update.
        if (stateFrames_ == 50 || stirFrames_ == 50) {
            spinIcon_->setOpacity(0);
            spinIcon_->setVisible(true);
            spinIcon_->stopAllActions();
            iconFrames_ = 0;
        }
    }
    tuneWindLoop();
    if (grow_ > 0.96f || stateFrames_ > GROW_LIMIT_UPDATES) {
        if (spinIcon_) {
            spinIcon_->setOpacity(0);
            spinIcon_->setVisible(false);
            spinIcon_->stopAllActions();
        }
        setState(WhirlStateNS::STRIKING);
    }
}

void VyrPowerAttackWindWhirlwind::setState(int state) {
    // Asking for the current state again must not restart its counter or recompute the strike's
    // goal.
    if (state == whirlState_) return;
    whirlState_ = state;
    stateFrames_ = 0;
    if (state != WhirlStateNS::STRIKING) return;
    // The goals are fixed once, 100 units up and 30 percent of the present scale, because the
    // strike changes both position and scale as it goes.
    strikeTarget_ = engine::Point(position().x, position().y + 100.0f);
    strikeScale_ = scaleX() * 0.3f;
    if (ActorStage* battle = ActorStage::current()) battle->doScreenShake(0.0f);
    stop();
}

void VyrPowerAttackWindWhirlwind::updateStateAttack() {
    // Each update covers 11 percent of the remaining way, so after ten about 31 percent is left:
    // the whirlwind has risen some 69 of its 100 units.
    const float scale = scaleX() + (strikeScale_ - scaleX()) * 0.11f;
    setScale(scale);
    setPosition(position().x + (strikeTarget_.x - position().x) * 0.11f,
                position().y + (strikeTarget_.y - position().y) * 0.11f);
    if (stateFrames_ == STRIKE_UPDATES) {
        setVisible(false);
        doFlash();
        setState(WhirlStateNS::DONE);
        if (windLoop_ != 0) {
            VyrAudioManager::sharedManager()->stopEffect(static_cast<int>(windLoop_));
            // Clearing the handle keeps tuneWindLoop() from touching a stopped sound.
            windLoop_ = 0;
        }
        return;
    }
    tuneWindLoop();
}

void VyrPowerAttackWindWhirlwind::doFlash() {
    thing1();
    if (ActorStage* battle = ActorStage::current()) battle->doScreenShake(3.0f);
}

void VyrPowerAttackWindWhirlwind::bump() {
    if (whirlState_ == WhirlStateNS::GROWING) stirFrames_ = 0;
}
