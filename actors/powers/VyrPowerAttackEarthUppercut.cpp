/*
 * Adds a wind-up in front of the shared label loop: until the punch, each update shakes the fist
 * and follows the tracked finger. punchState_ separates the phases and goes from 0 to 1 once, when
 * the clip reaches "doosh" or an upward drag is long enough. The touch handlers only store points,
 * and windUp acts on them at the next update.
 */
#include "actors/powers/VyrPowerAttackEarthUppercut.h"

#include "engine/input/Touch.h"
#include "engine/input/TouchSet.h"
#include "engine/render/Sprite.h"
#include "foundation/DebugManager.h"
#include "foundation/MathUtil.h"
#include "platform/SoundTypes.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KShaderUtil.h"

namespace {

const char* const FADE_SHADER = "fade.fsh";
constexpr float PUNCH_DRAG = 75.0f;

}  // namespace

// Balances the retain from onTouchesBegan when the attack goes away with a finger still down.
VyrPowerAttackEarthUppercut::~VyrPowerAttackEarthUppercut() {
    if (trackedTouch_) trackedTouch_->release();
}

bool VyrPowerAttackEarthUppercut::init() {
    if (!AbstractPowerAttack::init()) return false;
    ability_ = 107;
    screenShake_ = 6.0f;
    spawnsTargets_ = false;
    hitSound_ = SoundTypeNS::EXPLOSION_EARTH;
    useZippedMenu(getZipName());
    arrow_ = engine::Sprite::create("power_arrow_straight.png");
    if (arrow_) {
        arrow_->setPosition(static_cast<float>(getTargetWidth()) * 0.5f, 420.0f);
        arrow_->setScale(DirectorUtil::contentScale() * 0.75f);
        addChild(arrow_);
        KShaderUtil::applyColorToSprite(arrow_, 1.0f, 0.002f, true, FADE_SHADER);
    }
    releaseSoundPlayed_ = false;
    setTouchEnabled(true);
    return true;
}

void VyrPowerAttackEarthUppercut::onTouchesBegan(engine::TouchSet* touches) {
    if (!touches) return;
    for (engine::Touch* touch : *touches) {
        // Retained before the old touch is released, so the object survives even if both are the
        // same. When several touches begin together, the last one is tracked.
        touch->retain();
        if (trackedTouch_) trackedTouch_->release();
        trackedTouch_ = touch;
        touchStart_ = touchCurrent_ = touch->location();
        dragOffset_ = 0.0f;
    }
}

void VyrPowerAttackEarthUppercut::onTouchesMoved(engine::TouchSet* touches) {
    if (touches && trackedTouch_ && touches->contains(trackedTouch_)) touchCurrent_ = trackedTouch_->location();
}

void VyrPowerAttackEarthUppercut::onTouchesEnded(engine::TouchSet* touches) {
    if (!touches || !trackedTouch_ || !touches->contains(trackedTouch_)) return;
    trackedTouch_->release();
    trackedTouch_ = nullptr;
    // A zero point is what isTouchHeld reads as no finger, so clearing these lets the clip run on.
    touchStart_ = touchCurrent_ = engine::Point();
}

void VyrPowerAttackEarthUppercut::onTouchesCancelled(engine::TouchSet* touches) { onTouchesEnded(touches); }

void VyrPowerAttackEarthUppercut::update(float dt) {
    ++punchFrames_;
    AbstractPowerAttack::update(dt);
    // windUp sets this state at its end, so the arrow is hidden and the sound played one update
    // after the punch starts.
    if (punchState_ == 1) {
        if (arrow_ && arrow_->isVisible()) {
            arrow_->setVisible(false);
            arrowHidden_ = true;
        }
        if (!releaseSoundPlayed_) {
            releaseSoundPlayed_ = true;
            playSound(SoundTypeNS::BIG_WOOSH2, false, 1.0f, 1.0f);
        }
        return;
    }
    windUp();
}

void VyrPowerAttackEarthUppercut::windUp() {
    const int punch = getFrameByLabel("doosh");
    DebugManager::check(punch >= 2, "the uppercut's punch comes at frame 2 or later");
    const bool held = isTouchHeld();
    // Grows from near 0 to 5 on the way to the punch: at frame 20 of 40 it is 2.5. The guard
    // avoids dividing by zero when the label is missing.
    float wobble = punch > 0 ? static_cast<float>(currentFrame()) / static_cast<float>(punch) * 5.0f : 0.0f;
    if (held) {
        // A held finger keeps the clip standing where it is.
        wobble = 1.0f;
        // Takes back the step the base update has just made; frame 1 has no frame before it.
        if (currentFrame() > 1) prevFrame();
    }
    // Climbs with every update of the wind-up, held or not: 31 x 0.019 = 0.589 at the first,
    // passing 1 at the 23rd.
    KShaderUtil::updateSaturation(static_cast<float>(punchFrames_ + 30) * 0.019f, FADE_SHADER);
    if (engine::Node* fist = getChildByName("fist_mc")) {
        fist->setPosition(fist->position().x + wobble * MathUtil::random() * 3.0f,
                          fist->position().y + wobble * MathUtil::random() * 3.0f);
        float dy = worldToNode(touchCurrent_).y - worldToNode(touchStart_).y;
        // A downward drag moves the fist a quarter as far, so -80 becomes -20.
        if (dy < 0.0f) dy *= 0.25f;
        // Closes half the gap at each update: a steady drag of 40 gives 20, 30, 35. After the
        // finger lifts, dy is 0 and the offset dies away the same way.
        dragOffset_ += (dy - dragOffset_) * 0.5f;
        fist->setPositionY(fist->position().y + dragOffset_);
        if (held) {
            if (auto* white = dynamic_cast<engine::Sprite*>(getChildByName("white_mc"))) {
                white->setPosition(fist->position());
                white->setOpacity(255);
                white->setVisible(true);
            }
            if (arrow_) arrow_->setVisible(false);
        }
        // Tests the drag itself, not the eased offset, so the punch does not wait for the fist to
        // catch up.
        if (dy >= PUNCH_DRAG) {
            gotoAndPlay(punch + 2);
            punchState_ = 1;
            punchFrames_ = 0;
        }
    }
    // The path without a drag; the state check keeps it from running again after a drag has
    // punched in this same update.
    if (punchState_ == 0 && currentFrame() >= punch) {
        punchState_ = 1;
        punchFrames_ = 0;
    }
}

void VyrPowerAttackEarthUppercut::doLoopStartLogic() {
    // Set before the hit because thing1 passes it to spawnFeedback, the branch taken here since
    // init turns spawnsTargets_ off.
    feedbackKind_ = 1;
    thing1();
}
