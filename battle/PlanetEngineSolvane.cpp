/*
 * Runs the tap targets of the battle, the super attack and two full-screen effects. Hero targets
 * spread around the enemy, and a hit on one makes the runners of that hero attack. The super
 * attack starts in triggerSolvane and is driven by updateSolvane, which reads the labels of its
 * clip: a target appears, its end starts one or more attacks, and the end of an attack brings the
 * next target or the way out. solvaneTargetsLeft_, solvaneTargetsSpawned_ and solvaneAttacksLeft_
 * carry that progress between frames, and onSolvaneAttackEnd closes the sequence.
 */
#include "battle/PlanetEngine.h"

#include <algorithm>
#include <cmath>

#include "actors/enemies/AbstractEnemy.h"
#include "actors/heroes/AbstractCharacter.h"
#include "actors/locations/AbstractAnimatedScene.h"
#include "actors/powers/AbstractPowerAttack.h"
#include "actors/powers/VyrPowerAttackWaterGeyser.h"
#include "battle/PlanetEngineParts.h"
#include "battle/TargetObject.h"
#include "battle/VyrComboMenu.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/ExpoOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/render/Sprite.h"
#include "foundation/DebugManager.h"
#include "foundation/EaseUtil.h"
#include "foundation/MathUtil.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "state/VyrCharacterManager.h"

using namespace PlanetEngineParts;

namespace {

// Hero ids on the 5 x 5 grid of tap-target places, rows from the top; each hero holds five cells.
constexpr int kTargetGrid[5][5] = {
    {5, 3, 4, 3, 5}, {1, 4, 3, 2, 4}, {3, 1, 5, 4, 2}, {1, 3, 2, 1, 4}, {5, 2, 1, 2, 5},
};

// The order of the four super-attack target slots, shuffled once per process.
std::vector<int> solvaneSlotOrder;

// Grid places run from -1 to 1 on both axes, so this is the furthest a hero target lies from the
// base point on one axis.
constexpr float kHeroTargetScale = 140.0f;
constexpr float kGeyserTargetScale = 168.0f;
constexpr float kSolvaneTargetSpeed = 1.0f / 30.0f;
constexpr int kSolvaneTargets = 5;

}  // namespace

// Turns the hero's grid cells into points from -1 to 1 with the top row at 1. Hero 1 in row 1,
// column 0 gives (-1, 0.5). An id that is not on the grid gets five random points, so callers can
// count on five.
std::vector<engine::Point> PlanetEngine::generateTargetPositions(GladionNS::Gladion hero) {
    std::vector<engine::Point> points;
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column) {
            if (kTargetGrid[row][column] == hero) {
                points.emplace_back(static_cast<float>(column - 2) * 0.5f, static_cast<float>(2 - row) * 0.5f);
            }
        }
    }
    DebugManager::check(points.size() >= 5, "a hero with fewer than five target places");
    while (points.size() < 5) {
        points.emplace_back(static_cast<float>(MathUtil::random()), static_cast<float>(MathUtil::random()));
    }
    // The cells are found row by row; shuffling keeps the targets from appearing in that order.
    NumberUtil::shuffle(points);
    return points;
}

