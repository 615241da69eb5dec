/*
 * Turns the seconds since the last save into a damage budget, spends it on the current enemy or on
 * whole stages, and leaves credits and kills as a pending reward. applyIdleEarnings runs the
 * catch-up, then either books the reward through applyReward or hands it to the idle earnings
 * popup. The catch-up measures from lastUpdateTime_, so that field has to hold the save time
 * before it starts. Between the steps the result lives in pendingRewardCredits_ and
 * pendingRewardKills_, which are cleared once it is booked or handed over.
 */
#include "battle/PlanetEngine.h"

#include <algorithm>
#include <cmath>

#include "actors/enemies/AbstractEnemy.h"
#include "actors/powers/AbstractPowerAttack.h"
#include "battle/PageRequests.h"
#include "battle/PlanetEngineParts.h"
#include "battle/VyrEnemyProgress.h"
#include "battle/VyrHud.h"
#include "battle/VyrLevelProgress.h"
#include "engine/base/Log.h"
#include "engine/text/BitmapFontLabel.h"
#include "foundation/DebugManager.h"
#include "foundation/NumberUtil.h"
#include "scenes/timeline/AnimatedMenuScene.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrBalancingManager.h"

using namespace PlanetEngineParts;

// Returns true only when the reward went to the popup; false means it was booked here or there is
// no hero. DID_BACKGROUND is cleared first because the catch-up stops early while it is set.
bool PlanetEngine::applyIdleEarnings() {
    DID_BACKGROUND = false;
    if (characters()->getGladionCount() < 1) return false;
    const std::int64_t lastSave = player()->getLastSaveTimestamp();
    std::int64_t away = 0;
    if (lastSave >= 1) {
        lastUpdateTime_ = lastSave;
        away = NumberUtil::getCurrentTime() - lastSave;
    }
    if (enemy_) {
        whatHappenedWhileWeWereJerkingAbout(false);
    } else {
        // The catch-up pays nothing without an enemy, so one is put up for its duration and
        // cleaned away afterwards.
        setEnemy(pickChoreographedEnemy());
        whatHappenedWhileWeWereJerkingAbout(false);
        cleanupEnemy();
    }
    // The catch-up's result, for whoever checks the payment from outside.
    engine::log(engine::LogPriority::Info, "idle earnings: %s credits and %d kills for %lld s away",
                pendingRewardCredits_.empty() ? "0" : pendingRewardCredits_.c_str(), pendingRewardKills_,
                static_cast<long long>(away));
    // The popup needs a catch-up that set caughtUp_ and at least 60 seconds away. After 59
    // seconds, or after a hit on a single enemy, the reward is booked without a popup.
    if (DebugManager::DEBUG_SKIP_INTRO >= 2 || !caughtUp_ || away < 60) {
        applyReward();
        return false;
    }
    if (!fforward_) createFForward();
    IdleEarningsRequest::REWARD.credits = pendingRewardCredits_;
    IdleEarningsRequest::REWARD.junk = pendingRewardKills_;
    // REWARD now carries the amounts; clearing the pending copy keeps a later applyReward from
    // booking them again.
    pendingRewardCredits_.clear();
    pendingRewardKills_ = 0;
    doShowIdleEarnings();
    return true;
}

// Seconds needed to wear down the health, never below 1: 500 health at 200 per second gives 2.5,
// 50 health gives 1 instead of 0.25. A missing or zero damage rate also gives 1, which avoids the
// division. The ratio is a copy because divide changes its object.
double PlanetEngine::calcTimeToKill(BigNumber* health, BigNumber* damagePerSecond) {
    if (!health || !damagePerSecond || !damagePerSecond->isGreaterThanZero()) return 1.0;
    BigNumber* ratio = health->copy();
    ratio->divide(damagePerSecond);
    return std::max(1.0, ratio->getApproximateValue());
}

