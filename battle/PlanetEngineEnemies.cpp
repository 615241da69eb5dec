/*
 * Runs the life of an enemy from its choice to its reward, and the area changes that follow. Each
 * step creates an enemy if none is present, updates it, and once it is dead lets finishKill() pay
 * the reward and decide between the next enemy, a boss announcement and the end of the area. The
 * enemy list, bossRequested_ and the stage number together steer that choice. Rewards must be paid
 * while enemy_ is still set, and the stage advances only after the kill has been counted.
 * Transitions and announcements hold the battle back through shared state and clip members.
 */
#include "battle/PlanetEngine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "actors/enemies/AbstractEnemy.h"
#include "actors/heroes/AbstractCharacter.h"
#include "actors/locations/AbstractAnimatedScene.h"
#include "actors/powers/AbstractPowerAttack.h"
#include "actors/transitions/DialogueRequest.h"
#include "actors/transitions/VyrAreaAnnouncement.h"
#include "actors/transitions/VyrBossAnnouncementTransition.h"
#include "actors/transitions/VyrBossFailTransition.h"
#include "actors/transitions/VyrNextLocationTransition.h"
#include "battle/OrbParticle.h"
#include "battle/PlanetEngineParts.h"
#include "battle/VyrEnemyProgress.h"
#include "battle/VyrHud.h"
#include "battle/VyrLevelProgress.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/SineIn.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "foundation/DebugManager.h"
#include "foundation/KFrequencyMachine.h"
#include "foundation/MathUtil.h"
#include "foundation/StringUtil.h"
#include "platform/VyrAudioManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "state/CrateReward.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCrateManager.h"
#include "state/VyrEnemyManager.h"
#include "state/VyrLocationManager.h"

using namespace PlanetEngineParts;

namespace {

constexpr int kBossOrbs = 20;
constexpr int kEnemyOrbs = 10;
// The counter is compared before it grows and the limit itself still waits, so values 0 to 178
// make 179 waiting calls.
constexpr int kEndOfAreaWaitFrames = 178;
// Must equal the number of rows in buildBossPrizeTable(), since the drawn index is checked against
// it.
constexpr int kBossPrizeEntries = 6;

}  // namespace

// Each row pairs a prize text with its weight. The weights add up to 100, so they read as
// percentages. grantBossPrize() takes the texts apart by their prefix, so a prefix changed here
// must be changed there too.
std::vector<std::pair<std::string, int>> PlanetEngine::buildBossPrizeTable(std::int64_t stage, bool mega,
                                                                        BigNumber* bossCredits) {
    engine::RefPtr<BigNumber> planetoids(BigNumber::create(bossCredits));
    planetoids->multiply(2.0f);
    const float factor = mega ? 5.0f : 3.0f;
    // The points are the starting value times the stage raised to a power, times 5 for a mega boss
    // or 3 otherwise, rounded to a whole number.
    const float points = VyrBalancingManager::getStageStartPP() *
                         std::pow(static_cast<float>(stage), VyrBalancingManager::getStagePPMultiplier()) * factor;
    const int prestige = static_cast<int>(MathUtil::round(points));
    return {{"planetoids:" + planetoids->toPrettyString(), 20},
            {"diamonds:" + std::to_string(stage), 40},
            {"prestige:" + std::to_string(prestige), 5},
            {"shards:1", 5},
            {"crate:steel", 20},
            {"crate:boss", 10}};
}

void PlanetEngine::showEnemyProgress() {
    if (VyrEnemyProgress* progress = VyrEnemyProgress::INSTANCE) {
        progress->setVisible(true);
        progress->updateImmediately();
    }
}

// The old enemy is dropped first, so passing null simply leaves the field empty. Bosses and
// ordinary enemies take their death anchor and clip from different parts of the location, and
// without a location neither is set.
void PlanetEngine::setEnemy(AbstractEnemy* enemy) {
    enemy_.reset();
    if (!enemy) return;
    enemy_ = enemy;
    AbstractAnimatedScene* location = locationOf(backgroundLayer_.get());
    if (enemy->isBoss()) {
        if (location) {
            bossDeathContainer_ = location->getBossDeathContainer();
            enemy->setDeathAnchor(location->getBossDeathContainer());
            enemy->setDeathClip(location->getBossDeathAnimation());
        }
        if (VyrEnemyProgress* progress = VyrEnemyProgress::INSTANCE) {
            progress->setCompact(false);
            progress->setVisible(true);
            progress->updateImmediately();
        }
    } else if (location) {
        enemy->setDeathAnchor(location->getEnemyDeathContainer());
        enemy->setDeathClip(location->getEnemyDeathAnimation());
    }
}

