/*
 * Runs one tap target from its delayed fade-in to its end. Each `update` counts down the appear
 * delay, then lowers either the time fraction (circle style) or the ring scale, and a value that
 * runs out becomes a miss through `doMiss`. `onTouch` freezes that value by setting `hit_`, turns
 * it into a grade and starts `endCountdown_`, which later `update` calls run down to `finished_`.
 * The graphics sit in `container_` and are built once in `init`, then only shown, hidden, scaled
 * or faded.
 */
#include "battle/TargetObject.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Create.h"
#include "engine/render/RadialProgress.h"
#include "engine/render/Sprite.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KSpriteNode.h"
#include "scenes/timeline/QuillanMenuScene.h"

namespace {

constexpr float HALF_PI = 1.5707964f;
constexpr float MESSAGE_SCALE = 0.25f;

}  // namespace

TargetObject* TargetObject::create(bool circleStyle, float effectiveScale) {
    // Both fields are set before `init`, which reads them to pick the graphics and to scale the
    // container.
    return engine::create(new (std::nothrow) TargetObject(), [&](TargetObject* fresh) {
        fresh->circleStyle_ = circleStyle;
        fresh->effectiveScale_ = effectiveScale;
        return fresh->init();
    });
}

engine::Sprite* TargetObject::addGraphic(const char* image, float scale, bool visible) {
    // A missing image still gives a node to show and hide, so the target's logic never depends on art.
    engine::Sprite* sprite = engine::Sprite::create(image);
    if (!sprite) sprite = engine::Sprite::create();
    sprite->setScale(scale);
    sprite->setVisible(visible);
    container_->addChild(sprite);
    return sprite;
}

bool TargetObject::init() {
    if (!engine::Node::init()) return false;
    // The fade-in starts only on the step from 1 to 0, and the container begins at opacity 0, so
    // the delay needs to be at least 1 for `animateIn` to run.
    appearDelay_ = 1;
    container_ = KSpriteNode::create();
    container_->setScale(effectiveScale_ * DirectorUtil::contentScale());
    container_->setOpacity(0);
    addChild(container_);

    targetSprite_ = addGraphic(circleStyle_ ? "target_b.png" : "target.png", 1.0f, true);
    if (circleStyle_) {
        engine::Sprite* face = engine::Sprite::create("target_b_circle.png");
        if (!face) face = engine::Sprite::create();
        countdown_ = engine::RadialProgress::create(face);
        if (countdown_) {
            countdown_->setPercentage(100.0f);
            container_->addChild(countdown_);
        }
    } else {
        ring_ = addGraphic("target.png", RING_START_SCALE, true);
    }
    okMessage_ = addGraphic("target_ok_msg.png", MESSAGE_SCALE, false);
    goodMessage_ = addGraphic("target_ok_msg.png", MESSAGE_SCALE, false);
    perfectMessage_ = addGraphic("target_perfect_msg.png", MESSAGE_SCALE, false);
    missIcon_ = addGraphic("target_miss.png", 1.0f, false);
    okIcon_ = addGraphic("target_ok.png", 1.0f, false);
    goodIcon_ = addGraphic("target_good.png", 1.0f, false);
    perfectIcon_ = addGraphic("target_perfect.png", 1.0f, false);
    reset();
    return true;
}

// Rewinds the timing alone: the hit, miss and grade flags and the visibility of the graphics stay
// as they are.
void TargetObject::reset() {
    ringStartScale_ = RING_START_SCALE;
    ringScale_ = ringStartScale_;
    timeFraction_ = START_TIME_FRACTION;
    if (ring_) ring_->setScale(ringScale_);
}

void TargetObject::resetSmall() {
    reset();
    // The start scale changes along with the ring because `onTouch` divides by it, so a full small
    // ring also gives a ratio of 1.
    ringStartScale_ = RING_START_SCALE_SMALL;
    ringScale_ = ringStartScale_;
    if (ring_) ring_->setScale(ringScale_);
}

void TargetObject::animateIn() {
    container_->setOpacity(0);
    container_->runAction(engine::FadeTo::create(1.0f / 6.0f, 255));
}

void TargetObject::update(float) {
    if (appearDelay_ > 0) {
        --appearDelay_;
        if (appearDelay_ == 0) animateIn();
        return;
    }
    if (!hit_ && !missed_ && !finished_) {
        if (circleStyle_) {
            timeFraction_ -= TIME_STEP;
            if (timeFraction_ <= 0.0f) {
                timeFraction_ = 0.0f;
                missed_ = true;
                if (countdown_) countdown_->setVisible(false);
                doMiss();
            }
        } else {
            ringScale_ -= ringSpeed_;
            // At the default speed a ring from 2.5 closes on about the 34th step (2.25 x 15 =
            // 33.75), a small one from 2.0 on about the 27th (1.75 x 15 = 26.25).
            if (ringScale_ <= RING_MIN_SCALE) {
                ringScale_ = RING_MIN_SCALE;
                missed_ = true;
                if (ring_) ring_->setVisible(false);
                doMiss();
            }
            if (ring_) ring_->setScale(ringScale_);
        }
    }
    updateGraphics();
    // Zero means no countdown is running; only a tap sets it, and 15 then finishes the target on
    // the 15th update.
    if (endCountdown_ > 0 && --endCountdown_ == 0) finished_ = true;
}