// Sends out targets for the hero behind sender, which is a power attack or a runner. With any
// other sender the hero stays NONE.
void PlanetEngine::spawnTargets(engine::Node* sender, bool single) {
    if (getIsAboutToChangeScene()) return;
    GladionNS::Gladion hero = GladionNS::NONE;
    if (auto* attack = dynamic_cast<AbstractPowerAttack*>(sender)) {
        hero = attack->getGladionType();
    } else if (auto* runner = dynamic_cast<AbstractCharacter*>(sender)) {
        hero = runner->getGladionType();
    }
    std::vector<engine::Point> positions = generateTargetPositions(hero);
    float scale = kHeroTargetScale;
    // One place is left out at random to break the rhythm. Index 0 is exempt in the loop, so a
    // draw of 0 leaves out nothing: four or five targets appear.
    int skipped = static_cast<int>(std::floor(MathUtil::random() * static_cast<double>(positions.size())));
    if (dynamic_cast<VyrPowerAttackWaterGeyser*>(sender)) {
        // The geyser uses a fixed arc of five places with none left out.
        skipped = -1;
        positions = {{-1.0f, 0.0f}, {-0.5f, 0.172f}, {0.0f, 0.288f}, {0.5f, 0.3215f}, {1.0f, 0.228f}};
        scale = kGeyserTargetScale;
    }
    if (single) positions.assign(1, engine::Point(0.0f, 0.0f));
    const engine::Point base(0.0f, 100.0f);
    float delay = 0.5f;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (i >= 1 && static_cast<int>(i) == skipped) {
            // A place left out becomes a pause. If index 1 is skipped, the first target moves at
            // 0.7 seconds and the next at 0.7 + 0.4 + 0.2 = 1.3.
            delay += 0.4f;
            continue;
        }
        const engine::Point destination = base + positions[i] * scale;
        // A target starts halfway between the base and its place and moves outwards from there.
        const engine::Point start = (destination + base) * 0.5f;
        TargetObject* target = addGladionTargetObject(hero, getWorldPositionForEnemy(start));
        if (!target) continue;
        delay += 0.2f;
        // The target appears one frame after its move is due: 0.7 seconds are 42 frames, so the
        // delay is 43.
        target->setAppearDelay(static_cast<int>(std::lround(delay * 60.0f)) + 1);
        engine::Node* holder = target->parent();
        // MoveTo works in the coordinates of the parent, so the world position is converted for
        // the holder.
        const engine::Point goal = holder ? holder->worldToNode(getWorldPositionForEnemy(destination)) : destination;
        target->runAction(engine::Sequence::create(
            {engine::Delay::create(delay), engine::ExpoOut::create(engine::MoveTo::create(0.5f, goal))}));
    }
}

void PlanetEngine::spawnFeedback(engine::Node*, int) {}

// No part of the game puts a super-attack button into its slot, so there is nothing to move.
void PlanetEngine::moveSolvaneButtonIn() {
    if (solvaneButton_) solvaneButton_->setPosition(solvaneButtonAnchor_);
}

// Takes a world position and returns a target that gladionTargets_ keeps alive. The result is null
// if none could be made. Without a foreground node the page itself is the parent.
TargetObject* PlanetEngine::addGladionTargetObject(GladionNS::Gladion hero, const engine::Point& at) {
    TargetObject* target = TargetObject::create(true, getEffectiveScale());
    if (!target) return nullptr;
    target->setGladionType(hero);
    const int element = VyrCharacterManager::sharedManager()->getElementTypeByGladion(hero);
    target->setColor(colourFromPacked(VyrCharacterManager::getBarColorForElement(element)));
    target->resetSmall();
    engine::Node* holder = foregroundNode_ ? foregroundNode_.get() : this;
    target->setPosition(holder->worldToNode(at));
    holder->addChild(target);
    gladionTargets_.emplace_back(target);
    return target;
}

// Tests a tap against one target and sets off the hit. Targets that are hidden, detached or
// already decided are ignored, so one target counts once.
void PlanetEngine::checkTargetHit(TargetObject* target, const engine::Point& at) {
    if (!target || !target->isVisible() || target->isHit() || target->isMissed() || target->isFinished() ||
        !target->parent()) {
        return;
    }
    const engine::Point origin = target->parent()->nodeToWorld(target->position());
    const float radius = kTargetTapRadius * getEffectiveScale();
    const engine::Point d = origin - at;
    // Compares squares, which saves the root. At an effective scale of 2 the radius is 120, and a
    // tap off by (72, 96) is exactly 120 away and still hits.
    if (d.x * d.x + d.y * d.y > radius * radius) return;
    // The touch is registered even without an enemy; only the attack and its effects need one.
    target->onTouch();
    if (!enemy_) return;
    const GladionNS::Gladion hero = target->getGladionType();
    for (auto& runner : runnerList_) {
        if (!runner || runner->getGladionType() != hero) continue;
        runner->setStandardAttack(true);
        runner->doAttack();
    }
    doScreenShake(2.0f);
    enemy_->shake(1.0f, false, true);
    if (AbstractAnimatedScene* location = locationOf(backgroundLayer_.get())) location->colorFlash();
    if (comboMenu_) comboMenu_->addCombo();
}