// Sorts the absence into one of four cases: no damage, a boss button waiting, a hit on the current
// enemy, or simulated stages. The early returns leave the pending reward and lastUpdateTime_ as
// they were.
void PlanetEngine::whatHappenedWhileWeWereJerkingAbout(bool) {
    caughtUp_ = false;
    const std::int64_t now = NumberUtil::getCurrentTime();
    const std::int64_t away = now - lastUpdateTime_;

    // Cooldowns count frames at 60 per second: 600 frames with 4 seconds away leave 360, with 15
    // seconds away 0. This uses the full absence, before the cap on d, and happens even if the
    // checks below find nothing to pay.
    if (away >= 2 && frameCount_ >= 61) {
        for (int id = 1; id <= 5; ++id) {
            double& frames = framesUntilReady_[static_cast<GladionNS::Gladion>(id)];
            if (frames <= 0.0) continue;
            frames = frames / 60.0 < static_cast<double>(away) ? 0.0 : frames - static_cast<double>(away) * 60.0;
        }
    }
    // A clock set back, a save from the future, no time base or no hero: nothing happened.
    if (away < 1 || lastUpdateTime_ < 1 || DID_BACKGROUND || characters()->getGladionCount() < 1) return;

    const std::int64_t d = std::min<std::int64_t>(away, VyrBalancingManager::getMaxTimeAway(true));
    // multiply works in place, so the budget is a copy and dps stays a per-second value for the
    // kill times.
    BigNumber* dps = balancing()->getTotalActiveDPS()->copy();
    BigNumber* budget = dps->copy();
    budget->multiply(static_cast<float>(d));
    BigNumber* enemyHealth = enemy_ ? enemy_->getRemainingHealth()->copy() : BigNumber::create();
    // Health of the current enemy plus the queued ones up for simulation. Queued bosses are left
    // out because simulateStages stops in front of them.
    BigNumber* stageHealth = enemyHealth->copy();
    for (AbstractEnemy* queued : enemies()->getChoreographedEnemySequence()) {
        if (queued && !queued->isBoss()) stageHealth->add(queued->getRemainingHealth());
    }
    // This reward stands for the cases that simulate nothing; simulateStages replaces it.
    std::string rewardText = balancing()->getCreditsForIdleEarnings();
    int kills = 0;
    if (!enemy_) return;

    bool flag = false;
    bool closeOnly = false;
    if (budget->isLessThanOrEqualToZero()) {
        closeOnly = true;
    } else if (bossButtonMenu_ && bossButtonMenu_->isVisible()) {
        cleanupEnemy();
        flag = true;
    } else if (budget->isLessThanOrEqualTo(enemyHealth) || enemy_->isBoss()) {
        // Runs 120 frames, two seconds, of the enemy's own updates before the hit. An action still
        // running after that is cut off and the scale set back to 1, so the enemy isn't left at a
        // size from the middle of it.
        for (int step = 0; step < 120; ++step) enemy_->update(kFrame);
        if (enemy_->runningActionCount() > 0) {
            enemy_->stopAllActions();
            enemy_->setScale(1.0f);
        }
        BigNumber* damage = budget;
        // The boss timer limits the damage. With 1800 frames left, 10 seconds away take off 600
        // and the full budget hits; 60 seconds away exceed the timer, so only 30 seconds of damage
        // count. If the boss survives that, one frame stays on the timer.
        if (enemy_->isBoss() && !solvaneRunning_) {
            const std::int64_t frames = d * 60;
            if (frames < framesUntilBossWins_) {
                framesUntilBossWins_ -= static_cast<std::int32_t>(frames);
            } else {
                damage = dps->copy();
                damage->multiply(static_cast<float>(framesUntilBossWins_) / 60.0f);
                if (damage->isLessThan(enemyHealth)) framesUntilBossWins_ = 1;
            }
        }
        enemy_->doDamage(damage);
        if (VyrEnemyProgress::INSTANCE) VyrEnemyProgress::INSTANCE->updateImmediately();
        flag = false;
    } else {
        rewardText = simulateStages(budget, dps, stageHealth, d, kills);
        flag = true;
    }

    if (!closeOnly) {
        caughtUp_ = flag;
        // Labels are collected first because removing a child changes the list being walked.
        std::vector<engine::Node*> labels;
        for (const auto& child : children()) {
            if (dynamic_cast<engine::BitmapFontLabel*>(child.get())) labels.push_back(child.get());
        }
        for (engine::Node* label : labels) label->removeFromParentAndCleanup(true);
        removeAllParticles();
    }

    if (questDropDown_) {
        releaseQuestDropDown();
        updatePopups();
    }
    if (clickblockCount_ >= 1) decreaseClickblock();
    refreshAfterClickblock();
    setState(PlanetEngineStateNS::NORMAL);
    // Moving the time base to now keeps the same seconds from being counted by the next catch-up.
    lastUpdateTime_ = now;
    pendingRewardCredits_ = rewardText;
    pendingRewardKills_ = kills;
}

