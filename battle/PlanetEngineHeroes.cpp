/*
 * Runs the heroes' side of the battle: attack beats, ability cooldowns, power attacks, upgrades
 * and unlocks. A pressed ability button shows an announcement and enters the power state; when the
 * banner ends, the frame handler calls doAbility, which ends the previous attack, starts the new
 * effect and sets the cooldown. Cooldowns are kept per hero in frames in framesUntilReady_, which
 * the button check, the countdown and the reset effect share. Upgrades and unlocks change hero
 * levels through the game manager.
 */
#include "battle/PlanetEngine.h"

#include <algorithm>

#include "actors/enemies/AbstractEnemy.h"
#include "actors/heroes/AbstractCharacter.h"
#include "actors/locations/AbstractAnimatedScene.h"
#include "actors/powers/AbstractPowerAttack.h"
#include "actors/powers/VyrPowerAnnouncement.h"
#include "battle/PlanetEngineParts.h"
#include "battle/VyrHud.h"
#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/Sequence.h"
#include "engine/render/Sprite.h"
#include "foundation/DebugManager.h"
#include "foundation/StringUtil.h"
#include "platform/InAppMessageManager.h"
#include "platform/VyrAudioManager.h"
#include "platform/VyrCloudSaveManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/kit/ParticleSystem.h"
#include "scenes/timeline/AnimatedMenuScene.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrGameManager.h"
#include "state/VyrUserManager.h"

using namespace PlanetEngineParts;

namespace {

// Who attacks on each beat: positions in the attack list (a position past its end is skipped).
const std::vector<std::vector<std::size_t>> kBeatAttackers = {{0, 3}, {1, 2, 3}, {0, 4}, {2}, {0, 4}, {1, 2}, {0, 4}, {2}};

// A full round of the eight beats takes 8 x 26 = 208 frames.
constexpr int kBeatFrames = 26;
constexpr int kDeadEnemyBeatLimit = 60;
// Returned for a hero without an ability. The button asks for less than 1, so such a hero can
// never fire.
constexpr int kReadyNever = 1000000000;
// Keeps the reported wait within int range and well below kReadyNever, so a long cooldown is not
// mistaken for a missing ability.
constexpr double kReadyCap = 36000.0;

}  // namespace

// Meant to be called on each frame: a beat falls only when frameCount_ is a multiple of 26 during
// the call, and one that lands in a pause is lost, not postponed.
void PlanetEngine::updateBeats() {
    if (addGladionPopup_ || areaAnnouncement_ || idleEarningsPopup_ || powerAttack_ || powerClip_) return;
    // The clip and its countdown must agree. If only one of them is present, the beats wait.
    if (static_cast<bool>(solvaneClip_) != (solvaneCountdown_ >= 1)) return;
    if (enemy_) {
        if (enemy_->isBoss() && enemy_->getState() == 3) return;
        // Heroes go on striking for a while after the enemy enters state 4, up to 60 checks, and
        // then rest until the enemy is in another state.
        if (enemy_->getState() == 4) {
            ++deadEnemyBeatChecks_;
        } else {
            deadEnemyBeatChecks_ = 0;
        }
        if (deadEnemyBeatChecks_ > kDeadEnemyBeatLimit) return;
    }
    if (DebugManager::DEBUG_NO_DPS || !gladionTargets_.empty() || frameCount_ % kBeatFrames != 0) return;
    beat_ = beat_ == 7 ? 0 : beat_ + 1;
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    std::vector<GladionNS::Gladion> shown;
    for (auto& runner : runnerList_) {
        if (runner && !heroes->isGladionHidden(runner->getGladionType())) shown.push_back(runner->getGladionType());
    }
    bool attacked = false;
    for (GladionNS::Gladion hero : getBeatAttackers(beat_, shown)) {
        auto found = runners_.find(hero);
        // A hero can be on screen in the list and have no runner in the map; it is skipped, and
        // the sound plays only if somebody attacked.
        if (found == runners_.end() || !found->second) continue;
        found->second->setStandardAttack(false);
        found->second->doAttack();
        attacked = true;
    }
    if (attacked) playGameSound(SoundTypeNS::LASERSTRIKE, false, -1.0f, 0.7f);
}