void PlanetEngine::updateTargetObjects() {
    for (auto it = gladionTargets_.begin(); it != gladionTargets_.end();) {
        TargetObject* target = it->get();
        // Targets stand still while a transition clip is running.
        if (target && target->isVisible() && !transitionClip_) target->update(0.0f);
        if (!target || target->isFinished()) {
            // A miss costs combo when the target finishes. It is erased right after, so it is
            // charged once.
            if (target && target->isMissed() && comboMenu_) comboMenu_->subtractCombo();
            if (target) target->removeFromParentAndCleanup(true);
            it = gladionTargets_.erase(it);
        } else {
            ++it;
        }
    }
}

void PlanetEngine::destroyAllGladionTargets() {
    for (auto& target : gladionTargets_) {
        if (target) target->removeFromParentAndCleanup(true);
    }
    gladionTargets_.clear();
}

void PlanetEngine::triggerSolvane() {
    // Counts down with each attack, not with each target. Four targets bring one attack each and
    // take it from 5 to 1; the fifth brings three and takes it to -2.
    solvaneTargetsLeft_ = kSolvaneTargets;
    solvaneTargetsSpawned_ = 0;
    solvaneCountdown_ = 0;
    if (solvaneClip_) solvaneClip_->removeFromParentAndCleanup(true);
    QuillanMenuScene* clip = QuillanMenuScene::create();
    clip->useZippedMenu("VyrSolvaneAttacks.zip");
    clip->setScale(1.0f);
    clip->setAnchorPoint(engine::Point(0.0f, 0.0f));
    clip->setPosition(0.0f, 0.0f);
    clip->gotoAndPlay(0);
    // The battle advances the clip itself.
    clip->autoUpdate = false;
    clip->unscheduleUpdate();
    if (engine::Node* anchor = getChildByName("bottom_target")) {
        KDisplayObjectUtil::insertAtDepth(clip, anchor);
    } else {
        addChild(clip);
    }
    solvaneClip_ = clip;
    solvaneRunning_ = true;
    runAction(engine::Sequence::create(
        {engine::Delay::create(0.45f), engine::Call::create([this]() { onPlaySolvaneWooshSound(0); })}));
    solvaneHitBonus_ = 0.0f;
    // No attack has this number, so the first pick can take any of the three.
    solvaneLastAttack_ = -1;
}

void PlanetEngine::removeSolvaneTargets() {
    for (auto& target : solvaneTargets_) {
        if (target) target->removeFromParentAndCleanup(true);
    }
    solvaneTargets_.clear();
    removeSolvaneSpecial();
}

// The holder takes the special clip, its child, with it. All three references are dropped together
// so that none points at a removed part.
void PlanetEngine::removeSolvaneSpecial() {
    if (solvaneSpecialHolder_) solvaneSpecialHolder_->removeFromParentAndCleanup(true);
    solvaneSpecialHolder_.reset();
    solvaneSpecial_.reset();
    solvaneSpecialTarget_.reset();
}

