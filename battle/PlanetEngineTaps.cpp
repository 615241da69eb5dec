/*
 * Turns touches into hits on the battle page and plays the feedback for them: impact clips, damage
 * numbers, screen shake, and the tap hint with its scope. onTouchesBegan only queues points;
 * doUseTouches later drains the queue and offers each point to the tooltip, crates and targets
 * before the enemy, where it ends in playImpact and perhaps dealTapDamage. A hit there sets a
 * shake strength that updateScreenShake wears down over later calls. frameCount_ and
 * lastTouchFrame_ are the shared clock from which the hint takes its fade and pulse and the scope
 * its dimming and hit animation.
 */
#include "battle/PlanetEngine.h"

#include <algorithm>
#include <cmath>

#include "actors/enemies/AbstractEnemy.h"
#include "actors/heroes/AbstractCharacter.h"
#include "actors/locations/AbstractAnimatedScene.h"
#include "battle/CrateParticle.h"
#include "battle/PlanetEngineParts.h"
#include "battle/TargetObject.h"
#include "battle/VyrComboMenu.h"
#include "battle/VyrHud.h"
#include "engine/actions/Delay.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/SineOut.h"
#include "engine/core/Layer.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchSet.h"
#include "engine/render/Sprite.h"
#include "engine/text/BitmapFontLabel.h"
#include "engine/ui/ImageButton.h"
#include "foundation/LanguageManager.h"
#include "foundation/MathUtil.h"
#include "foundation/StringUtil.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/TextLabel.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"

namespace {

// Points one frame's touch queue takes, and frames a touch or drag holds in-app messages back.
constexpr std::size_t kTouchQueueLimit = 10;
constexpr int kTouchMessageHoldFrames = 112;

}  // namespace

using namespace PlanetEngineParts;

namespace {

// Raised once per tap that reaches the enemy stage; the impact clip belongs to hero (counter % 5) + 1.
int impactHeroCounter = -1;

// The impact clip is removed after this time whatever its animation is doing; 0.23333 s is 14
// frames at 60 per second.
constexpr float kImpactSeconds = 0.23333f;
constexpr float kCrateTapRadius = 100.0f;
// Taps are weaker on big enemies: a tap worth 900 does about 600 to a mini-boss and about 300 to a
// boss.
constexpr float kMiniBossTapFactor = 0.6666667f;
constexpr float kBossTapFactor = 0.33333334f;

}  // namespace

// Gate for taps on the enemy as well as for abilities. Every condition must hold at once, and
// clickblockCount_ is a count, so one block that is still open is enough to refuse. While
// gladionTargets_ holds an entry the enemy can't be tapped, even by a point that misses all the
// targets.
bool PlanetEngine::getCanTriggerAbility(bool) {
    if (transitionClip_ || powerAnnouncement_ || powerAttack_ || !gladionTargets_.empty()) return false;
    return state_ == PlanetEngineStateNS::NORMAL && clickblockCount_ <= 0 && !solvaneClip_ && solvaneCountdown_ < 1;
}

// Takes a world point and hits the first crate in list order that is in reach, not the nearest
// one, so one point hits one crate at most.
bool PlanetEngine::checkCratesNearTouch(const engine::Point& point) {
    for (auto& crate : crates_) {
        if (!crate || !crate->parent()) continue;
        const engine::Point local = crate->parent()->worldToNode(point);
        const engine::Point d = crate->position() - local;
        // Squared lengths avoid a square root, and the edge counts as a hit: an offset of (60, 80)
        // gives 3600 + 6400 = 10000, exactly the limit. The distance is measured in the space of
        // the crate's parent, so the radius needs no screen scale here.
        if (d.x * d.x + d.y * d.y <= kCrateTapRadius * kCrateTapRadius) {
            crate->onHit();
            // Returning straight after onHit also means the loop never steps on through crates_,
            // should the hit change that list.
            return true;
        }
    }
    return false;
}