// The old layer is detached before the new one is built, and the gladions are added last because
// they go onto the new layer.
void PlanetEngine::pickChoreographedLocation() {
    if (backgroundLayer_) backgroundLayer_->removeFromParentAndCleanup(true);
    backgroundLayer_.reset();
    addBackgroundLayer(VyrLocationManager::sharedManager()->getCurrentLocation());
    addGladionsToBackgroundLayer();
}

void PlanetEngine::cleanupEnemy() {
    if (!enemy_) return;
    // The local reference keeps the enemy alive through die(), while enemy_ is already empty, so
    // code that die() reaches sees no current enemy.
    engine::RefPtr<AbstractEnemy> gone(enemy_.get());
    enemy_.reset();
    gone->die();
}

// Chooses between the waiting list and an enemy made on demand. On a boss stage the last list
// entry is held back until the boss is requested, so ordinary fights can go on without end before
// that.
AbstractEnemy* PlanetEngine::pickChoreographedEnemy() {
    AbstractAnimatedScene* location = locationOf(backgroundLayer_.get());
    const int loc = location ? static_cast<int>(location->getLocationType()) : 1;
    const std::int64_t s = stage();
    VyrEnemyManager* manager = enemies();
    const int left = manager->getChoreographedEnemyCount();
    if (left == 0) {
        if (bossRequested_) return manager->createChoreographedEnemyForLocationByStage(1, loc, s);
        if (getIsBossStage()) {
            updateProgressOrBossButtonDisplay();
            return manager->createChoreographedEnemyForLocationByStage(2, loc, s);
        }
        return manager->createChoreographedEnemyForLocationByStage(1, loc, s);
    }
    // The entry stays in the list here, so the count remains 1 and this case repeats on each call
    // until bossRequested_ is set.
    if (left == 1 && getIsBossStage() && !bossRequested_) {
        updateProgressOrBossButtonDisplay();
        return manager->createChoreographedEnemyForLocationByStage(2, loc, s);
    }
    AbstractEnemy* enemy = manager->removeEnemyFromChoreographedEnemySequence();
    if (bossRequested_) {
        // A requested boss must really be the boss: an entry of another type, or none, is replaced
        // by a new one.
        if (!enemy || enemy->getType() != manager->getBoss()) enemy = manager->createByType(manager->getBoss());
    } else if (left == 1 && !getIsBossStage()) {
        // On a stage without a boss the last entry is the location's mini boss, and it is swapped
        // in if the list holds something else.
        const int miniBoss = VyrEnemyManager::getMiniBossTypeForLocation(loc);
        if (!enemy || enemy->getType() != miniBoss) enemy = manager->createByType(miniBoss);
    }
    return enemy;
}

void PlanetEngine::createNextEnemy() {
    const int n = VyrBalancingManager::getNumEnemiesByStage(static_cast<int>(stage()));
    const int left = enemies()->getChoreographedEnemyCount();
    // Must be computed before the pick, which can shorten the list. With 10 enemies in the stage,
    // 10 left gives index 0 and 1 left gives 9; an empty list stays at 9.
    currentEnemyIndex_ = left == 0 ? n - 1 : n - left;
    setEnemy(pickChoreographedEnemy());
    if (getIsFightingBoss()) {
        // The clock starts just above zero because a negative value means it is not running, as
        // doReward() sets it.
        bossClock_ = 0.0001f;
        framesUntilBossWins_ = framesToBeatBoss_;
        // Damage gathered against the previous enemy is cleared before the 180 damage updates that
        // follow, so those count for this boss.
        clearAccumulatedDamage();
        for (int i = 0; i < 180; ++i) updateGladionDamage();
        showBossNotifier();
        // The old loop has to stop before its id is overwritten, or nothing could stop it later.
        if (bossLoopSoundId_ > 0) stopNonInterruptibleSound(bossLoopSoundId_);
        bossLoopSoundId_ = playNonInterruptibleSound(SoundTypeNS::METAL_RATTLE, true, randomPitch(0.1f), 1.0f);
    }
    labelsDirty_ = true;
    triggerRatePopupIfNecessary();
}

// Pays ahead of finishKill(), which then finds rewardGiven_ set, skips its own payment and clears
// the flag for the next enemy. The argument is unused and the result is always 0.
int PlanetEngine::doRewardNow(int) {
    // A kill is paid once, however many hits land on its last frame.
    if (rewardGiven_) return 0;
    doReward();
    rewardGiven_ = true;
    return 0;
}