std::vector<GladionNS::Gladion> PlanetEngine::getBeatAttackers(int beat, std::vector<GladionNS::Gladion> shown) {
    // With hero 1 among two or more, the lowest other hero leads and hero 1 comes second.
    const auto one = std::find(shown.begin(), shown.end(), GladionNS::TAVO);
    // The list is a copy, so the caller's order is kept. Heroes 1, 3, 2 become 2, 1, 3, and beat 1
    // with positions 1, 2 and 3 then gives heroes 1 and 3, as position 3 is past the end. A lone
    // hero attacks on beats 0, 2, 4 and 6.
    if (shown.size() >= 2 && one != shown.end()) {
        shown.erase(one);
        std::sort(shown.begin(), shown.end());
        shown.insert(shown.begin() + 1, GladionNS::TAVO);
    }
    std::vector<GladionNS::Gladion> attackers;
    if (beat < 0 || beat > 7) return attackers;
    for (std::size_t position : kBeatAttackers[static_cast<std::size_t>(beat)]) {
        if (position < shown.size()) attackers.push_back(shown[position]);
    }
    return attackers;
}

void PlanetEngine::updateGladions() {
    // Both debug switches must be on to freeze the heroes; either one alone still lets them move.
    if (DebugManager::DEBUG_NO_MOTION && DebugManager::DEBUG_NO_DPS) return;
    for (auto& runner : runnerList_) {
        if (runner) runner->update(kFrame);
    }
}

void PlanetEngine::updateGladionDamage() {
    for (auto& runner : runnerList_) {
        if (!runner) continue;
        engine::Node* clip = runner->getScene();
        // Only heroes whose scene is visible add to the damage.
        if (clip && clip->isVisible()) runner->accumulate();
    }
}

void PlanetEngine::updateGladionAbilities() {
    VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    // The multiplier is taken off per call, so a value of 2 brings a wait of 600 to zero in 300
    // calls.
    const double m = abilities->getActiveCooldownMultiplier();
    for (int id = GladionNS::TAVO; id <= GladionNS::PEMO; ++id) {
        const auto hero = static_cast<GladionNS::Gladion>(id);
        double& frames = framesUntilReady_[hero];
        // The countdown stands still while the hero's own ability is active. A hero without an
        // entry gets 0 from the map, which means ready.
        if (frames > 0.0 && !abilities->getIsActive(heroes->getCurrentAbilityForGladion(hero))) {
            frames = std::max(0.0, frames - m);
        }
    }
    updateCreditPickups();
}

void PlanetEngine::updateCreditPickups() {
    VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
    for (int id = GladionNS::TAVO; id <= GladionNS::PEMO; ++id) {
        const auto hero = static_cast<GladionNS::Gladion>(id);
        const bool active = abilities->getHasInstantCreditBoost(id);
        auto found = creditPickups_.find(hero);
        // The clip is built the first time a boost is seen and then kept for later ones. Marking
        // it active here stops the edge test below from starting it a second time in the same
        // call.
        if (active && found == creditPickups_.end()) {
            VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
            const auto element = static_cast<ElementNS::Element>(heroes->getElementTypeByGladion(hero));
            QuillanMenuScene* clip = QuillanMenuScene::create();
            clip->useZippedMenu(StringUtil::formatString("anim%sPlanetoidPickup.zip", heroes->getElementName(element).c_str()));
            clip->loopCount = 999;
            clip->animify("");
            clip->gotoAndPlay(1);
            addChild(clip);
            found = creditPickups_.emplace(hero, engine::RefPtr<QuillanMenuScene>(clip)).first;
            creditPickupActive_[hero] = true;
        }
        if (found == creditPickups_.end() || !found->second) continue;
        QuillanMenuScene* clip = found->second.get();
        // Placed again on every call while active, so the pickup follows the enemy's attack
        // target.
        if (active) clip->setPosition(worldToNode(getWorldPositionForEnemyAttackTarget(engine::Point(0.0f, -130.0f))));
        // Compares with the last call, so the clip starts or stops only when the boost changes and
        // is not sent back to its first frame each time.
        if (creditPickupActive_[hero] != active) {
            creditPickupActive_[hero] = active;
            if (active) {
                clip->gotoAndPlay(1);
            } else {
                clip->stop();
                clip->unscheduleUpdate();
            }
        }
    }
}

void PlanetEngine::updateGladionUpgradeTells() {
    for (auto& entry : upgradeTells_) {
        QuillanMenuScene* tell = entry.second.get();
        if (!tell) continue;
        tell->update(kFrame);
        // Both tests together hold on multiples of 360 only: at 360 the quotient is 4 and the tell
        // plays, at 450 it is 5 and it rests.
        if ((frameCount_ / 90) % 4 == 0 && frameCount_ % 90 == 0) tell->gotoAndPlay("upgradeAnim2_start");
        if (tell->currentFrameLabel() == "upgrade_on_end") tell->gotoAndStop(5);
    }
}