// Runs each queued point through the possible takers in a fixed order. The enemy comes last, so a
// point that hit a crate or a target does no tap damage as well.
void PlanetEngine::doUseTouches() {
    // The queue closes for this frame; touches from now on count for the next one.
    std::vector<engine::Point> points;
    points.swap(touchBuffer_);
    if (points.size() > 10) points.resize(10);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const engine::Point& point = points[i];
        bool taken = false;
        // Just the first point of the frame may go to a tooltip; the others start with the crates.
        if (i == 0 && hud_) taken = hud_->checkTooltipAtPosition(point);
        if (!taken) taken = checkCratesNearTouch(point);
        if (!taken) {
            for (auto& target : solvaneTargets_) {
                if (!target || !target->isVisible() || target->isHit() || target->isMissed() || target->isFinished() ||
                    !target->parent()) {
                    continue;
                }
                if (solvaneTargetsLeft_ < 2) target->setLastTarget(true);
                if (!target->parent()) continue;
                const engine::Point origin = target->parent()->nodeToWorld(target->position());
                // Here both points are in world space, unlike in the crate test, so the radius has
                // to grow with the effective scale to cover the same area on screen.
                const float radius = kTargetTapRadius * getEffectiveScale();
                const engine::Point d = origin - point;
                if (d.x * d.x + d.y * d.y > radius * radius) continue;
                solvaneHitBonus_ = 1.0f;
                target->onTouch();
                // Hitting a target while more than one is left queues one attack; hitting the last
                // one queues three.
                solvaneAttacksLeft_ = solvaneTargetsLeft_ > 1 ? 1 : 3;
                pickRandomSolvaneAttack(false);
                taken = true;
                break;
            }
        }
        // Hero targets are tried whatever took the point before; one target per hero at most.
        for (int hero = GladionNS::TAVO; hero <= GladionNS::PEMO; ++hero) {
            for (std::size_t t = 0; t < gladionTargets_.size(); ++t) {
                TargetObject* target = gladionTargets_[t].get();
                if (!target || target->getGladionType() != hero || target->isHit()) continue;
                const bool wasHit = target->isHit();
                checkTargetHit(target, point);
                if (!wasHit && target->isHit()) {
                    playGameSound(SoundTypeNS::EXPLODE3B, false, 1.0f, 1.0f);
                    taken = true;
                }
                // Leaves after the first unhit target of this hero even when the point missed it,
                // so a later target of the same hero has to wait. Targets of different heroes can
                // still be hit by the same point.
                break;
            }
        }
        // enemy_ is tested for each point and not once before the loop, because the damage from an
        // earlier point may have led to its being cleared.
        if (taken || !enemy_) continue;

        const int enemyState = enemy_->getState();
        bool hit = enemy_->hitTest(point);
        // While the scope is up, its ring widens the area that counts as the enemy. The box is in
        // the space of the ring's parent, so the world point is converted first.
        if (!hit && tapScope_) {
            if (engine::Sprite* ring = tapScope_->getSpriteByName("instance1")) {
                hit = ring->boundingBox().containsPoint(ring->parent() ? ring->parent()->worldToNode(point) : point);
            }
        }
        ++impactHeroCounter;
        // The counter has already moved on by now, so a refused tap still uses up a hero's turn in
        // the impact rotation.
        if (!getCanTriggerAbility(true) || solvaneClip_) continue;
        const bool large = hit && !enemy_->isBoss() && !enemy_->isMiniBoss();
        // A miss still gets the small impact clip and the quieter sound; damage also needs a hit
        // and an enemy that was in state 1 or 2 before the impact.
        playImpact(point, large);
        if (hit && (enemyState == 1 || enemyState == 2)) dealTapDamage(point);
    }
}