// Needs enemy_ to be set, for the amount, for the number of orbs and for the boss check. Ordinary
// enemies are done after their credits; the prize and the reset of the fail count belong to
// bosses.
void PlanetEngine::doReward() {
    if (!enemy_) return;
    engine::RefPtr<BigNumber> credits(BigNumber::create(enemy_->getReward()));
    player()->addToTotalCredits(credits.get(), "");
    createCreditsParticlesForReward(credits.get());
    if (!enemy_->isBoss()) return;
    // Both ends count, so a kill at exactly 5 still earns the achievement. Setting the clock to -1
    // takes it out of the range, so the same fight cannot count twice.
    if (bossClock_ >= 0.0f && bossClock_ <= 5.0f) {
        bossClock_ = -1.0f;
        player()->incAchievementKeyDefeatBossInUnder5Seconds();
    }
    grantBossPrize();
    updateTimescale();
    bossFailCount_ = 0;
}

// The first runs give fixed prizes that depend on the prestige count, the stage and whether the
// boss is mega. What no fixed case covers, such as an ordinary boss after two prestiges, draws
// from the weighted table.
void PlanetEngine::grantBossPrize() {
    const std::int64_t prestiges = VyrBalancingManager::getPrestigeCount();
    const std::int64_t s = stage();
    const bool mega = getIsMega();
    CrateReward reward;
    auto showReward = [this](const CrateReward& shown) {
        if (peers().createBattlePrizePopup) displayPopup(peers().createBattlePrizePopup(shown));
    };
    if (prestiges == 0) {
        if (mega) {
            reward.abilities.push_back(AbilityReward{103, 64});
        } else {
            reward.diamonds = 5;
        }
    } else if (prestiges == 1) {
        // Up to stage 9 of the second run the prize is a steel crate, whose own popup replaces the
        // prize popup.
        if (s <= 9) {
            doShowCratePopup(CrateTypeNS::STEEL, false);
            return;
        }
        if (mega) {
            reward.abilities.push_back(AbilityReward{406, 32});
        } else {
            reward.diamonds = 10;
        }
    } else if (prestiges == 2 && mega) {
        reward.abilities.push_back(AbilityReward{207, 64});
        // These diamonds go straight to the player and are not part of the reward that the popup
        // receives.
        player()->addToTotalDiamonds(5, "tutorial");
    }
    if (!reward.abilities.empty() || reward.diamonds > 0 || reward.prestige > 0 || !reward.credits.empty()) {
        VyrCrateManager* crates = VyrCrateManager::sharedManager();
        // The same sanitised reward is applied and shown, so the popup matches what the player
        // gets.
        const CrateReward sanitised = crates->sanitiseReward(reward, false);
        crates->applyReward(sanitised, "");
        showReward(sanitised);
        return;
    }

    const auto table = buildBossPrizeTable(s, mega, VyrBalancingManager::sharedManager()->getCreditsForEnemy(3));
    KFrequencyMachine machine;
    // The row number serves as the value and the weight as its frequency, so the draw returns an
    // index into the table.
    for (std::size_t i = 0; i < table.size(); ++i) machine.setFrequencyValue(static_cast<int>(i), table[i].second);
    const int index = machine.getRandomIndex();
    if (!DebugManager::check(index >= 0 && index < kBossPrizeEntries, "a boss prize outside the table")) return;
    const std::string prize = table[static_cast<std::size_t>(index)].first;
    // Cuts the prefix off by length without looking at it, so starts() has to confirm the prefix
    // first: "diamonds:12" becomes "12".
    auto rest = [&prize](const char* prefix) { return prize.substr(std::string(prefix).size()); };
    auto starts = [&prize](const char* prefix) { return prize.rfind(prefix, 0) == 0; };
    if (starts("crate:")) {
        doShowCratePopup(static_cast<CrateTypeNS::CrateType>(VyrCrateManager::sharedManager()->getTypeByInternalName(rest("crate:"))),
                         false);
        return;
    }
    if (starts("planetoids:")) {
        BigNumber* amount = BigNumber::create(rest("planetoids:"));
        player()->addToTotalCredits(amount, "");
        reward.credits = amount->toString();
    } else if (starts("diamonds:")) {
        const int n = StringUtil::s2i(rest("diamonds:"));
        player()->addToTotalDiamonds(n, "");
        reward.diamonds = n;
    } else if (starts("prestige:")) {
        const int n = StringUtil::s2i(rest("prestige:"));
        player()->addToTotalPrestigePoints(n, 3);
        reward.prestige = n;
        // Points count as regular until a mega boss has fallen in this run, and for a mega boss
        // itself. With one mega boss beaten, the points of a later ordinary boss go to the
        // overkill statistic.
        const bool regular = stats()->getLongValueForStat(StatTypeNS::MEGA_BOSS_DEFEATED_FOR_RUN) < 1 || mega;
        addBossStatistic(regular ? StatTypeNS::PRESTIGE_POINTS_FROM_BOSSES : StatTypeNS::PRESTIGE_POINTS_FROM_OVERKILL_BOSSES,
                         n);
        // Sent after the statistic has been raised, so the reported total includes this prize.
        VyrEventTrackingManager::sharedManager()->updateIntegerUserAttribute(
            regular ? VyrEventTrackingManager::USER_ATTRIBUTE_BOSS_PRESTIGE_POINTS_EARNED
                    : VyrEventTrackingManager::USER_ATTRIBUTE_OVERKILL_PRESTIGE_POINTS_EARNED,
            stats()->getLongValueForStat(regular ? StatTypeNS::PRESTIGE_POINTS_FROM_BOSSES
                                                 : StatTypeNS::PRESTIGE_POINTS_FROM_OVERKILL_BOSSES),
            false);
    } else if (starts("shards:")) {
        reward = VyrCrateManager::sharedManager()->convertCrateTypeToReward(CrateTypeNS::SHARDS, 0, false, false);
    } else {
        DebugManager::check(false, "an unknown boss prize");
        return;
    }
    showReward(reward);
}