// Advances the super attack by one frame: first the clip, then whatever its current label calls
// for.
void PlanetEngine::updateSolvane() {
    QuillanMenuScene* clip = solvaneClip_.get();
    if (!clip) return;
    // onSolvaneAttackEnd drops solvaneClip_ during this method, so a second reference keeps the
    // clip alive to the end.
    engine::RefPtr<QuillanMenuScene> hold(clip);
    clip->QuillanMenuScene::update(kFrame);
    if (solvaneCountdown_ >= 1) {
        // While the countdown runs, only the clip moves on.
        --solvaneCountdown_;
        return;
    }
    const int frame = clip->currentFrame();
    // The clip is raised by 100 for frames 68 to 236 only.
    clip->setPositionY(frame > 67 && frame < 237 ? 100.0f : 0.0f);
    const bool bossGone = !enemy_ || enemy_->getRemainingHealth()->isLessThanOrEqualToZero();
    // Once the boss is gone or the attack is finished, the targets go at once. A clip that stands
    // still before its "out" label is sent there, or it would never reach the end that closes the
    // sequence.
    if (bossGone || solvaneFinished_) {
        removeSolvaneTargets();
        if (!clip->isPlaying()) {
            const int out = clip->getFrameByLabel("out");
            if (frame < out) clip->gotoAndPlay("out");
        }
        if (clip->currentFrameLabel() == "out_end" || clip->currentFrame() >= clip->totalFrames()) {
            onSolvaneAttackEnd();
            return;
        }
    }
    const std::string label = clip->currentFrameLabel();
    // Here the clip waits for the player. The targets are updated in this branch because it
    // returns before the call at the bottom.
    if (label == "in_end") {
        doSolvaneNextTarget();
        if (solvaneCountdown_ <= 0) updateSolvaneTargetObjects();
        return;
    }
    // Both prefixes are tested since a heavy label doesn't begin with "attack_". A label such as
    // "attack_2_end" marks the end of an attack.
    const bool attack = label.rfind("heavy_attack_", 0) == 0 || label.rfind("attack_", 0) == 0;
    if (attack && label.find("_end") != std::string::npos) {
        // The order matters: the remaining attacks of this target come first, then a new target,
        // and only then the way out.
        if (solvaneAttacksLeft_ >= 1) {
            pickRandomSolvaneAttack(false);
        } else if (solvaneTargetsLeft_ > 0) {
            doSolvaneNextTarget();
            if (solvaneCountdown_ > 0) return;
        } else {
            clip->gotoAndPlay(clip->getFrameByLabel("out") - 2);
            solvaneFinished_ = true;
            clip->setPositionY(0.0f);
            onPlaySolvaneWooshSound(0);
        }
    }
    updateSolvaneTargetObjects();
}

// Parks the clip at "in_end" and makes sure one target is alive. When five have been spawned and
// none is left, it finishes the sequence and uses the countdown to hold back further steps for a
// frame.
void PlanetEngine::doSolvaneNextTarget() {
    const bool anyAlive = std::any_of(solvaneTargets_.begin(), solvaneTargets_.end(),
                                      [](const engine::RefPtr<TargetObject>& t) { return t && !t->isFinished(); });
    if (!anyAlive && solvaneTargetsSpawned_ > 4) {
        solvaneTargetsSpawned_ = 0;
        solvaneCountdown_ = 1;
        solvaneFinished_ = true;
        onPlaySolvaneWooshSound(0);
    }
    if (solvaneCountdown_ > 0 || !solvaneClip_) return;
    solvaneClip_->gotoAndStop("in_end");
    if (!anyAlive) {
        // Counted before the spawn, so the first target is number 1 when its slot is chosen.
        ++solvaneTargetsSpawned_;
        spawnSolvaneTargetObject();
    }
}

// Starts one of three attacks and deals its damage. The last attack is not a candidate, so none
// comes twice in a row: after attack 2, a draw of 0.6 gives index 1 of {1, 3}, which is attack 3.
void PlanetEngine::pickRandomSolvaneAttack(bool) {
    const int left = solvaneAttacksLeft_;
    --solvaneAttacksLeft_;
    std::vector<int> candidates;
    for (int attack = 1; attack <= 3; ++attack) {
        if (attack != solvaneLastAttack_) candidates.push_back(attack);
    }
    const auto index = static_cast<std::size_t>(MathUtil::random() * 0.999 * static_cast<double>(candidates.size()));
    solvaneLastAttack_ = candidates[std::min(index, candidates.size() - 1)];
    // The last attack of a target is the heavy one. With one attack it is heavy at once; with
    // three the order is normal, normal, heavy.
    if (solvaneClip_) {
        solvaneClip_->gotoAndPlay(StringUtil::formatString(left < 2 ? "heavy_attack_%d" : "attack_%d", solvaneLastAttack_));
    }
    doSolvaneDamage();
    // Lowered after the damage, because solvaneDamageFor expects the count from before this
    // attack.
    --solvaneTargetsLeft_;
}