void PlanetEngine::playImpact(const engine::Point& at, bool large) {
    // Maps the counter to 1..5: 0 gives 1, 4 gives 5, 6 gives 2. The remainder of a negative
    // number is negative in C++, so 5 is added and the remainder taken again; -1 becomes 4 and
    // then hero 5, not 0.
    const auto hero = static_cast<GladionNS::Gladion>(((impactHeroCounter % 5) + 5) % 5 + 1);
    const std::string name = VyrCharacterManager::sharedManager()->getName(hero).englishDefault;
    QuillanMenuScene* clip = QuillanMenuScene::create();
    clip->useZippedMenu(StringUtil::formatString("character_AttackImpact_%s.zip", name.c_str()));
    clip->animify("");
    clip->setPosition(worldToNode(at));
    clip->setScale(large ? 1.0f : 0.5f);
    clip->gotoAndPlay(large ? "standard_attack_1" : "passive_attack_1");
    addChild(clip);
    clip->runAction(engine::Sequence::create({engine::Delay::create(kImpactSeconds), engine::RemoveSelf::create()}));
    playGameSound(SoundTypeNS::EXPLODE3B, false, randomPitch(0.2f), large ? 0.6f : 0.35f);
}

// Needs a non-null enemy_, which doUseTouches checks. Big enemies shake less than ordinary ones,
// and the HUD stays still for them.
void PlanetEngine::dealTapDamage(const engine::Point& at) {
    const bool heavy = enemy_->isBoss() || enemy_->isMiniBoss();
    if (heavy) {
        enemy_->shake(0.2f, false, true);
        doScreenShake(1.0f);
    } else {
        enemy_->shake(1.0f, false, true);
        doScreenShake(3.0f);
        if (hud_) hud_->doShake(1.0f);
    }
    BigNumber* damage = VyrBalancingManager::sharedManager()->getActiveTapDamage();
    // An enemy that is both counts as a mini-boss.
    if (enemy_->isMiniBoss()) {
        damage->multiply(kMiniBossTapFactor);
    } else if (enemy_->isBoss()) {
        damage->multiply(kBossTapFactor);
    }
    // Holds a reference of its own, so the enemy outlives doDamage even if enemy_ is cleared or
    // replaced during the call.
    engine::RefPtr<AbstractEnemy> target(enemy_.get());
    target->doDamage(damage);
    spawnDamageNumbers(damage, static_cast<ElementNS::Element>(kWhiteElement), at + engine::Point(0.0f, 10.0f));
    if (powerClip_ && powerClip_->getCurrentZippedMenu() == "animTapBoostTarget.zip") powerClip_->gotoAndPlay("hit_start");
}

// Expects a world position. Exactly (0, 0) stands for "at the enemy" and is replaced by a point 80
// units up in the enemy container; without a container nothing is shown.
void PlanetEngine::spawnDamageNumbers(BigNumber* damage, ElementNS::Element element, const engine::Point& at) {
    if (!damage) return;
    engine::Point where = at;
    if (where == engine::Point(0.0f, 0.0f)) {
        AbstractAnimatedScene* location = locationOf(backgroundLayer_.get());
        engine::Node* container = location ? location->getEnemyContainer() : nullptr;
        if (!container) return;
        where = container->nodeToWorld(engine::Point(0.0f, 80.0f));
    }
    // Amounts below 1 get no label.
    if (damage->getApproximateValue() < 1.0) return;
    engine::BitmapFontLabel* label =
        engine::BitmapFontLabel::create(damage->toPrettyString(), "damage_fnt.fnt", 0, engine::BitmapFontLabel::Align::Left);
    if (!label) return;
    const float dx = (static_cast<float>(MathUtil::random()) - 0.5f) * 64.0f;
    const float dy = (static_cast<float>(MathUtil::random()) - 0.5f) * 16.0f;
    label->setPosition(worldToNode(where) + engine::Point(dx, dy));
    if (element == ElementNS::NONE) {
        label->setColor(engine::Color3B(200, 200, 200));
    } else {
        label->setColor(colourFromPacked(VyrCharacterManager::getTextColorForElement(element)));
    }
    label->setScale(DirectorUtil::contentScale() * 0.5f);
    addChild(label);
    label->runAction(engine::Sequence::create(
        {engine::SineOut::create(engine::MoveBy::create(0.8f, engine::Point(0.0f, 100.0f))), engine::RemoveSelf::create()}));
    // Runs beside the rise: the label stays opaque for the first 0.4 s and fades over the second,
    // so both sequences end at 0.8 s.
    label->runAction(engine::Sequence::create(
        {engine::Delay::create(0.4f), engine::FadeTo::create(0.4f, 0), engine::RemoveSelf::create()}));
}