// Adds by reading the stored value and writing back the sum: 7 with an amount of 1 is stored as 8.
void PlanetEngine::addBossStatistic(int stat, std::int64_t amount) {
    const auto id = static_cast<StatTypeNS::StatType>(stat);
    stats()->setCurrentValueForStat(stats()->getLongValueForStat(id) + amount, id);
}

// Splits the amount over orbs that burst out in a ring and have the HUD's planetoid icon as their
// target. It has to run while the dead enemy is still in enemy_, because a boss gives 20 orbs and
// others 10.
void PlanetEngine::createCreditsParticlesForReward(BigNumber* amount) {
    if (!amount) return;
    const int n = getIsFightingBoss() ? kBossOrbs : kEnemyOrbs;
    engine::RefPtr<BigNumber> share(BigNumber::create(amount));
    share->divide(static_cast<float>(n));
    engine::RefPtr<BigNumber> one(BigNumber::create());
    one->setValue(1.0);
    // No orb carries less than 1: an amount of 5 over 10 orbs would be 0.5 each and is raised to
    // 1.
    if (share->isLessThan(one.get())) share->setValue(1.0);
    engine::Node* anchor = getChildByName("orb_target");
    // Orbs go beside the "orb_target" child when there is one, and otherwise directly onto this
    // node.
    engine::Node* holder = anchor && anchor->parent() ? anchor->parent() : this;
    AbstractAnimatedScene* location = locationOf(backgroundLayer_.get());
    engine::Node* container = location ? location->getEnemyContainer() : nullptr;
    const engine::Size window = engine::Director::shared().winSize();
    engine::Point startWorld = container ? container->nodeToWorld(engine::Point()) : engine::Point(window.width / 2, window.height / 2);
    const float top = window.height - VyrHud::TOP_MARGIN;
    // Lifts the start a quarter of the way to the top margin: from 200 with the top at 1000 it
    // moves to 400.
    startWorld.y += (top - startWorld.y) * 0.25f;
    // The middle of the screen stands in as the target when there is no HUD or no icon.
    engine::Point targetWorld(window.width / 2, window.height / 2);
    if (hud_) {
        if (engine::Node* icon = hud_->getChildByName("planetoid_icon")) {
            if (icon->parent()) targetWorld = icon->parent()->nodeToWorld(icon->position());
        }
    }
    // Start and target are both converted into the holder's space, since that is where the orbs'
    // positions are read.
    const engine::Point start = holder->worldToNode(startWorld);
    const engine::Point target = holder->worldToNode(targetWorld);
    // One random angle turns the whole ring, and the orbs then keep equal gaps: 36 degrees for 10
    // orbs, 18 for 20.
    const float first = static_cast<float>(MathUtil::random()) * 2.0f * MathUtil::PI;
    for (int i = 0; i < n; ++i) {
        OrbParticle* orb = OrbParticle::create();
        if (!orb) continue;
        orb->useZippedMenu("floating_orb.zip");
        orb->animify("");
        orb->setPosition(start);
        orb->orb = orb->getChildByName("orb");
        orb->kind = OrbParticle::KIND_MOVES_TO_TARGET;
        orb->looping = true;
        orb->frameDuration = 1.0f / (40.0f + 20.0f * 0.999f * static_cast<float>(MathUtil::random()));
        // A random first frame keeps the orbs from spinning in step. The minimum of 1 covers a
        // clip that reports no frames.
        orb->gotoAndPlay(1 + static_cast<int>(static_cast<float>(MathUtil::random()) * static_cast<float>(std::max(1, orb->totalFrames()))));
        orb->setState(OrbParticleStateNS::Spreading, static_cast<int>(55.0f + 10.0f * static_cast<float>(MathUtil::random())));
        const float angle = first + 2.0f * MathUtil::PI * static_cast<float>(i) / static_cast<float>(n);
        const float v = 7.5f + 2.0f * static_cast<float>(MathUtil::random());
        orb->setVelocity(v * std::sin(angle), v * std::cos(angle));
        orb->setTargetPosition(target);
        orb->setReward(share.get());
        if (anchor) {
            KDisplayObjectUtil::insertAtDepth(orb, anchor);
        } else {
            holder->addChild(orb);
        }
        orbs_.emplace_back(orb);
    }
}