// Plays whole stages against the budget and returns the credits as text, adding to kills. budget
// and stageHealth are changed in place.
std::string PlanetEngine::simulateStages(BigNumber* budget, BigNumber* dps, BigNumber* stageHealth, std::int64_t d,
                                         int& kills) {
    BigNumber* credits = BigNumber::create();
    double timeSpent = 0.0;
    int areas = 0;
    const bool maySkip = getCanFForward();
    const double mark = static_cast<double>(VyrBalancingManager::getMaxTimeAway(false));
    auto defeat = [&](BigNumber* health, int type) {
        // The time is added before the factor is chosen, so a kill that crosses the mark is paid
        // at the later rate.
        timeSpent += calcTimeToKill(health, dps);
        BigNumber* earned = balancing()->getCreditsForEnemy(type)->copy();
        earned->multiply(VyrBalancingManager::getIdleEarningsMultiplier(timeSpent > mark));
        credits->add(earned);
        ++kills;
    };
    auto typeOf = [](AbstractEnemy* enemy) {
        const int type = static_cast<int>(enemy->getEnemyType());
        return type >= 1 ? type : 1;
    };

    bool leftAtBossStage = false;
    for (;;) {
        if (budget->isLessThan(stageHealth)) break;
        // A stage is charged in one sum, and the defeats below only count time, credits and kills:
        // a budget of 1000 against 300 health goes on with 700.
        budget->subtract(stageHealth);
        if (enemy_ && !enemy_->isBoss()) {
            defeat(enemy_->getRemainingHealth(), typeOf(enemy_.get()));
            cleanupEnemy();
        }
        const std::size_t held = enemies()->getChoreographedEnemyCount();
        for (std::size_t i = 0; i < held; ++i) {
            std::vector<AbstractEnemy*> list = enemies()->getChoreographedEnemySequence();
            if (list.empty() || !list.front() || list.front()->isBoss()) break;
            defeat(list.front()->getRemainingHealth(), typeOf(list.front()));
            enemies()->removeEnemyFromChoreographedEnemySequence();
        }
        // The cleared stage is not left when it is a boss stage or skipping is not allowed.
        // leftAtBossStage also blocks the partial stage below.
        if (getIsBossStage() || !maySkip) {
            leftAtBossStage = getIsBossStage();
            break;
        }
        if (powerAttack_) {
            const int power = static_cast<int>(powerAttack_->getAbilityType());
            powerAttack_->removeFromParentAndCleanup(true);
            powerAttack_.reset();
            powerButtonRefresh_ = true;
            VyrAbilityManager::sharedManager()->setAbilityActive(power, false);
            objectives()->addToValueForStat(1, static_cast<StatTypeNS::StatType>(10000 + power));
        }
        // The stage moves on before the new sequence is generated, and stageHealth is then rebuilt
        // from that sequence alone, since enemy_ has been cleaned up.
        advanceStage();
        removeAllParticles();
        removeAllCrates();
        shakeStrength_ = 0.0f;
        enemies()->generateChoreographedEnemySequence();
        stageHealth->setValue(0.0);
        for (AbstractEnemy* queued : enemies()->getChoreographedEnemySequence()) {
            if (queued && !queued->isBoss()) stageHealth->add(queued->getRemainingHealth());
        }
        ++areas;
        // At most 16 areas are passed in one catch-up; budget still left can go into the left-over
        // kills.
        if (areas >= 16) break;
    }

    if (areas >= 1) {
        pickChoreographedLocation();
        unlockGladionsIfNecessary();
        // The reward's write that follows stamps the time as paid: it must carry the area reached.
        updateUserData();
    }
    // The budget covers only part of this stage. Enemies fall while it is above zero, and the one
    // that uses it up still counts: 250 against a queue of three with 100 health each defeats all
    // three.
    if (budget->isGreaterThanZero() && budget->isLessThanOrEqualTo(stageHealth) && !leftAtBossStage) {
        if (enemy_ && !enemy_->isBoss()) budget->subtract(enemy_->getRemainingHealth());
        const std::size_t held = enemies()->getChoreographedEnemyCount();
        for (std::size_t i = 0; i < held && budget->isGreaterThanZero(); ++i) {
            std::vector<AbstractEnemy*> list = enemies()->getChoreographedEnemySequence();
            if (list.empty() || !list.front() || list.front()->isBoss()) break;
            budget->subtract(list.front()->getRemainingHealth());
            defeat(list.front()->getRemainingHealth(), typeOf(list.front()));
            enemies()->removeEnemyFromChoreographedEnemySequence();
        }
        if (enemy_ && !enemy_->isBoss()) {
            defeat(enemy_->getRemainingHealth(), typeOf(enemy_.get()));
            cleanupEnemy();
        }
    }
    const double r = static_cast<double>(d) - timeSpent;
    if (budget->isGreaterThanZero() && r > 0.0) {
        // The remaining seconds are filled with kills of one reference enemy. With 100 seconds
        // left and 2.5 per kill, k is 40.
        const double perKill = calcTimeToKill(balancing()->calculateHealthForEnemy(static_cast<EnemyNS::Enemy>(102)), dps);
        const double k = std::min(1000000000.0, std::floor(r / perKill));
        if (k >= 1.0) {
            // The left-over kills carry the idle factor of their side of the 12-hour mark.
            const double before = std::min(1.0, std::max(0.0, mark - timeSpent) / r);
            BigNumber* earned = balancing()->getCreditsForEnemy(1)->copy();
            earned->multiply(static_cast<float>(k));
            // With the mark at 43200, 40000 seconds spent and 6400 left, before is 3200 / 6400 =
            // 0.5, so half the credits take each factor.
            BigNumber* early = earned->copy();
            early->multiply(static_cast<float>(before) * VyrBalancingManager::getIdleEarningsMultiplier(false));
            BigNumber* late = earned->copy();
            late->multiply(static_cast<float>(1.0 - before) * VyrBalancingManager::getIdleEarningsMultiplier(true));
            credits->add(early);
            credits->add(late);
            // Limits the addition so that the int cannot overflow.
            kills += static_cast<int>(std::min(k, 2147483647.0 - kills));
        }
    }
    const float passive = VyrAbilityManager::sharedManager()->getPassiveCreditsMultiplier();
    if (passive > 1.0f) credits->multiply(passive);
    if (VyrEnemyProgress::INSTANCE) VyrEnemyProgress::INSTANCE->updateImmediately();
    if (VyrLevelProgress::INSTANCE) VyrLevelProgress::INSTANCE->updateImmediately();
    if (hud_) hud_->updateImmediately();
    if (areas >= 1) {
        if (AnimatedMenuScene* clip = createFForward()) clip->gotoAndPlay(areas == 1 ? 65 : 28);
        areaAnnouncementDue_ = true;
    }
    return credits->toString();
}