// Records the rest positions once, before the first shake moves anything. Recording them during a
// shake would make the displaced position the new rest and let the page drift.
void PlanetEngine::initScreenShakeVars() {
    if (shakeVarsInitialised_) return;
    shakeVarsInitialised_ = true;
    for (engine::Node* node : {static_cast<engine::Node*>(this), backgroundNode_.get()}) {
        if (!node) continue;
        shakeBaseX_[node] = node->positionX();
        shakeBaseY_[node] = node->positionY();
    }
}

void PlanetEngine::doScreenShake(float strength) {
    initScreenShakeVars();
    // Restarts the frame parity when the page is at rest, so a new shake always first moves on the
    // second update. A new strength replaces the old one and isn't added to it.
    if (shakeStrength_ < 0.01f) shakeFrameCounter_ = 0;
    shakeStrength_ = strength;
}

// Moves the nodes on every second call. Each step keeps 85% of the strength and cuts it to zero at
// 0.2 or less: a strength of 1 lasts 10 steps, or 20 calls, and 3 lasts 17 steps. The next step
// after that puts the nodes back at their recorded positions.
void PlanetEngine::updateScreenShake() {
    ++shakeFrameCounter_;
    if (shakeFrameCounter_ % 2 == 1) return;
    std::vector<engine::Node*> nodes{this};
    if (backgroundNode_) nodes.push_back(backgroundNode_.get());
    if (shakeStrength_ <= 0.0f) {
        for (engine::Node* node : nodes) {
            if (shakeBaseX_.count(node)) node->setPosition(shakeBaseX_[node], shakeBaseY_[node]);
        }
        return;
    }
    shakeSign_ = -shakeSign_;
    shakeAngle_ += shakeAngleStep_;
    const float k = getEffectiveScale();
    // shakePrevious_ holds the strength left by the last step, so this is true just when
    // doScreenShake has raised it since. That first step uses half the usual swing on both axes.
    const bool renewed = shakeStrength_ > shakePrevious_;
    const float fx = renewed ? 0.25f : 0.5f;
    const float fy = renewed ? 0.5f : 1.0f;
    const float radians = shakeAngle_ * MathUtil::PI / 180.0f;
    const float amount = 2.0f * k * shakeStrength_ * shakeSign_;
    for (engine::Node* node : nodes) {
        // Skips a node with no recorded position; indexing the map would create a zero entry and
        // throw the node to the origin.
        if (!shakeBaseX_.count(node)) continue;
        node->setPosition(shakeBaseX_[node] + amount * std::cos(radians) * fx,
                          shakeBaseY_[node] + amount * std::sin(radians) * fy);
    }
    shakeStrength_ *= 0.85f;
    if (shakeStrength_ <= 0.2f) shakeStrength_ = 0.0f;
    shakePrevious_ = shakeStrength_;
}

// The flash of the scenery doesn't depend on the enemy: with a null enemy and flash set, the
// location still flashes.
void PlanetEngine::doShakeReaction(AbstractEnemy* enemy, float strength, bool b, bool flash) {
    if (enemy) enemy->shake(strength, b, flash);
    if (flash) {
        if (AbstractAnimatedScene* location = locationOf(backgroundLayer_.get())) location->colorFlash();
    }
}