void PlanetEngine::clearAccumulatedDamage() {
    for (auto& runner : runnerList_) {
        if (runner) runner->getAccumulatedDamage(true);
    }
}

// Returns false when finishing a kill has put the battle on hold or started a change of scene,
// which tells the caller to stop this step. Having no enemy is not such a case and returns true.
bool PlanetEngine::updateEnemyStep(float dt) {
    if (!enemy_) {
        // No enemy is created while fforward_ is set or on the first frames.
        if (!fforward_ && frameCount_ > 1) createNextEnemy();
        if (!enemy_) return true;
    }
    AbstractAnimatedScene* location = locationOf(backgroundLayer_.get());
    // The enemy enters the scene only when no announcement or popup covers it; the parent check
    // keeps it from being added twice.
    if (!areaAnnouncement_ && !addGladionPopup_ && !idleEarningsPopup_ && !enemy_->parent() && location &&
        location->getEnemyContainer()) {
        location->getEnemyContainer()->addChild(enemy_.get());
    }
    if (enemy_->isBoss()) updateBossBar();
    // Tested again because updating the boss bar can leave the field without an enemy.
    if (!enemy_) return true;
    if (enemy_->getRemainingHealth()->isLessThanOrEqualToZero()) {
        labelsDirty_ = false;
        // Labels are marked for refresh only at the start of state 3, not on each step while the
        // enemy is dying.
        if (enemy_->getState() == 3 && enemy_->getStateCount() <= 1) labelsDirty_ = true;
        if (enemy_->getState() == 4) {
            if (enemy_->isBoss()) stopLoopSounds();
            if (!finishKill()) return false;
            // With no enemy on the field after the kill the beats wait for the next one.
            if (!enemy_) return true;
        }
    }
    updateBeats();
    // The enemy stands still under an announcement or popup, although the beats above go on.
    if (enemy_ && !areaAnnouncement_ && !addGladionPopup_ && !idleEarningsPopup_) enemy_->update(dt);
    return true;
}

// Called on each step while the dead enemy stays in state 4, so the early returns with true are
// waits that are tried again. False means that a prize, an announcement or the end of the area
// takes over.
bool PlanetEngine::finishKill() {
    const bool listEmpty = enemies()->getChoreographedEnemyCount() == 0;
    if (overlayNode_ && overlayNode_->childCount() > 1) return true;
    // After the last enemy, crates still lying around hold up the end of the area for a limited
    // number of calls. A visible boss button skips this wait.
    if (!crates_.empty() && listEmpty && !(bossButtonMenu_ && bossButtonMenu_->isVisible())) {
        const int before = endOfAreaWait_++;
        if (before <= kEndOfAreaWaitFrames) return true;
    }
    if (hud_ && hud_->getIsBusy() && listEmpty) return true;
    endOfAreaWait_ = 0;
    const bool boss = enemy_->isBoss();
    if (bossFailed_) {
        onBossFailed();
    } else if (boss && getIsMega()) {
        player()->incAchievementKeyBossesBeaten();
    }
    if (!rewardGiven_) {
        // A boss takes two passes. The first pays the prize, enters the waiting state and leaves
        // the enemy in place; the next finds rewardGiven_ set and goes on to the cleanup. Other
        // enemies are paid and removed in one pass.
        if (boss) {
            setState(PlanetEngineStateNS::WAITING);
            doReward();
            rewardGiven_ = true;
            return false;
        }
        doReward();
    }
    rewardGiven_ = false;
    // Must come before onEndArea() advances the stage, because the count depends on which stage
    // the boss was beaten on.
    if (boss) countBossAfterKill();
    cleanupEnemy();
    player()->addXP(VyrBalancingManager::getXPForEnemy());
    player()->incrementJunkCount();
    nextEnemyAfterKill_ = true;

    // A lost boss brings its junk back only after the fail notifier and its transition.
    if (isBossFailNotifierShown()) return true;
    const int left = enemies()->getChoreographedEnemyCount();
    // Only the held-back entry is left and the boss has been requested, so the announcement plays
    // first and the boss is not created here.
    if (getIsBossStage() && left == 1 && bossRequested_) {
        if (VyrBossAnnouncementTransition* clip = VyrBossAnnouncementTransition::create()) {
            clip->gotoAndPlay(1);
            solvaneButtonInRequest_ = true;
            showTransition(clip);
        }
        return false;
    }
    // A clip is still playing, so no enemy is created and the area does not end under it.
    if (transitionClip_) return true;
    // An empty list ends the area, except on a boss stage where the boss has not been requested:
    // there createNextEnemy() goes on supplying enemies.
    if (left == 0 && !(getIsBossStage() && !bossRequested_)) {
        onEndArea();
        return false;
    }
    createNextEnemy();
    return true;
}