// A full hit is a twelfth of the maximum health. Over a whole sequence targetsLeft runs 5, 4, 3,
// 2, 1, 0, -1, and the hits at 1 and 0 are halved, so the sum is 6/12, half the health. A bonus of
// 0.5 or less halves each hit again, which brings the total to a quarter.
BigNumber* PlanetEngine::solvaneDamageFor(BigNumber* maxHealth, int targetsLeft, float hitBonus) {
    BigNumber* damage = BigNumber::create(maxHealth);
    damage->multiply(0.5f / 6.0f);
    if (targetsLeft == 0 || targetsLeft == 1) damage->multiply(0.5f);
    if (hitBonus <= 0.5f) damage->multiply(0.5f);
    return damage;
}

void PlanetEngine::doSolvaneDamage() {
    if (!enemy_) return;
    clearAccumulatedDamage();
    // Holds the enemy, so that the shake below still has its object if the damage makes the page
    // let go of it.
    engine::RefPtr<AbstractEnemy> target(enemy_.get());
    BigNumber* damage = solvaneDamageFor(target->getMaxHealth(), solvaneTargetsLeft_, solvaneHitBonus_);
    target->doDamage(damage);
    spawnDamageNumbers(damage, static_cast<ElementNS::Element>(kWhiteElement), engine::Point(0.0f, 0.0f));
    onDamage(solvaneClip_.get());
    // Any bonus above zero gets the stronger shake and the flash, although the full damage needs
    // more than 0.5.
    if (solvaneHitBonus_ > 0.0f) {
        target->shake(3.0f, false, true);
        if (AbstractAnimatedScene* location = locationOf(backgroundLayer_.get())) location->colorFlash();
        doScreenShake(5.0f);
    } else {
        target->shake(2.0f, false, false);
        doScreenShake(3.0f);
    }
    runAction(engine::Sequence::create(
        {engine::Delay::create(0.25f), engine::Call::create([this]() { onPlaySolvanePunchSound(0); })}));
    if (comboMenu_) comboMenu_->addCombo();
}

void PlanetEngine::spawnSolvaneTargetObject() {
    const float a = 0.2f, b = 0.15f;
    const float s = scale() * 508.4746f;
    const engine::Point slots[4] = {{-a, b}, {a, b}, {-a, a + b}, {a, a + b}};
    // Filled once and kept for the process, so later super attacks use the slots in the same
    // order.
    if (solvaneSlotOrder.empty()) {
        solvaneSlotOrder = {0, 1, 2, 3};
        NumberUtil::shuffle(solvaneSlotOrder, -1);
    }
    // The counter is already raised here, so targets 1 to 4 take entries 1, 2, 3 and 0 and each
    // slot is used once.
    engine::Point slot = slots[solvaneSlotOrder[static_cast<std::size_t>(solvaneTargetsSpawned_ % 4)]];
    // The final target, the one with three attacks, sits in the middle instead.
    if (solvaneTargetsLeft_ <= 1) slot = engine::Point(0.0f, b);
    const engine::Point at = slot * s + getWorldPositionForEnemy(engine::Point(0.0f, 0.0f));
    TargetObject* target = addSolvaneTargetObject(at, kSolvaneTargetSpeed);
    addSolvaneSpecial(at);
    // Set after addSolvaneSpecial, so the clip and the target it belongs to are paired only once
    // both are made.
    solvaneSpecialTarget_ = target;
}

// Makes the target at a world position and returns it. solvaneTargets_ keeps it alive, and it sits
// at the depth of "bottom_target" if the page has that node.
TargetObject* PlanetEngine::addSolvaneTargetObject(const engine::Point& at, float speed) {
    TargetObject* target = TargetObject::create(false, getEffectiveScale());
    if (!target) return nullptr;
    target->setGradeByRing(true);
    target->setSuperAttackTarget(true);
    target->setRingSpeed(speed);
    target->setPosition(worldToNode(at));
    // The special clip shows the target when it arrives.
    target->setVisible(false);
    if (engine::Node* anchor = getChildByName("bottom_target")) {
        KDisplayObjectUtil::insertAtDepth(target, anchor);
    } else {
        addChild(target);
    }
    solvaneTargets_.emplace_back(target);
    return target;
}

