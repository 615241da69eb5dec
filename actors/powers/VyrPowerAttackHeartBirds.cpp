/*
 * Turns swipes into bird attacks by jumping a single clip between labelled segments. Touch
 * handlers only record where a press began and where it is now; update() does the rest, so aiming,
 * hits, the arrow, feathers and sound all advance in one fixed order. The aim window drives the
 * attack's life: -1 before the first attack, counting down while above 0, and closed at 0. Once it
 * is closed and no segment is running, the clip jumps to its closing part and the wing sound fades
 * out.
 */
#include "actors/powers/VyrPowerAttackHeartBirds.h"

#include <cmath>

#include "actors/stage/ActorStage.h"
#include "engine/actions/FadeTo.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchSet.h"
#include "engine/render/Sprite.h"
#include "foundation/MathUtil.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KShaderUtil.h"
#include "scenes/kit/ParticleSystem.h"

namespace {

const char* const FADE_SHADER = "fade.fsh";
constexpr float SOUND_FADE_SECONDS = 0.7f;
constexpr float SWIPE_LENGTH = 100.0f;

bool anyStartsWith(const std::vector<std::string>& labels, const char* prefix) {
    for (const std::string& label : labels) {
        if (label.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

}  // namespace

VyrPowerAttackHeartBirds::~VyrPowerAttackHeartBirds() {
    // The touch and the feathers were retained here and need a matching release; the arrow was
    // not, as its parent node keeps it alive.
    if (trackedTouch_) trackedTouch_->release();
    if (feathers_) feathers_->release();
}

bool VyrPowerAttackHeartBirds::init() {
    if (!AbstractPowerAttack::init()) return false;
    frameDuration = 1.0f / 60.0f;
    ability_ = 501;
    spawnsTargets_ = false;
    manyTargets_ = false;
    aimWindow_ = -1;
    firstArrowFrame_ = 50;
    idleArrowFrames_ = 50;
    autoAttackFrames_ = 300;
    setAttackers({engine::Point(521.59f, 720.8f), -120.0f, -2.52f}, {engine::Point(132.88f, 581.78f), 78.0f, 2.53f},
                 {engine::Point(573.99f, 534.1f), -72.0f, 0.12f});
    attackerSounds_[0] = SoundTypeNS::BIRD_ATTACK1;
    attackerSounds_[1] = SoundTypeNS::BIRD_ATTACK2;
    attackerSounds_[2] = SoundTypeNS::BIRD_ATTACK3;
    useZippedMenu(getZipName());
    makeArrow("power_arrow_straight_2.png");
    feathers_ = ParticleSystem::create("particle_feathers");
    if (feathers_) {
        feathers_->retain();
        feathers_->setPosition(static_cast<float>(getTargetWidth()) * 0.5f, static_cast<float>(getTargetHeight()) * 0.5f);
        addChild(feathers_);
        // The particle file's own rate is remembered before emission is switched off, so update()
        // can restore it while a finger is held.
        feathersRate_ = feathers_->emissionRate();
        feathers_->setEmissionRate(0.0f);
    }
    soundLoop_ = playSound(SoundTypeNS::BIRD_WINGS_FLAP_LOOP, true, 1.0f, 0.1f);
    playSound(SoundTypeNS::RACOON_SWOOSH, false, 1.0f, 1.0f);
    loopFadingOut_ = false;
    loopFadeTime_ = 0.0f;
    setTouchEnabled(true);
    return true;
}

void VyrPowerAttackHeartBirds::setAttackers(const Attacker& first, const Attacker& second, const Attacker& third) {
    const Attacker* rows[] = {&first, &second, &third};
    // The maps are keyed 1 to 3 to match the "attack1" to "attack3" labels, hence the shift by one
    // into the array.
    for (int index = 1; index <= 3; ++index) {
        arrowPositions_[index] = rows[index - 1]->arrowPosition;
        arrowRotations_[index] = rows[index - 1]->arrowRotation;
        aimAngles_[index] = rows[index - 1]->aimAngle;
    }
}

void VyrPowerAttackHeartBirds::makeArrow(const std::string& image) {
    if (arrow_) {
        arrow_->removeFromParentAndCleanup(true);
        arrow_ = nullptr;
    }
    engine::Sprite* arrow = ActorStage::createSprite(image);
    if (!arrow) return;
    arrow->setScale(DirectorUtil::contentScale() * 0.75f);
    arrow->setAnchorPoint(engine::Point(0.5f, 0.2f));
    arrow->setVisible(false);
    addChild(arrow);
    KShaderUtil::applyColorToSprite(arrow, 1.0f, 0.002f, true, FADE_SHADER);
    arrow_ = arrow;
}

// ----- Touches -----

void VyrPowerAttackHeartBirds::track(engine::Touch* touch) {
    // Retaining before untrack() matters when the same touch is passed again: releasing first
    // could drop its last reference.
    if (touch) touch->retain();
    untrack();
    trackedTouch_ = touch;
}

void VyrPowerAttackHeartBirds::untrack() {
    if (trackedTouch_) trackedTouch_->release();
    trackedTouch_ = nullptr;
}

void VyrPowerAttackHeartBirds::onTouchesBegan(engine::TouchSet* touches) {
    if (!touches) return;
    // One touch is followed at a time, so when several begin together the last one in the set
    // wins.
    for (engine::Touch* touch : *touches) {
        track(touch);
        touchStart_ = touchCurrent_ = touch->location();
    }
}

void VyrPowerAttackHeartBirds::onTouchesMoved(engine::TouchSet* touches) {
    if (touches && trackedTouch_ && touches->contains(trackedTouch_)) touchCurrent_ = trackedTouch_->location();
}

void VyrPowerAttackHeartBirds::onTouchesEnded(engine::TouchSet* touches) {
    if (!touches || !trackedTouch_ || !touches->contains(trackedTouch_)) return;
    untrack();
    touchStart_ = touchCurrent_ = engine::Point();
}

void VyrPowerAttackHeartBirds::onTouchesCancelled(engine::TouchSet* touches) { onTouchesEnded(touches); }

// ----- Aiming -----

int VyrPowerAttackHeartBirds::pickAttacker(float direction) const {
    int chosen = 1;
    float best = 1e9f;
    // The map runs in rising key order and the test is strict, so an equal later entry cannot
    // replace an earlier one. With the angles from init(), a swipe straight right (0 radians)
    // differs by 2.52, 2.53 and 0.12, which picks bird 3.
    for (const auto& entry : aimAngles_) {
        const float difference = std::fabs(NumberUtil::radianDiff(entry.second, direction));
        if (difference < best) {
            best = difference;
            chosen = entry.first;
        }
    }
    return chosen;
}

void VyrPowerAttackHeartBirds::sendAttacker(int index, int sound, float volume) {
    const std::string label = StringUtil::formatString("attack%d", index);
    gotoAndPlay(label);
    // A clip without the bird's segment never reaches its "end" label, so it counts as no attack.
    attackRunning_ = getFrameByLabel(label) >= 1;
    playSound(sound, false, -1.0f, volume);
}

void VyrPowerAttackHeartBirds::aim() {
    const engine::Point start = worldToNode(touchStart_);
    const engine::Point current = worldToNode(touchCurrent_);
    const float dx = current.x - start.x;
    const float dy = current.y - start.y;
    // Both points are first converted to this node's space, so the length is measured in its
    // units. A move of 80 by 60 is exactly 100 and still too short.
    if (std::sqrt(dx * dx + dy * dy) <= SWIPE_LENGTH) return;
    const int index = pickAttacker(std::atan2(dy, dx));
    // Dropping the touch limits a press to one bird; the player must press again for the next.
    untrack();
    // Only the first swipe opens the window. Later swipes leave the countdown alone, so they
    // cannot prolong the attack.
    if (aimWindow_ < 0) aimWindow_ = autoAttackFrames_;
    const int sound = attackerSounds_[index - 1];
    sendAttacker(index, sound, sound == SoundTypeNS::RACOON_SWOOSH ? 0.75f : 1.0f);
}

void VyrPowerAttackHeartBirds::doShowArrow() {
    if (aimWindow_ == 0 || !arrow_ || arrow_->isVisible()) return;
    // Steps through 1, 2, 3 and back to 1; the starting value 0 gives 1.
    arrowIndex_ = arrowIndex_ % 3 + 1;
    arrow_->setPosition(arrowPositions_[arrowIndex_]);
    arrow_->setRotation(arrowRotations_[arrowIndex_]);
    arrow_->setVisible(true);
    // The arrow starts transparent and loses any earlier fade, so the new quarter-second fade
    // alone sets its opacity.
    arrow_->setOpacity(0);
    pulseFrames_ = 0;
    arrow_->stopAllActions();
    arrow_->runAction(engine::FadeTo::create(0.25f, 255));
}

// ----- Per update -----

void VyrPowerAttackHeartBirds::update(float dt) {
    ++frameCount_;
    ++pulseFrames_;
    // The base class updates first, and all the label and frame checks below depend on that.
    AbstractPowerAttack::update(dt);
    const std::vector<std::string> labels = passedLabels();
    for (const std::string& label : labels) {
        if (label == "flappy_end") {
            gotoAndPlay(std::string("flappy_start"));
            break;
        }
    }
    const bool hit = anyStartsWith(labels, "hit");
    // Acts only on the change from no hit label to a hit label. If one is reported on three
    // updates running, thing1() is called on the first alone.
    if (hit && !inHitLabel_) thing1();
    inHitLabel_ = hit;
    const bool ended = anyStartsWith(labels, "end");
    // The same edge test for the end of a segment: the birds return to the waiting loop, and
    // clearing attackRunning_ lets them leave if the window has closed.
    if (ended && !inEndLabel_) {
        gotoAndPlay(std::string("flappy_start"));
        attackRunning_ = false;
    }
    inEndLabel_ = ended;

    // Read before aim(), which may drop the touch. The update that sends a bird thus still counts
    // as held, hiding the arrow and resetting the idle count.
    const bool held = trackedTouch_ != nullptr;
    if (trackedTouch_ && aimWindow_ != 0) aim();
    KShaderUtil::updateSaturation(static_cast<float>(pulseFrames_ + 37) * 0.019f, FADE_SHADER);
    if (held && arrow_ && arrow_->isVisible()) arrow_->setVisible(false);
    if (frameCount_ == firstArrowFrame_) doShowArrow();
    if (!held) {
        ++idleFrames_;
        // The idle count rises by one per update and is compared for equality, so each threshold
        // fires once per idle stretch.
        if (idleFrames_ == idleArrowFrames_) doShowArrow();
        if (idleFrames_ == autoAttackFrames_ && aimWindow_ < 0) {
            // A bird sent without a swipe opens a window of just 30 updates, far shorter than the
            // one a swipe opens.
            aimWindow_ = 30;
            sendAttacker(1, SoundTypeNS::BIRD_ATTACK1, 1.0f);
            if (arrow_) arrow_->setVisible(false);
            idleArrowFrames_ = 60;
        }
    } else {
        idleFrames_ = 0;
    }
    if (feathers_) {
        // Feathers follow the finger, and stop when 30 or fewer frames of the clip remain.
        feathers_->setEmissionRate(held && currentFrame() + 30 < totalFrames() ? feathersRate_ : 0.0f);
        feathers_->setPosition(worldToNode(touchCurrent_));
    }
    if (aimWindow_ > 0) --aimWindow_;
    // Once the window has closed the birds leave as soon as no segment plays.
    if (aimWindow_ == 0 && !attackRunning_ && !leaving_) {
        leaving_ = true;
        // Starts one frame past "end3": landing on the label itself would count as a segment's end
        // and send the clip back to the waiting loop.
        gotoAndPlay(getFrameByLabel("end3") + 1);
        if (arrow_) arrow_->setVisible(false);
        playSound(SoundTypeNS::RACOON_SWOOSH, false, 1.0f, 1.0f);
        loopFadeTime_ = 0.0f;
        loopFadingOut_ = true;
    }
    if (soundLoop_ != 0) {
        if (loopFadeTime_ <= SOUND_FADE_SECONDS) {
            // One timer serves both fades. At 0.35 of 0.7 seconds the ratio is 0.5; fading in, the
            // volume rises from 0 with the ratio, and fading out it falls from 1.
            const float ratio = loopFadeTime_ / SOUND_FADE_SECONDS;
            const double volume = MathUtil::clamp(0.0, 1.0, loopFadingOut_ ? 1.0 - ratio : ratio);
            setSoundLoopEffectVolume(static_cast<float>(volume));
            loopFadeTime_ += dt;
        }
        if (currentFrame() >= totalFrames()) stopSoundLoop();
    }
}