// A mega boss raises the run's counter and stops there. Each boss beaten on another stage once
// that counter is at least 1 is an overkill: the first mega kill moves it from 0 to 1, and the
// next boss makes overkillBossCount_ grow by one.
void PlanetEngine::countBossAfterKill() {
    std::int64_t megaBeaten = stats()->getLongValueForStat(StatTypeNS::MEGA_BOSS_DEFEATED_FOR_RUN);
    if (getIsMega()) {
        ++megaBeaten;
        stats()->setCurrentValueForStat(megaBeaten, StatTypeNS::MEGA_BOSS_DEFEATED_FOR_RUN);
    }
    if (megaBeaten < 1 || getIsMega()) return;
    addBossStatistic(StatTypeNS::LIFETIME_OVERKILL_BOSSES, 1);
    ++overkillBossCount_;
    stats()->setHighestValueForStat(overkillBossCount_, StatTypeNS::HIGHEST_OVERKILL_COUNT_FOR_RUN);
    VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager();
    // Both attributes are read back from the statistics, so they have to follow the updates above.
    tracking->updateIntegerUserAttribute(VyrEventTrackingManager::USER_ATTRIBUTE_LIFETIME_OVERKILL_BOSS_AMOUNT,
                                         stats()->getLongValueForStat(StatTypeNS::LIFETIME_OVERKILL_BOSSES), false);
    tracking->updateIntegerUserAttribute(VyrEventTrackingManager::USER_ATTRIBUTE_HIGHEST_OVERKILL_BOSS_AMOUNT,
                                         stats()->getLongValueForStat(StatTypeNS::HIGHEST_OVERKILL_COUNT_FOR_RUN), false);
}

// Closes the finished area and starts the way to the next one, either through the prestige
// announcement or through the location transition.
void PlanetEngine::onEndArea() {
    solvaneButtonHideRequest_ = true;
    bossRequested_ = false;
    currentEnemyIndex_ = 0;
    // The stage moves on first, so the comparison with the Murkhul stage below already looks at
    // the new one.
    advanceStage();
    VyrAudioManager::sharedManager()->unlockAllSources();
    stopLoopSounds();
    removeAllParticles();
    removeAllCrates();
    if (stage() == VyrBalancingManager::getMurkhulStage() && bossButtonRecorded_) {
        doShowPrestige();
    } else {
        AbstractScene::stopMusic();
        AbstractScene::playMusic(MusicTypeNS::THEME_INSTRUMENTAL, true);
        VyrAudioManager::sharedManager()->setBackgroundMusicOffset(10.216f);
        AbstractScene::playSound(SoundTypeNS::WHOOSHUP3, false, 1.0f, 30);
        if (VyrNextLocationTransition* clip = VyrNextLocationTransition::create()) {
            clip->gotoAndPlay(1);
            showTransition(clip);
        }
    }
    if (locationLoopSoundId_ != 0) {
        stopNonInterruptibleSound(locationLoopSoundId_);
        locationLoopSoundId_ = 0;
    }
    // Cleared only here, because the choice above still needs the value from the area that just
    // ended.
    bossButtonRecorded_ = false;
    if (VyrEnemyProgress* progress = VyrEnemyProgress::INSTANCE) {
        progress->updateImmediately();
        progress->setVisible(false);
        // The bar stays compact and hidden until setEnemy() receives a boss and opens it again.
        progress->setCompact(true);
    }
    // The cast drops the fraction, so 95.7 seconds are stored as 95.
    stats()->setCurrentValueForStat(static_cast<std::int64_t>(prestigeRunSeconds_), StatTypeNS::PRESTIGE_RUN_TIME_SECONDS);
}