void PlanetEngine::onDamage(engine::Node* sender) {
    // A null sender, or one that isn't a character, gives null here and counts in full like a
    // standard attack. Just a character's other attacks count half and nudge the enemy.
    auto* runner = dynamic_cast<AbstractCharacter*>(sender);
    if (runner && !runner->isStandardAttack()) {
        if (enemy_) enemy_->shake(0.5f, true, false);
        if (comboMenu_) comboMenu_->addDPS(0.5f);
        return;
    }
    if (comboMenu_) comboMenu_->addDPS(1.0f);
}

engine::Point PlanetEngine::getWorldPositionForEnemy(const engine::Point& offset) {
    AbstractAnimatedScene* location = locationOf(backgroundLayer_.get());
    engine::Node* container = location ? location->getEnemyContainer() : nullptr;
    if (!container) return offset;
    const engine::Point local = container->position() + offset;
    return container->parent() ? container->parent()->nodeToWorld(local) : local;
}

// Aims at the enemy's own target point, or 200 units above the container's position when there is
// no enemy. Without a container the offset comes back unconverted, so it isn't a world position
// then.
engine::Point PlanetEngine::getWorldPositionForEnemyAttackTarget(const engine::Point& offset) {
    if (!enemy_) return getWorldPositionForEnemy(offset + engine::Point(0.0f, 200.0f));
    AbstractAnimatedScene* location = locationOf(backgroundLayer_.get());
    engine::Node* container = location ? location->getEnemyContainer() : nullptr;
    if (!container) return offset;
    const engine::Point local = container->position() + enemy_->getAttackTargetPosition() + offset;
    return container->parent() ? container->parent()->nodeToWorld(local) : local;
}

// Can be negative, because showTapScope sets lastTouchFrame_ 240 frames ahead; callers have to
// allow for that.
int PlanetEngine::getFramesBetweenTouch() const { return frameCount_ - lastTouchFrame_; }

// Touches are only recorded here: one point per event into the queue that the normal state
// empties on its next frame. The time of the touch holds in-app messages back and tells rapid
// tapping apart, so it is kept even when the queue is full.
void PlanetEngine::onTouchesBegan(engine::TouchSet* touches) {
    lastTouchFrame_ = frameCount_;
    TAP_BLOCK_CHECK_FRAME = frameCount_ + kTouchMessageHoldFrames;
    IAM_TAP_BLOCKED = true;
    if (!touches || touchBuffer_.size() >= kTouchQueueLimit) return;
    engine::Touch* touch = touches->any();
    if (!touch) return;
    // doUseTouches swaps the queue with an empty vector and so takes its storage away; room for a
    // full queue is reserved again here.
    if (touchBuffer_.capacity() < kTouchQueueLimit) touchBuffer_.reserve(kTouchQueueLimit);
    touchBuffer_.push_back(touch->location());
}

// Leaves lastTouchFrame_ alone, so dragging holds messages back but doesn't count as tapping for
// the hint and the scope.
void PlanetEngine::onTouchesMoved(engine::TouchSet*) {
    IAM_TAP_BLOCKED = true;
    TAP_BLOCK_CHECK_FRAME = frameCount_ + kTouchMessageHoldFrames;
}

void PlanetEngine::onTouchesEnded(engine::TouchSet*) {}

// Goes to the first taker: the top popup, then a running transition, then the settings button. A
// top popup that isn't a Layer is passed over.
void PlanetEngine::keyBackClicked() {
    if (!popupStack_.empty()) {
        if (auto* popup = dynamic_cast<engine::Layer*>(popupStack_.back().get())) {
            popup->keyBackClicked();
            return;
        }
    }
    if (transitionClip_) {
        // The transition reads this as a press of the touch block and skips one part.
        TOUCH_BLOCK_IS_SELECTED = true;
        // The flag is up just for this direct call, and a step of zero lets no time pass in the
        // clip.
        transitionClip_->update(0.0f);
        TOUCH_BLOCK_IS_SELECTED = false;
        return;
    }
    if (hud_) {
        if (engine::ImageButton* settings = hud_->getButtonByName("settings_btn")) settings->activate();
    }
}