// Puts the clip that announces a target into the location. If the location has no container for
// it, solvaneSpecial_ stays empty, and updateSolvaneTargetObjects then shows the target without
// it.
void PlanetEngine::addSolvaneSpecial(const engine::Point& at) {
    if (solvaneSpecialHolder_) solvaneSpecialHolder_->removeFromParentAndCleanup(true);
    solvaneSpecialHolder_.reset();
    solvaneSpecial_.reset();
    AbstractAnimatedScene* location = locationOf(backgroundLayer_.get());
    engine::Node* container = location ? location->getSolvaneContainer() : nullptr;
    if (!container || !container->parent()) return;
    engine::Node* wrapper = engine::Node::create();
    wrapper->setPosition(container->parent()->worldToNode(at));
    const engine::Point clipPoint = nodeToWorld(engine::Point(getTargetWidth() * 0.5f, 0.0f));
    // Mirrors the clip for targets on or left of the middle of the page.
    if (at.x <= clipPoint.x) wrapper->setScaleX(-wrapper->scaleX());
    QuillanMenuScene* special = QuillanMenuScene::create();
    special->useZippedMenu("VyrSolvaneSpecial.zip");
    const engine::Size stage = special->getStageSize();
    // Moves the clip by half its stage, so its centre lies on the origin of the wrapper and
    // mirroring and rotation turn around that point.
    special->setPosition(-stage.width * 0.5f, -stage.height * 0.5f);
    special->setScale(1.0f);
    special->gotoAndPlay(1);
    wrapper->addChild(special);
    KDisplayObjectUtil::insertAtDepth(wrapper, container);
    // Read after the insertion, because the world position depends on the parent.
    const engine::Point origin = wrapper->parent() ? wrapper->parent()->nodeToWorld(wrapper->position()) : at;
    const engine::Point toward = getWorldPositionForEnemy(engine::Point(0.0f, 300.0f)) - origin;
    // atan2 measures from the x axis and the result is turned into degrees. A direction straight
    // up is 90 and gives no rotation; one to the right is 0 and gives 90.
    wrapper->setRotation(90.0f - std::atan2(toward.y, toward.x) * 57.29578f);
    solvaneSpecialHolder_ = wrapper;
    solvaneSpecial_ = special;
}

void PlanetEngine::updateSolvaneTargetObjects() {
    for (auto it = solvaneTargets_.begin(); it != solvaneTargets_.end();) {
        TargetObject* target = it->get();
        // Its special clip shows a target on arrival; without one (a location with no place for
        // it, or a clip without its "wait") the target shows at once, so the attack never stalls.
        if (target && !target->isVisible() && !solvaneSpecial_) target->setVisible(true);
        if (target && target->isVisible()) {
            const bool wasMissed = target->isMissed();
            target->update(0.0f);
            // Compares the state before and after the update, so the attack starts in the one step
            // in which the target turns to missed.
            if (!wasMissed && target->isMissed()) {
                target->onTouch();
                // With more than one left, the target brings a single attack; the final one brings
                // three.
                solvaneAttacksLeft_ = solvaneTargetsLeft_ > 1 ? 1 : 3;
                pickRandomSolvaneAttack(false);
            }
        }
        if (!target || target->isFinished()) {
            if (target) target->removeFromParentAndCleanup(true);
            it = solvaneTargets_.erase(it);
        } else {
            ++it;
        }
    }
}

// Drops the clip and clears the flags and counters, then opens tutorial 202 and waits.
// solvaneFinished_ has to be cleared here, since triggerSolvane doesn't reset it and a new attack
// would otherwise end at once.
void PlanetEngine::onSolvaneAttackEnd() {
    if (solvaneClip_) solvaneClip_->removeFromParentAndCleanup(true);
    solvaneClip_.reset();
    solvaneRunning_ = false;
    solvaneFinished_ = false;
    solvaneTargetsLeft_ = 0;
    solvaneTargetsSpawned_ = 0;
    solvaneCountdown_ = 0;
    if (peers().createTutorial) displayPopup(peers().createTutorial(202));
    setState(PlanetEngineStateNS::WAITING);
}