// Two nested sines keep the dial nearly full for long and empty it fast at the end. A fraction of
// 0.52 gives a = 0.5, then sin(0.707 x pi/2) = 0.896, so about 90 % still shows at half time.
float TargetObject::countdownPercentFor(float timeFraction) {
    const float a = std::clamp((timeFraction - 0.04f) / 0.96f, 0.0f, 1.0f);
    return 100.0f * std::sin(HALF_PI * std::sin(HALF_PI * a));
}

// Circle targets shrink from 1.1 to 1.0 as time runs out; ring targets never lower
// `timeFraction_`, so they stay at 1.1. Opacity is written only below 6 %, which leaves the
// fade-in of `animateIn` undisturbed before that.
void TargetObject::updateGraphics() {
    const float fraction = std::clamp(timeFraction_, 0.0f, 1.0f);
    setScale(1.0f + 0.1f * fraction);
    if (!circleStyle_) return;
    // The target fades during its last 6 %.
    if (fraction / 0.06f < 1.0f) container_->setOpacity(static_cast<std::uint8_t>(std::lround(fraction / 0.06f * 255.0f)));
    if (countdown_) countdown_->setPercentage(countdownPercentFor(timeFraction_));
}

float TargetObject::onTouch() {
    if (hit_ || finished_) return 0.0f;
    hit_ = true;
    float ratio = 0.0f;
    engine::Sprite* message = okMessage_;
    engine::Sprite* icon = okIcon_;
    if (gradeByRing_) {
        // Twice the scale above 0.5 means a scale above 0.25, which is `RING_MIN_SCALE`: a ring at
        // any size short of closed is perfect.
        if (ringScale_ * 2.0f > 0.5f) {
            gradePerfect_ = true;
            message = perfectMessage_;
            icon = perfectIcon_;
            message->setAnchorPoint(engine::Point(0.5f, 0.5f));
            message->setPosition(0.0f, 0.0f);
        } else {
            gradeOk_ = true;
        }
    } else {
        if (circleStyle_) {
            // Grades by the percentage last put on the dial, so the result matches what the player
            // saw.
            ratio = countdown_ ? countdown_->percentage() / 100.0f : countdownPercentFor(timeFraction_) / 100.0f;
        } else {
            ratio = ringStartScale_ > 0.0f ? ringScale_ / ringStartScale_ : 0.0f;
        }
        ratio = std::max(0.0f, ratio);
        // On the eased dial, perfect lasts until the time fraction falls to about 0.60 and good
        // until about 0.22. For a ring of 2.5 at default speed, one step leaves 0.973 (perfect)
        // and two leave 0.947 (good).
        if (ratio > 0.95f) {
            gradePerfect_ = true;
            message = perfectMessage_;
            icon = perfectIcon_;
        } else if (ratio > 0.45f) {
            gradeGood_ = true;
            message = goodMessage_;
            icon = goodIcon_;
        } else {
            gradeOk_ = true;
        }
    }
    doSuccess(message, icon);
    if (ring_) ring_->setVisible(false);
    if (countdown_) countdown_->setVisible(false);
    targetSprite_->setVisible(false);
    QuillanMenuScene* flash = QuillanMenuScene::create();
    flash->useZippedMenu("VyrTapHit.zip");
    flash->animify("");
    flash->setScale(0.8f);
    flash->gotoAndPlay(1);
    addChild(flash);
    endCountdown_ = gradePerfect_ ? END_FRAMES_PERFECT : END_FRAMES_OTHER;
    return gradeByRing_ ? 0.0f : ratio;
}

void TargetObject::doSuccess(engine::Sprite* message, engine::Sprite* icon) {
    if (superAttackTarget_ && message) {
        message->setVisible(true);
        finished_ = false;
        const float wait = lastTarget_ ? 0.3f : 0.2f;
        const float scaleTime = lastTarget_ ? 0.5f : 0.4f;
        const float scaleTo = lastTarget_ ? 1.2f : 0.7f;
        message->runAction(engine::Sequence::create(
            {engine::Delay::create(wait), engine::EaseIn::create(engine::FadeTo::create(0.2f, 0), 2.0f)}));
        // Runs beside the fade and ends with it (0.2 + 0.2 = 0.4 s, or 0.3 + 0.2 = 0.5 s for the
        // last target). The target finishes here or when `endCountdown_` runs out, whichever comes
        // first.
        message->runAction(engine::Sequence::create(
            {engine::EaseIn::create(engine::ScaleTo::create(scaleTime, scaleTo), 2.0f),
             engine::Call::create([this]() { markFinished(); })}));
    }
    if (icon) icon->setVisible(true);
}

void TargetObject::doMiss() {
    missed_ = true;
    gradeMiss_ = true;
    // A super-attack target keeps its graphics, shows the miss icon and is not finished here; any
    // other target is hidden and finished at once.
    if (superAttackTarget_) {
        missIcon_->setVisible(true);
        return;
    }
    targetSprite_->setVisible(false);
    if (ring_) ring_->setVisible(false);
    if (countdown_) countdown_->setVisible(false);
    finished_ = true;
}

void TargetObject::setColor(const engine::Color3B& color) {
    targetSprite_->setColor(color);
    if (ring_) ring_->setColor(color);
    if (countdown_) countdown_->setColor(color);
}