void PlanetEngine::resetTapHint() {
    const float size = 60.0f / DirectorUtil::contentScale();
    TextLabel* label = TextLabel::create(LanguageManager::sharedManager()->getText("hud.tapHint.message", "TAP!"),
                                         "Orbitron-Black", size);
    // Leaves before the old hint is removed, so a failed label keeps the one already there.
    if (!label) return;
    label->outlineType = TextLabel::OUTLINE_RING;
    label->outlineSize = 0.0125f * size;
    label->setColor(engine::Color3B(255, 255, 255));
    label->updateTexture();
    if (tapHint_) tapHint_->removeFromParentAndCleanup(true);
    tapHint_ = label;
    addChild(label);
    label->setVisible(false);
    tapHintHidden_ = true;
}

// Centres the hint across the page and takes just its height from the enemy. The duration is
// stored before the scope is opened because showTapScope copies it into its own countdown.
void PlanetEngine::showTapHint(const engine::Point& at, AbilityNS::Ability ability) {
    tapHintPosition_ = engine::Point(getTargetWidth() * 0.5f, worldToNode(getWorldPositionForEnemy(at)).y);
    tapHintStartFrame_ = frameCount_;
    tapHintSeconds_ = VyrAbilityManager::sharedManager()->getDuration(ability) / 60;
    if (tapHint_) {
        tapHint_->setPosition(tapHintPosition_);
        tapHint_->setVisible(true);
    }
    tapHintHidden_ = false;
    tapHintAbility_ = ability;
    if (ability == 104) showTapScope(GladionNS::TAVO);
    if (ability == 205) showTapScope(GladionNS::BRANT);
    if (ability == 406) showTapScope(GladionNS::IRU);
}

// Fades in over 24 frames, holds until about frame 140 and is gone by 150. At frame 12 the value
// is 127; at 145 e is 0.5 and gives 127 again. While e is 1 the hint also flickers, dropping by 50
// for two frames out of four.
void PlanetEngine::updateTapHintOpacity(int elapsedFrames) {
    auto* rgba = dynamic_cast<engine::RGBA*>(tapHint_.get());
    if (!rgba) return;
    const int c = std::max(0, elapsedFrames);
    const float d = std::clamp(static_cast<float>(c) / 24.0f * 255.0f, 0.0f, 255.0f);
    const float e = std::clamp((150.0f - static_cast<float>(std::max(1, c))) / 150.0f * 15.0f, 0.0f, 1.0f);
    const int f = static_cast<int>(std::max(0.0f, d * e));
    const int opacity = (e == 1.0f && (frameCount_ / 2) % 2 == 1) ? std::max(0, f - 50) : f;
    rgba->setOpacity(static_cast<std::uint8_t>(std::clamp(opacity, 0, 255)));
}

void PlanetEngine::updateTapHint() {
    if (tapHintHidden_ || !tapHint_) return;
    // Makes the hint look 240 frames old, past the 150 at which the opacity reaches zero, so it
    // vanishes once the ability ends.
    if (!VyrAbilityManager::sharedManager()->getIsActive(tapHintAbility_)) tapHintStartFrame_ = frameCount_ - 240;
    updateTapHintOpacity(frameCount_ - tapHintStartFrame_);
    const float scale = DirectorUtil::contentScale();
    tapHint_->setPosition(tapHintPosition_ + engine::Point(0.0f, shakeStrength_ * 5.0f) * scale);
    const float sinceTouch = static_cast<float>(getFramesBetweenTouch() + 1) / 5.0f;
    // Makes the hint jump with each tap: in the frame of a touch sinceTouch is 0.2 and adds 1.91
    // to the scale, four frames later it is 1 and adds 0.382. A touch frame set in the future
    // takes the fixed 0.382, which also avoids dividing by zero.
    tapHint_->setScale(scale + (sinceTouch > 0.0f ? 0.382f / sinceTouch : 0.382f));
    tapHint_->setVisible(true);
}