void PlanetEngine::doShowPrestige() {
    stopLoopSounds();
    AbstractScene::stopMusic();
    // The dialogue scene is created by name alone, so its text and next page are left in these
    // shared fields before it is made.
    DialogueRequest::DIALOGUE = "VyrMurkhulAnnouncement";
    DialogueRequest::NEXT_PAGE = "pop";
    if (engine::Scene* dialogue = createAbstractSceneByName("dialogue")) engine::Director::shared().pushScene(dialogue);
    prestigeShown_ = true;
    // No location transition follows the announcement, so the final-villain area begins when the
    // battle is back: its stage list is built and its prestige button shown.
    swapRequestedOnReturn_ = true;
    AbstractScene::playMusic(MusicTypeNS::DNB, true);
}

// Makes the clip the only running transition. A location clip exchanges the area partway through,
// at its "swap_start" label, while the boss announcement and boss fail clips leave the area as it
// is.
void PlanetEngine::showTransition(QuillanMenuScene* clip) {
    if (!DebugManager::check(clip != nullptr, "a transition without a clip")) return;
    bool swaps = true;
    if (dynamic_cast<VyrBossAnnouncementTransition*>(clip)) {
        bossFailTutorialPending_ = false;
        AbstractScene::stopMusic();
        swaps = false;
    } else if (dynamic_cast<VyrBossFailTransition*>(clip)) {
        AbstractScene::stopMusic();
        swaps = false;
    } else {
        // A location clip needs its swap label after frame 1; a missing or earlier one is reported
        // here.
        DebugManager::check(clip->getFrameByLabel("swap_start") > 1, "a location transition without its swap");
    }
    if (state_ == PlanetEngineStateNS::TRANSITION) {
        DebugManager::check(false, "a transition shown during a transition");
        // The old transition is left through the normal state, so the new one is entered as a
        // fresh state below.
        setState(PlanetEngineStateNS::NORMAL);
    }
    // The previous clip is detached before its reference is replaced, or it would stay on screen
    // with nothing here pointing to it.
    if (transitionClip_) transitionClip_->removeFromParentAndCleanup(true);
    setState(PlanetEngineStateNS::TRANSITION);
    transitionClip_ = clip;
    if (foregroundNode_) foregroundNode_->addChild(clip);
    pauseLoopSounds(true);
    // The boss clips count as swapped, so the stage list (and its boss) is not rebuilt.
    swapped_ = !swaps;
    onShowTransition();
}

// An announcement that is already showing is hidden first, which makes the next test succeed, so
// each call starts with a new clip from frame 1.
void PlanetEngine::showAreaAnnouncement() {
    if (areaAnnouncement_) areaAnnouncement_->setVisible(false);
    if (!areaAnnouncement_ || !areaAnnouncement_->isVisible()) {
        if (areaAnnouncement_) areaAnnouncement_->removeFromParentAndCleanup(true);
        VyrAreaAnnouncement* clip = VyrAreaAnnouncement::createUnscheduled();
        if (clip) {
            clip->gotoAndPlay(1);
            if (foregroundNode_) foregroundNode_->addChild(clip);
            areaAnnouncement_ = clip;
        }
    }
    if (VyrLevelProgress* progress = VyrLevelProgress::INSTANCE) progress->bump();
    // The flag records that this announcement holds a click block, so showing it again does not
    // raise the count a second time.
    if (!clickblockOnAreaAnnouncement_ && clickblockLayer_) {
        clickblockOnAreaAnnouncement_ = true;
        increaseClickblock();
    }
    areaAnnouncementShown_ = true;
}

void PlanetEngine::hideAreaAnnouncement() {
    // Remembered before the reset, so the loop sounds resume only if an announcement was really
    // taken down. The count is read after this block is released, so another block still keeps
    // them paused.
    const bool removed = static_cast<bool>(areaAnnouncement_);
    if (areaAnnouncement_) areaAnnouncement_->removeFromParentAndCleanup(true);
    areaAnnouncement_.reset();
    releaseClickblock(clickblockOnAreaAnnouncement_);
    if (removed && clickblockCount_ == 0) resumeLoopSounds(true);
}