// Books the pending reward and empties it. Without a hero the reward is dropped, and the save time
// is stamped only when credits above zero were added.
void PlanetEngine::applyReward() {
    if (characters()->getGladionCount() < 1) {
        pendingRewardCredits_.clear();
        pendingRewardKills_ = 0;
        return;
    }
    if (!pendingRewardCredits_.empty()) {
        BigNumber* credits = BigNumber::create(pendingRewardCredits_);
        if (credits && credits->isGreaterThanZero()) {
            player()->addToTotalCredits(credits, "");
            player()->updateLastSaveTimestamp();
        }
    }
    if (pendingRewardKills_ >= 1) {
        // One booking counts at most 1024 kills, for the junk and the statistic alike.
        const int n = std::min(pendingRewardKills_, 1024);
        for (int i = 0; i < n; ++i) player()->incrementJunkCount();
        objectives()->addToValueForStat(n, StatTypeNS::ENEMIES_DEFEATED);
    }
    player()->flushIfNecessary();
    VyrHud::INVALIDATE = true;
    pendingRewardCredits_.clear();
    pendingRewardKills_ = 0;
}

// Replaces a popup that is still held. The local reference keeps the old one alive while
// onPopupClosed takes it off the stack and the cleanup runs.
void PlanetEngine::doShowIdleEarnings() {
    if (idleEarningsPopup_) {
        engine::RefPtr<engine::Node> old = idleEarningsPopup_;
        onPopupClosed(old.get());
        old->unscheduleAll();
        old->removeFromParentAndCleanup(true);
        idleEarningsPopup_.reset();
    }
    if (!peers().createIdleEarningsPopup) return;
    engine::Node* popup = peers().createIdleEarningsPopup(!fforward_);
    if (!popup) return;
    displayPopup(popup);
    idleEarningsPopup_ = popup;
}