void PlanetEngine::updatePowerButtonTells() {
    for (auto& entry : powerTells_) {
        QuillanMenuScene* tell = entry.second.get();
        if (!tell) continue;
        if (!enemy_) {
            tell->gotoAndStop(0);
            continue;
        }
        const int element = VyrCharacterManager::sharedManager()->getElementTypeByGladion(entry.first);
        const bool weak = enemies()->getDamageBonusForEnemyWithElement(enemy_.get(), element) > 0.0f;
        // The hint runs only when the hero's element hurts this enemy more and nothing covers the
        // battle or is already attacking. When that stops being true, the tell is left to finish
        // as it is.
        if (weak && clickblockCount_ <= 0 && popupStack_.empty() && !powerAttack_) {
            const std::string label = tell->currentFrameLabel();
            if (label == "inactive_end" || label == "active_end") {
                // Rewinding at the end leaves the tell stopped, so the next call finds it not
                // playing and starts it again. That makes a loop while the conditions hold.
                tell->gotoAndStop(0);
            } else if (!tell->isPlaying()) {
                tell->gotoAndPlay("inactive_start");
            }
        }
    }
}

void PlanetEngine::onGladionAbilityButtonPressed(GladionNS::Gladion hero) {
    // The readiness check lives here alone. startGladionAbility marks the ability active and
    // announces it without asking.
    if (!getCanTriggerAbility(true) || getFramesUntilAbilityIsReady(hero) >= 1) return;
    hideAreaAnnouncement();
    startGladionAbility(hero);
    playGameSound(SoundTypeNS::SPECIAL_ATTACK_BUTTON, false, 1.0f, 1.0f);
}

void PlanetEngine::startGladionAbility(GladionNS::Gladion hero) {
    const AbilityNS::Ability ability = VyrCharacterManager::sharedManager()->getCurrentAbilityForGladion(hero);
    VyrAbilityManager::sharedManager()->setAbilityActive(ability, true);
    showPowerAnnouncement(ability);
}

void PlanetEngine::showPowerAnnouncement(AbilityNS::Ability ability) {
    announcedAbility_ = ability;
    VyrPowerAnnouncement::ABILITY = ability;
    // A banner still on stage is replaced, not stacked.
    if (powerAnnouncement_) powerAnnouncement_->removeFromParentAndCleanup(true);
    powerAnnouncement_.reset();
    destroyAllGladionTargets();
    VyrPowerAnnouncement* banner = VyrPowerAnnouncement::create();
    // Without a banner the power state is entered all the same; its handler treats a missing
    // banner as finished and runs the ability.
    if (banner) {
        banner->gotoAndPlay(1);
        if (foregroundNode_) foregroundNode_->addChild(banner);
        powerAnnouncement_ = banner;
    }
    setState(PlanetEngineStateNS::POWER);
    // A second announcement during the first reuses the block already held, so the single release
    // in updateStatePower still balances.
    if (!clickblockOnPowerAnnouncement_) {
        clickblockOnPowerAnnouncement_ = true;
        increaseClickblock();
    }
}

void PlanetEngine::endPowerAttack() {
    if (!powerAttack_) return;
    // The type is read from the attack, so this has to come before the reference is dropped.
    VyrAbilityManager::sharedManager()->setAbilityActive(powerAttack_->getAbilityType(), false);
    powerAttack_->stopSoundLoop();
    powerAttack_->removeFromParentAndCleanup(true);
    powerAttack_.reset();
}