void PlanetEngine::showTapScope(GladionNS::Gladion hero) {
    if (tapScope_) tapScope_->removeFromParentAndCleanup(true);
    tapScope_.reset();
    AbstractAnimatedScene* location = locationOf(backgroundLayer_.get());
    if (!location) return;
    QuillanMenuScene* scope = QuillanMenuScene::create();
    scope->useZippedMenu("animTapBoostTarget.zip");
    scope->animify("");
    scope->setPosition(location->worldToNode(getWorldPositionForEnemy(engine::Point(0.0f, 164.0f))));
    scope->setScale(1.382f);
    scope->gotoAndPlay(1);
    location->addChild(scope);
    tapScope_ = scope;
    tapScopeSecondsLeft_ = static_cast<float>(tapHintSeconds_);
    if (backgroundNode_) tapScopeBackgroundBase_ = backgroundNode_->position();
    lastTouchFrame_ = frameCount_ + 240;
    tapScopeColour_ = VyrCharacterManager::getBarColorForElement(VyrCharacterManager::sharedManager()->getElementTypeByGladion(hero));
}

void PlanetEngine::updateTapScope(float dt) {
    QuillanMenuScene* scope = tapScope_.get();
    if (!scope) return;
    if (scope->currentFrameLabel() == "out_end") {
        scope->removeFromParentAndCleanup(true);
        tapScope_.reset();
        return;
    }
    const bool active = VyrAbilityManager::sharedManager()->getIsActive(tapHintAbility_);
    if (active) {
        scope->setVisible(true);
    } else if (tapScopeSecondsLeft_ > 0.5f) {
        scope->removeFromParentAndCleanup(true);
        tapScope_.reset();
        return;
    }
    const int sinceTouch = getFramesBetweenTouch();
    if (engine::Sprite* ring = scope->getSpriteByName("instance1")) {
        // Dims the ring from 255 by 2 per frame since the last touch and stops at 192 after 32
        // frames. A negative count is taken as zero and gives full brightness.
        const auto grey = static_cast<std::uint8_t>(std::max(192, 255 - 2 * std::max(0, sinceTouch)));
        ring->setColor(engine::Color3B(grey, grey, grey));
    }
    // The closing animation waits for both the countdown and the current animation to end, so a
    // hit in progress isn't cut short.
    if (tapScopeSecondsLeft_ <= 0.0f && !scope->isPlaying()) {
        scope->gotoAndPlay("out_start");
    } else {
        const int frame = scope->currentFrame();
        const bool idleRange = frame > scope->getFrameByLabel("hit_end") && frame < scope->getFrameByLabel("idle_loop_end");
        if (idleRange || sinceTouch > 1) {
            const std::string label = scope->currentFrameLabel();
            if (label == "idle_loop_end" || label == "hit_end") scope->stop();
        } else {
            scope->gotoAndPlay("hit_start");
            tapScopeHitFrame_ = frameCount_;
        }
    }
    // Worked out again on each update, so the scope stays on the enemy container when that or the
    // scope's parent moves.
    if (scope->parent()) scope->setPosition(scope->parent()->worldToNode(getWorldPositionForEnemy(engine::Point(0.0f, 164.0f))));
    tapScopeSecondsLeft_ -= dt;
}

void PlanetEngine::removeTapScope() {
    tapScopeSecondsLeft_ = 3.0f;
    if (tapScope_) tapScope_->removeFromParentAndCleanup(true);
    tapScope_.reset();
    if (tapHint_) tapHint_->setVisible(false);
}