void PlanetEngine::onSolvaneEnd() {
    if (powerClip_) powerClip_->removeFromParentAndCleanup(true);
    QuillanMenuScene* clip = QuillanMenuScene::create();
    clip->useZippedMenu("animCooldown.zip");
    // The clip is never seen; it serves as a timer whose frames trigger the heroes' cooldown
    // animations.
    clip->setVisible(false);
    cooldownCut_ = 3600;
    const int frames[5] = {15, 8, 2, 9, 14};
    for (int hero = 1; hero <= 5; ++hero) {
        const int frame = frames[hero - 1];
        // The table is read by hero number minus one: hero 3 comes first at frame 2, then heroes
        // 2, 4 and 5 at 8, 9 and 14, and hero 1 last at 15. A frame beyond the end of the clip
        // gets no script.
        if (frame <= clip->totalFrames()) clip->addFrameScript(frame, this, &PlanetEngine::triggerAnimCooldown, hero, true);
    }
    clip->gotoAndPlay(1);
    addChild(clip);
    powerClip_ = clip;
}

int PlanetEngine::onPlaySolvaneWooshSound(int) {
    playGameSound(SoundTypeNS::BIG_WOOSH2, false, 1.0f, 1.0f);
    return 0;
}

int PlanetEngine::onPlaySolvanePunchSound(int) {
    playGameSound(SoundTypeNS::VYR_PUNCH, false, -1.0f, 2.0f);
    playGameSound(SoundTypeNS::EXPLOSION_FIRE, false, 1.3f, 1.0f);
    playGameSound(SoundTypeNS::EXPLOSION_FIRE, false, 1.9f, 1.0f);
    return 0;
}

void PlanetEngine::doGlass() {
    engine::Sprite* glass = engine::Sprite::create("glass_splash.png");
    if (!glass || !overlayNode_) return;
    const engine::Size size = glass->contentSize();
    if (size.width > 0.0f && size.height > 0.0f) {
        // The larger ratio covers the page without distorting the picture: a 500 x 500 picture on
        // a 1000 x 2000 page is scaled by 4, not 2.
        glass->setScale(std::max(getTargetWidth() / size.width, getTargetHeight() / size.height));
    }
    glass->setPosition(getTargetWidth() * 0.5f, getTargetHeight() * 0.5f);
    overlayNode_->addChild(glass);
    glass->runAction(engine::Sequence::create(
        {engine::Delay::create(0.25f), engine::FadeTo::create(0.5f, 0), engine::RemoveSelf::create()}));
}

// Starts the white flash at full strength. The frame number noted at the end is what
// updateWhiteout measures its age from.
void PlanetEngine::doWhiteout() {
    if (!whiteout_) return;
    whiteout_->setVisible(true);
    whiteout_->setOpacity(255);
    const float height = whiteout_->contentSize().height;
    if (height > 0.0f) whiteout_->setScaleY(1.5f * static_cast<float>(getTargetHeight()) / height);
    whiteoutFrame_ = frameCount_;
}

void PlanetEngine::updateWhiteout() {
    if (!whiteout_ || !whiteout_->isVisible()) return;
    whiteout_->setOpacity(whiteoutOpacityAt(frameCount_ - whiteoutFrame_));
    // At zero the layer is hidden and its opacity put back to 255. The visible flag, not the
    // opacity, therefore tells whether a flash is running.
    if (whiteout_->opacity() == 0) {
        whiteout_->setOpacity(255);
        whiteout_->setVisible(false);
    }
}

// Fades over 240 frames by running the easing backwards: its time is 1 at the start, 0.75 after 60
// frames and 0 at the end. The clamp holds later ages at that end value.
std::uint8_t PlanetEngine::whiteoutOpacityAt(int frames) {
    const float a = std::clamp(static_cast<float>(frames) / 240.0f, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(EaseUtil::quarticIn(1.0f - a, 0.0f, 255.0f, 1.0f));
}