void PlanetEngine::doAbility(AbilityNS::Ability ability) {
    VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    const auto hero = static_cast<GladionNS::Gladion>(abilities->getGladion(ability));
    std::string target = "enemy";
    if (enemy_ && enemy_->isMiniBoss()) target = "miniboss";
    // Tested last, so a boss fight is reported as boss even if the enemy also counts as a mini
    // boss.
    if (getIsFightingBoss()) target = "boss";
    VyrEventTrackingManager::sharedManager()->trackEventWithParameters(
        "ability_use", {{"power_name", abilities->getInternalName(ability)},
                        {"powers_already_activated", StringUtil::formatString("%d", abilities->getNumberOfActiveAbilities())},
                        {"gladion", heroes->getName(hero).englishDefault},
                        {"ability_name", abilities->getName(ability, false)},
                        {"ability_tier", StringUtil::formatString("%d", abilities->getStars(ability))},
                        {"ability_level", StringUtil::formatString("%d", abilities->getLevel(ability))},
                        {"target_type", target}});
    // Clears powerAttack_, without which startAbility would return at once and the new attack
    // would not appear.
    endPowerAttack();
    const int type = abilities->getType(ability);
    if (type == 6) {
        if (powerClip_) powerClip_->removeFromParentAndCleanup(true);
        QuillanMenuScene* clip = QuillanMenuScene::create();
        clip->useZippedMenu("animPowerCooldownReset.zip");
        cooldownCut_ = 30;
        const int start = clip->getFrameByLabel("start_flashes");
        // Five flashes, one for each hero from 1 to 5 and 13 frames apart: a label on frame 20
        // gives 20, 33, 46, 59 and 72. A missing label or a flash past the clip's end schedules no
        // cut.
        for (int i = 0; i < 5 && start >= 1; ++i) {
            const int frame = start + 13 * i;
            if (frame <= clip->totalFrames()) clip->addFrameScript(frame, this, &PlanetEngine::triggerAnimCooldown, i + 1, true);
        }
        clip->gotoAndPlay(1);
        addChild(clip);
        powerClip_ = clip;
    } else if (type == 1) {
        startAbility(ability);
    }
    abilities->startAbility(ability);
    // Set for any type of ability, also those that show neither clip nor attack. It replaces what
    // was left of the hero's old wait.
    framesUntilReady_[hero] = abilities->getAbilityCooldown(ability);
    VyrHud::INVALIDATE = true;
}

void PlanetEngine::startAbility(AbilityNS::Ability ability) {
    // One attack at a time; doAbility ends the old one before it comes here.
    if (powerAttack_) return;
    AbstractAnimatedScene* location = locationOf(backgroundLayer_.get());
    if (!location) return;
    engine::Node* container = location->getOvergroundAbilityContainer();
    if (!container) return;
    engine::Point at = container->worldToNode(getWorldPositionForEnemyAttackTarget(engine::Point(0.0f, 160.0f)));
    // Some abilities leave the default place, 160 above the attack target. These two sit at x = 0
    // and 40 lower, 107 has a fixed point, and 307 goes under the heroes.
    if (ability == 102 || ability == 403) {
        at = engine::Point(0.0f, at.y - 40.0f);
    } else if (ability == 107) {
        at = engine::Point(0.0f, 90.0f);
    } else if (ability == 307) {
        container = location->getUnderGladionContainer();
        if (!container) return;
        float y = container->parent()
                      ? container->parent()->worldToNode(getWorldPositionForEnemyAttackTarget(engine::Point())).y
                      : 0.0f;
        y -= 200.0f;
        const int place = location->getLocationType();
        // In these two locations the attack sits 250 below the target's height instead of 200.
        if (place == 1 || place == 10) y -= 50.0f;
        at = engine::Point(getTargetWidth() * 0.5f, y);
    }
    AbstractPowerAttack* attack = VyrAbilityManager::sharedManager()->createPowerAttack(ability);
    if (!attack) return;
    attack->init();
    attack->setAnchorPoint(engine::Point(0.0f, 0.0f));
    attack->setScale(1.0f);
    attack->setPosition(at);
    powerAttack_ = attack;
    attack->gotoAndPlay(1);
    container->addChild(attack);
}

int PlanetEngine::triggerAnimCooldown(int hero) {
    if (hero < GladionNS::TAVO || hero > GladionNS::PEMO) return 0;
    double& frames = framesUntilReady_[static_cast<GladionNS::Gladion>(hero)];
    // The cut is multiplied by 60 to get frames, so 30 takes off 1800: a wait of 2500 becomes 700
    // and one of 1000 becomes 0. It happens before the HUD is looked for, so it counts even
    // without a ring to flash.
    if (frames > 0.0) frames = std::max(0.0, frames - cooldownCut_ * 60.0);
    if (!hud_) return 0;
    // Refreshes the HUD now, so the shorter wait shows together with the flash.
    hud_->updateImmediately();
    engine::Node* ring = hud_->getChildByName(StringUtil::formatString("ring_%d", hero));
    if (!ring || !ring->parent()) return 0;
    QuillanMenuScene* clip = QuillanMenuScene::create();
    clip->useZippedMenu("animCooldown.zip");
    clip->animify("");
    clip->setPosition(hud_->worldToNode(ring->parent()->nodeToWorld(ring->position())));
    if (clip->totalFrames() >= 18) clip->addFrameScript(18, clip, &QuillanMenuScene::removeFromParentAndCleanup, 1, true);
    clip->gotoAndPlay(1);
    hud_->addChild(clip);
    return 0;
}