// Advances the clips that lie over the battle and removes those that have ended. Taunts are only
// noted on the way and shown at the end, after the boss notifiers have been handled.
void PlanetEngine::updateScenes() {
    if (powerAttack_ && powerAttack_->isFinished()) {
        // Read before the attack is released, since the manager and the statistic below still need
        // it.
        const AbilityNS::Ability ability = powerAttack_->getAbilityType();
        powerAttack_->removeFromParentAndCleanup(true);
        powerAttack_.reset();
        VyrAbilityManager::sharedManager()->setAbilityActive(ability, false);
        // The usage statistic's id is the ability's number plus 10000, so ability 103 counts under
        // 10103.
        stats()->addToValueForStat(1, static_cast<StatTypeNS::StatType>(10000 + ability));
    }
    if (powerClip_) {
        powerClip_->update(kFrame);
        const bool ended = powerClip_->currentFrame() >= powerClip_->totalFrames();
        // The tap boost clip also goes as soon as the multiplier is back at 1 or below, even in
        // the middle of its animation.
        const bool boostOver = powerClip_->getCurrentZippedMenu() == "animTapBoostTarget.zip" &&
                               VyrAbilityManager::sharedManager()->getActiveTapMultiplier() <= 1.0f;
        if (ended || boostOver) {
            powerClip_->removeFromParentAndCleanup(true);
            powerClip_.reset();
        }
    }
    updateSolvane();
    bool tauntFirst = false, tauntNear = false;
    if (areaAnnouncement_ && areaAnnouncement_->isVisible()) {
        areaAnnouncement_->update(kFrame);
        if (areaAnnouncement_ && areaAnnouncement_->currentFrame() >= areaAnnouncement_->totalFrames()) {
            hideAreaAnnouncement();
            // A mega stage takes precedence. Otherwise the first taunt needs at least one prestige
            // and is shown once, guarded by its flag.
            if (getIsMega()) {
                tauntNear = true;
            } else if (VyrBalancingManager::getPrestigeCount() >= 1 && !firstTauntShown_) {
                firstTauntShown_ = true;
                tauntFirst = true;
            }
        }
    }
    updateBossNotifier();
    // The fail transition waits for the notifier's last frame. The fail count raised here goes
    // back to 0 when a boss is beaten.
    if (bossFailNotifier_ && bossFailNotifier_->currentFrame() >= bossFailNotifier_->totalFrames()) {
        bossFailNotifier_->removeFromParentAndCleanup(true);
        bossFailNotifier_.reset();
        if (VyrBossFailTransition* clip = VyrBossFailTransition::create()) {
            clip->gotoAndPlay(1);
            showTransition(clip);
        }
        solvaneButtonHideRequest_ = true;
        bossFailTutorialPending_ = true;
        ++bossFailCount_;
    }
    if (tauntFirst || tauntNear) doShowMegaBossTaunt(tauntFirst, tauntNear, false);
}

// Lists the enemy on the field first and then the waiting ones. With an empty list the result is
// empty too, even while an enemy is still fighting.
std::vector<int> PlanetEngine::getEnemySequence() {
    std::vector<int> kinds;
    const std::vector<AbstractEnemy*> list = enemies()->getChoreographedEnemySequence();
    if (list.empty()) return kinds;
    if (enemy_) kinds.push_back(enemy_->getType());
    for (AbstractEnemy* enemy : list) {
        if (enemy) kinds.push_back(enemy->getType());
    }
    return kinds;
}

bool PlanetEngine::getIsBossStage() { return VyrBalancingManager::isBossStage(static_cast<long>(stage())); }
bool PlanetEngine::getIsPastBossStage() { return VyrBalancingManager::isPastBossStage(static_cast<long>(stage())); }
// The mega boss belongs to the stage just before the Murkhul stage: if that were 100, this would
// hold on 99 only.
bool PlanetEngine::getIsMega() { return stage() + 1 == VyrBalancingManager::getMurkhulStage(); }
// Holds from the Murkhul stage onwards, or on any stage after the developer shortcut.
bool PlanetEngine::getIsReadyToPrestige() { return stage() >= VyrBalancingManager::getMurkhulStage() || devReadyToPrestige_; }
bool PlanetEngine::getShouldPaff() { return enemy_ && enemy_->getState() == 2; }
bool PlanetEngine::getIsFightingBoss() const { return enemy_ && enemy_->isBoss(); }

void PlanetEngine::damageEnemyToDeath() {
    // The damage is a copy of the remaining health, so lowering the health cannot change the
    // amount while it is being applied.
    if (enemy_) enemy_->doDamage(enemy_->getRemainingHealth()->copy());
}

// Only leaves a request; nothing about the rank up happens within this call.
void PlanetEngine::onRankUp() { rankUpPending_ = true; }

void PlanetEngine::moveGameBack(bool immediately) {
    GAME_IS_DOWN = false;
    engine::Node* holder = parent();
    if (!holder) return;
    holder->stopAllActions();
    if (immediately) {
        holder->setPositionY(0.0f);
    } else {
        holder->runAction(engine::SineIn::create(engine::MoveTo::create(0.2f, engine::Point(holder->positionX(), 0.0f))));
    }
}