int PlanetEngine::getFramesUntilAbilityIsReady(GladionNS::Gladion hero) {
    if (VyrCharacterManager::sharedManager()->getCurrentAbilityForGladion(hero) == AbilityNS::NONE) return kReadyNever;
    // The fraction is cut off, so a wait of 0.5 frames already reads as 0 and lets the button
    // through.
    return static_cast<int>(std::clamp(framesUntilReady_[hero], 0.0, kReadyCap));
}

void PlanetEngine::setAbilityReady(GladionNS::Gladion hero, int frames) { framesUntilReady_[hero] = frames; }

void PlanetEngine::onShowPreRun() {
    if (!DebugManager::check(state_ == PlanetEngineStateNS::NORMAL, "the pre-run popup opened outside the normal state")) return;
    setState(PlanetEngineStateNS::WAITING);
    if (!preRunPopupShown_) {
        // This flag also stands for the block taken here: onHidePreRun hands it to
        // releaseClickblock, which clears it. Opening again while it is set takes no second block.
        preRunPopupShown_ = true;
        increaseClickblock();
    }
}

void PlanetEngine::onHidePreRun() {
    releaseClickblock(preRunPopupShown_);
    InAppMessageManager::IAM_BLOCKED = false;
    if (hud_) hud_->updateImmediately();
}

void PlanetEngine::onGladionUpgradeButtonPressed(GladionNS::Gladion hero, engine::Node* button, bool withEffect) {
    VyrUserManager* user = VyrUserManager::sharedManager();
    BigNumber* cost = VyrBalancingManager::sharedManager()->getCostOfUpgradeForGladion(hero);
    if (!cost || !user->getCanAffordCredits(cost)) return;
    // A copy made before the level rises, so the amount charged is the one that was found
    // affordable, whatever the manager does with its own number afterwards.
    engine::RefPtr<BigNumber> price(BigNumber::create(cost));
    VyrGameManager::sharedManager()->incrementGladion(hero);
    user->removeFromTotalCredits(price.get());
    updateUserData();
    GLADION_UPGRADED = true;
    if (button && withEffect && hud_ && button->parent()) {
        if (ParticleSystem* particles = ParticleSystem::create("particle_buy")) {
            particles->setAutoRemoveOnFinish(true);
            particles->setDuration(1.0f / 12.0f);
            // The vertical spread is set equal to the horizontal one, which makes the burst as
            // high as it is wide.
            particles->setPosVar(engine::Point(particles->posVar().x, particles->posVar().x));
            particles->setScaleAllVars(1.3f);
            particles->setPosition(hud_->worldToNode(button->parent()->nodeToWorld(button->position())));
            hud_->addChild(particles);
        }
    }
    // Read after the raise, so subtracting one gives the level from before the purchase.
    const long level = static_cast<long>(VyrCharacterManager::sharedManager()->getLevelForGladion(hero)) - 1;
    playGameSound(SoundTypeNS::UPGRADE3, false, upgradePitchForLevel(level), 0.4f);
}

float PlanetEngine::upgradePitchForLevel(long level) {
    // Units add 0.05 and tens add 0.1, repeating every hundred levels: level 0 gives 0.68, 9 gives
    // 1.13, 10 falls back to 0.78 and 12 gives 0.88. Level 99 would reach 2.03 and is held at 2.
    const float pitch = static_cast<float>(level % 10) * 0.05f + static_cast<float>((level / 10) % 10) * 0.1f + 0.68f;
    return std::min(2.0f, pitch);
}

int PlanetEngine::onPlayLevelUpFlashSound(int) {
    levelUpSoundId_ = playGameSound(SoundTypeNS::HIGH_BIP_SHORT2, true, 1.0f, 1.0f);
    // The sound loops, so it needs this stop after 0.2 seconds. If playGameSound returned 0, the
    // stop finds no id and does nothing.
    runAction(engine::Sequence::create({engine::Delay::create(0.2f), engine::Call::create([this]() { onStopLevelUpFlashSound(0); })}));
    return 0;
}

int PlanetEngine::onStopLevelUpFlashSound(int) {
    if (levelUpSoundId_ > 0) VyrAudioManager::sharedManager()->stopEffect(levelUpSoundId_);
    levelUpSoundId_ = 0;
    return 0;
}

bool PlanetEngine::getShouldShowAddGladionPopup() {
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    if (RESTARTING || !VyrCloudSaveManager::MASTER_CLOUD_ID.empty()) return false;
    if (!VyrUserManager::sharedManager()->isLastDetectedCountryValid()) return false;
    const int count = heroes->getGladionCount();
    if (count > 4 || addGladionPopup_) return false;
    const std::map<int, int> table = VyrBalancingManager::getGladionUnlockStages();
    // Needs an exact match: with an entry of stage 20 and 3 heroes, the popup is due at stage 20
    // with 2 heroes but not at 21. unlockGladionsIfNecessary covers stages that were passed.
    const auto found = table.find(static_cast<int>(VyrGameManager::sharedManager()->getStage()));
    return found != table.end() && count < found->second;
}

void PlanetEngine::doShowAddGladionPopup() {
    hideMenuBarClickblock();
    moveGameBack(true);
    engine::Node* popup = peers().createAddGladionPopup ? peers().createAddGladionPopup() : nullptr;
    if (!popup) return;
    displayPopup(popup);
    // While this is set the beats pause and getShouldShowAddGladionPopup gives no second offer.
    addGladionPopup_ = popup;
    InAppMessageManager::IAM_BLOCKED = false;
}

void PlanetEngine::unlockGladionsIfNecessary() {
    const std::map<int, int> table = VyrBalancingManager::getGladionUnlockStages();
    if (table.empty()) return;
    const std::int64_t stage = VyrGameManager::sharedManager()->getStage();
    int target = 0;
    if (stage >= table.rbegin()->first) {
        target = table.rbegin()->second;
    } else {
        for (const auto& entry : table) {
            // The map runs in rising order, so the last match wins. With entries 5 to 2 heroes and
            // 20 to 3, stage 3 gives 0, stage 12 gives 2 and stage 20 or later gives 3.
            if (entry.first <= stage) target = entry.second;
        }
    }
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    const std::vector<GladionNS::Gladion> order = VyrBalancingManager::getGladionUnlockOrder();
    for (int pass = 0; pass < 5; ++pass) {
        const int count = heroes->getGladionCount();
        if (count >= target || count >= static_cast<int>(order.size())) break;
        // The current count is the index of the next hero, so heroes join strictly in the given
        // order.
        const GladionNS::Gladion hero = order[static_cast<std::size_t>(count)];
        const int levels = VyrBalancingManager::getGladionLevelAtUnlock(count);
        for (int i = 0; i < levels; ++i) VyrGameManager::sharedManager()->incrementGladion(hero);
        BigNumber* bonus = VyrBalancingManager::getGladionUnlockBonus(count);
        if (bonus && bonus->isGreaterThanZero()) VyrUserManager::sharedManager()->addToTotalCredits(bonus, "");
        onGladionAdded(hero);
        // If the raises did not add a hero, another pass would pick the same one and pay the bonus
        // again.
        if (heroes->getGladionCount() <= count) break;
    }
}

void PlanetEngine::onGladionAdded(GladionNS::Gladion hero) {
    heroAdded = true;
    GLADION_UPGRADED = true;
    VyrCharacterManager::sharedManager()->cycleAbilityForGladion(hero);
    // A new hero starts with a wait, not with a ready ability, and a shorter one in debug mode.
    framesUntilReady_[hero] = DebugManager::DEBUG_ENABLED ? 180.0 : 600.0;
}

engine::Point PlanetEngine::getWorldPositionForGladionFloor(GladionNS::Gladion hero) {
    auto found = runners_.find(hero);
    AnimatedMenuScene* clip = found != runners_.end() && found->second ? found->second->getCharacter() : nullptr;
    engine::Sprite* marker = clip ? clip->getSpriteByNameNotNull("floor_marker") : nullptr;
    // Without a runner, clip or marker the result is the origin, which a caller cannot tell from a
    // real position there.
    return marker && marker->parent() ? marker->parent()->nodeToWorld(marker->position()) : engine::Point();
}

engine::Point PlanetEngine::getWorldPositionForGladionCenter(GladionNS::Gladion hero) {
    auto found = runners_.find(hero);
    AnimatedMenuScene* clip = found != runners_.end() && found->second ? found->second->getCharacter() : nullptr;
    engine::Sprite* marker = clip ? clip->getSpriteByNameNotNull("centre_marker") : nullptr;
    return marker && marker->parent() ? marker->parent()->nodeToWorld(marker->position()) : engine::Point();
}
