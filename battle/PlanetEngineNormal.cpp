/*
 * Runs one frame of the battle in its normal state and holds the helpers that pick a tutorial,
 * scan quests and drive the special attack clip. updateStateNormal() works in a fixed order:
 * startup and consent checks, requests raised through shared flags, popups and scenes, the fight,
 * then tutorials, saving and the switch to another state. Several steps return early, which drops
 * everything after them for that frame, saving included. The helpers pass results on through
 * members: scanQuests() leaves a slot in completedQuestSlot_, which the closing step turns into a
 * state change.
 */
#include "battle/PlanetEngine.h"

#include "actors/enemies/AbstractEnemy.h"
#include "actors/heroes/AbstractCharacter.h"
#include "battle/PageRequests.h"
#include "battle/PlanetEngineParts.h"
#include "battle/TargetObject.h"
#include "battle/VyrComboMenu.h"
#include "battle/VyrHud.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "foundation/DebugManager.h"
#include "foundation/DeepLinkingUtil.h"
#include "foundation/LanguageManager.h"
#include "foundation/NumberUtil.h"
#include "platform/InAppMessageManager.h"
#include "platform/InAppMessageManagerBridge.h"
#include "platform/VyrCloudSaveManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/timeline/AnimatedMenuScene.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "state/CrateReward.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCrateManager.h"
#include "state/VyrDPSManager.h"
#include "state/VyrGameManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

using namespace PlanetEngineParts;

void PlanetEngine::updateStateNormal(float dt) {
    // Cleared at the start so that the save step near the end reacts to a value set during this
    // frame, not to one left from an earlier frame.
    nextEnemyAfterKill_ = false;
    bool heroChange = false;

    trace("iamOffer");
    // Tested for equality, so the offer gets its chance on one frame count; if the page preference
    // or canShowCurrentPage() says no then, this step does not try again later.
    if (frameCount_ == iamOfferFrame_) {
        InAppMessageManagerBridge* bridge = InAppMessageManagerBridge::sharedManager();
        InAppMessageManager* messages = InAppMessageManager::sharedManager();
        if (messages->displayPreferenceCurrentPage() == bridge->preferenceNow() && messages->canShowCurrentPage()) {
            bridge->showNext();
        }
    }

    trace("touches");
    doUseTouches();
    AbstractScene::update(dt);
    if (hud_) hud_->update(dt);
    if (starterPackFlag_) updateStarterPackUI();

    trace("firstFrame");
    if (frameCount_ == 1) {
        decreaseClickblock();
        // The flag is copied and cleared before use, so the prestige scene is pushed once per
        // prestige even though the flag outlives this object.
        const bool prestiged = DID_PRESTIGE;
        DID_PRESTIGE = false;
        if (prestiged) {
            setLayersVisible(true);
            loopRefreshRequest_ = true;
            loopSoundsPaused_ = true;
            exitKeepsMusic_ = true;
            if (engine::Scene* island = createAbstractSceneByName("sunmere")) {
                engine::Director::shared().pushScene(island);
            }
            justPrestiged_ = true;
        }
    }

    trace("connectionNotice");
    // Starts as true so that the privacy step is not held back once the internet check is done.
    // While the check is still open, it depends on the country code instead.
    bool known = true;
    if (!InternetNoticeRequest::INTERNET_CHECK_DONE) {
        LanguageManager* language = LanguageManager::sharedManager();
        const std::string country = player()->getLastDetectedCountry();
        const bool gdpr = language->isGDPRLocale(country);
        const std::string code = language->getCountryCode();
        const bool undetermined = code == "--";
        // The notice needs no stored country, must be enabled and not yet displayed. It is left
        // out only for a player with a determined code, a GDPR country and the privacy popup
        // already triggered.
        if ((undetermined || !(player()->hasPrivacyPopupTriggered() && gdpr)) &&
            !InternetNoticeRequest::DISPLAYED && InternetNoticeRequest::ENABLED && country.empty()) {
            doShowNoInternetPopup();
        }
        // A code of "--" leaves the check open, so it runs again on the next frame.
        if (!undetermined) InternetNoticeRequest::INTERNET_CHECK_DONE = true;
        // "--" also has two characters, so the length test alone would accept it as a country.
        known = code.size() == 2 && code != "--";
    }

    trace("gdprRegion");
    bool reconsent = false;
    if (!InternetNoticeRequest::ENTER_GDPR_REGION_CHECK_DONE) {
        LanguageManager* language = LanguageManager::sharedManager();
        language->resetCountryCode();
        const std::string code = language->getCountryCode();
        // Consent is asked for again when the player now has a GDPR code and has triggered the
        // privacy popup, but has not seen the privacy settings menu.
        reconsent = language->isGDPRLocale(code) && !player()->hasSeenPrivacySettingsMenu() &&
                    player()->hasPrivacyPopupTriggered();
        InternetNoticeRequest::ENTER_GDPR_REGION_CHECK_DONE = true;
    }

    trace("privacyOrCloud");
    // While the country is unknown the else branch runs, so cloud save prompts can still come up
    // before the privacy popup does.
    if (known && (!player()->hasPrivacyPopupTriggered() || reconsent)) {
        int startFrame = 0;
        if (reconsent) {
            // The earlier choices are withdrawn before the popup is created, so they stay off
            // until something sets them again.
            player()->setPrivacySettingPerformance(false);
            player()->setPrivacySettingTargetedAds(false);
            player()->setGDPROptedIn(false);
            startFrame = 2;
        }
        // The popup factory may be unset or give nothing; the state is then left alone. There is
        // no return after a popup either, so the steps below still run, down to the state test
        // after updateScenes().
        if (engine::Node* popup = peers().createPrivacyPopup ? peers().createPrivacyPopup(startFrame) : nullptr) {
            displayPopup(popup);
            setState(PlanetEngineStateNS::WAITING);
        }
    } else {
        // Both tests together mean once every 60 frames, first at 120: frame 60 fails the lower
        // bound, and 120 is the next multiple.
        if (stateFrameCount_ >= 61 && stateFrameCount_ % 60 == 0) {
            if (!player()->isCloudSaveAccepted()) {
                CloudSavePrompt::WANTS_TO_BE_SHOWN = true;
            } else if (player()->getCloudSaveEnabled() && cloud()->isProbablyNotMaster()) {
                CloudSavePrompt::WANTS_TO_BE_SHOWN = true;
                // A device that is probably not the master stops cloud saving and raises the
                // prompt, so later passes no longer reach the follow-up call until saving is
                // enabled again.
                player()->setCloudSaveEnabled(false);
            } else if (player()->getCloudSaveEnabled()) {
                cloud()->followUpIfNecessary();
            }
        }
        if (CloudSavePrompt::WANTS_TO_BE_SHOWN) {
            doShowCloudSavePopup();
            if (VyrCloudSaveManager::PLEASE_UPLOAD_NOW) {
                // User data is refreshed first so that the save writes current values.
                updateUserData();
                doSave();
            }
        }
    }

    trace("idleEarnings");
    if (DID_BACKGROUND || frameCount_ == 1) {
        // A true result hands the frame over to the waiting state, so nothing further down runs
        // this time.
        if (applyIdleEarnings()) {
            setState(PlanetEngineStateNS::WAITING);
            return;
        }
    }

    trace("firstFrameMarks");
    if (frameCount_ == 1) {
        player()->updateLastSaveTimestamp();
        // Post-prestige mode also covers a game loaded after a prestige but before a first hero
        // was gained: a prestige count of 1 with 0 heroes turns it on without justPrestiged_.
        postPrestigeMode_ = justPrestiged_ ||
                            (VyrBalancingManager::getPrestigeCount() >= 1 && characters()->getGladionCount() < 1);
        justPrestiged_ = false;
    }

    trace("fforward");
    if (fforward_) {
        fforward_->setVisible(true);
        fforward_->update(dt);
        if (fforward_->currentFrame() >= fforward_->totalFrames()) {
            // The clip is detached from the scene before the pointer is reset, because afterwards
            // there is no handle left to detach it with.
            fforward_->removeFromParentAndCleanup(true);
            fforward_.reset();
            FINISHED_ANIMATED_INTRO = true;
            // The paused loops are released only if no click block is active; otherwise both flags
            // stay as they are.
            if (clickblockCount_ < 1) {
                loopRefreshRequest_ = false;
                loopSoundsPaused_ = false;
            }
        }
    }

    trace("areaAnnouncementDue");
    // The announcement may overlap the end of the clip: with 100 total frames it is allowed from
    // frame 95. Once the clip is gone the first test lets it through.
    if (areaAnnouncementDue_ && (!fforward_ || fforward_->currentFrame() > fforward_->totalFrames() - 6)) {
        showAreaAnnouncement();
        areaAnnouncementDue_ = false;
    }

    if (stateFrameCount_ == 3) playGameSound(SoundTypeNS::EXPLOSION_WIND, false, 1.0f, 1.0f);

    trace("moveBack");
    if (shouldMoveBack_) {
        shouldMoveBack_ = false;
        hideMenuBarClickblock();
        moveGameBack(false);
    }

    trace("crates");
    SOLVANE_CHARGES_CHANGED = false;
    // The background advances by the fixed step kFrame, not by dt, so its speed follows the frame
    // count.
    if (backgroundLayer_) backgroundLayer_->update(kFrame);
    updateCrates();

    trace("superAttackCountdown");
    // Zero means no countdown. A value of 3 triggers on the third frame, and the count stands
    // still while an attack is running.
    if (solvaneCountdown_ >= 1 && !solvaneRunning_) {
        --solvaneCountdown_;
        if (solvaneCountdown_ == 0) triggerSolvane();
    }

    trace("requests");
    // The request flags from here on are lowered before their handlers run, so a request raised
    // again by a handler is kept for the next frame instead of being wiped.
    if (CRATE_REWARD_WAITING) {
        CRATE_REWARD_WAITING = false;
        moveGameBack(true);
        if (engine::Scene* reward = createAbstractSceneByName("crateRewardPopup")) {
            engine::Director::shared().pushScene(reward);
        }
    }
    if (heroAdded) {
        heroAdded = false;
        for (auto& runner : runnerList_) {
            if (runner) runner->updateStartDelay();
        }
        labelsDirty_ = true;
        heroChange = true;
    }
    if (CREDITS_CHANGED) {
        CREDITS_CHANGED = false;
        onOrbChange();
    }
    if (GLADION_UPGRADED) {
        GLADION_UPGRADED = false;
        for (GladionNS::Gladion hero : characters()->getGladionSequence()) {
            auto found = runners_.find(hero);
            if (found == runners_.end() || !found->second) continue;
            engine::Node* clip = found->second->getScene();
            // Shows the clip of a hero that has reached level 1; clips are never hidden here.
            if (characters()->getLevelForGladion(hero) >= 1 && clip && !clip->isVisible()) clip->setVisible(true);
        }
        onOrbChange();
        heroChange = true;
    }
    GLADION_DPS_CHANGED = false;
    GLADION_UPDATED = false;
    if (GLADION_ABILITY_UPGRADED) {
        GLADION_ABILITY_UPGRADED = false;
        onOrbChange();
    }
    SHOULD_UPDATE_ABILITY = false;

    trace("popupsAndScenes");
    updatePopups();
    updateScenes();
    // Popups and scenes can move the engine to another state, and the fight below must not advance
    // in that case.
    if (state_ != PlanetEngineStateNS::NORMAL) return;

    trace("targets");
    // A beaten boss loses its remaining targets before updateTargetObjects() runs. The health test
    // relies on enemy_ being set whenever getIsFightingBoss() is true.
    if (getIsFightingBoss() && enemy_->getRemainingHealth()->isLessThanOrEqualToZero()) {
        destroyAllGladionTargets();
        if (solvaneButton_) solvaneButton_->setVisible(false);
    }
    updateTargetObjects();

    trace("superAttackSpecial");
    updateSolvaneSpecial();

    trace("transition");
    if (transitionClip_) {
        DebugManager::check(false, "a transition clip found in the normal state");
        setState(PlanetEngineStateNS::TRANSITION);
        return;
    }

    trace("restartKill");
    // Runs ahead of updateEnemyStep() so that the step sees the kill in the same frame.
    if ((RESTARTING || !VyrCloudSaveManager::MASTER_CLOUD_ID.empty()) && enemy_) enemy_->die();

    trace("enemyStep");
    if (!isBossFailNotifierShown()) {
        // A false result ends the frame. While the boss fail notice is up the enemy stands still,
        // but the heroes, buttons and saving below go on.
        if (!updateEnemyStep(dt)) return;
    }

    trace("heroes");
    updateGladions();
    updateGladionUpgradeTells();
    updatePowerButtonTells();
    updateParticles();
    for (auto it = transientClips_.begin(); it != transientClips_.end();) {
        QuillanMenuScene* clip = it->get();
        if (clip && clip->currentFrame() >= clip->totalFrames()) {
            clip->removeFromParentAndCleanup(true);
            // erase() returns the next valid iterator, so the loop increments only when nothing
            // was removed. Detaching comes first, while the entry still holds the clip.
            it = transientClips_.erase(it);
        } else {
            ++it;
        }
    }

    trace("buttons");
    updateButtons();
    updateAchievements();
    updateGladionDamage();
    updateGladionAbilities();
    updateWhiteout();
    VyrDPSManager::sharedManager()->reduceDPSRate();
    if (shakeStrength_ != 0.0f) updateScreenShake();
    if (comboMenu_) comboMenu_->update(dt);

    trace("areaAnnouncement");
    // With an animated intro the announcement is tied to state frame 52 exactly; without one, any
    // frame that meets the other conditions will do.
    if (!areaAnnouncementShown_ && !postPrestigeMode_ && clickblockCount_ < 1 &&
        (!animatedIntro_ || stateFrameCount_ == 52)) {
        showAreaAnnouncement();
    }

    trace("gameOpen");
    if (!GAME_START && VyrHud::HUD_CURRENT_PAGE == "engine" && DeepLinkingUtil::DEEP_LINK_URL_PATH.empty()) {
        GAME_START = true;
        VyrEventTrackingManager::sharedManager()->trackBrazeEventWithParameters("game_open", {});
    }

    trace("deepLink");
    // A pending link waits until the intro has finished and its clip is gone.
    if (!fforward_ && FINISHED_ANIMATED_INTRO && !DeepLinkingUtil::DEEP_LINK_URL_PATH.empty()) onDeepLinkSet();

    trace("postPrestige");
    if (stateFrameCount_ == 56 && postPrestigeMode_ && VyrCloudSaveManager::MASTER_CLOUD_ID.empty() && !RESTARTING) {
        postPrestigeMode_ = false;
        if (hud_) {
            objectives()->setCurrentValueForStat(0, static_cast<StatTypeNS::StatType>(35));
            objectives()->updateImmediately();
            if (player()->getHasSeenTutorial(602) && !player()->getHasSeenTutorial(603)) {
                const int shards = VyrAbilityManager::sharedManager()->getShards(406);
                if (shards <= 63) {
                    CrateReward reward;
                    // Tops the shards up to 64: a player with 40 is offered 24, and one with 64 or
                    // more skips the block. The reward goes through sanitiseReward() before it is
                    // applied.
                    reward.abilities.push_back(AbilityReward{static_cast<AbilityNS::Ability>(406), 64 - shards});
                    reward = VyrCrateManager::sharedManager()->sanitiseReward(reward, false);
                    VyrCrateManager::sharedManager()->applyReward(reward, "");
                    VyrAbilityManager::sharedManager()->activateAbility(406);
                }
            }
            hud_->showPreRunPopup();
        }
        // Leaves even without a HUD, so no tutorial, quest scan or save happens on this frame.
        return;
    }

    trace("addGladionPopup");
    if (stateFrameCount_ == 1 && !postPrestigeMode_ && addGladionDueFirstFrame_) {
        // The first-frame flag is spent whether or not the popup is shown. If it is,
        // addGladionDue_ is cleared too, so the next block does not show it a second time.
        addGladionDueFirstFrame_ = false;
        if (getShouldShowAddGladionPopup()) {
            doShowAddGladionPopup();
            addGladionDue_ = false;
        }
    }
    if (addGladionDue_ && getShouldShowAddGladionPopup()) {
        doShowAddGladionPopup();
        addGladionDue_ = false;
    }

    trace("tutorial");
    // Called before the click block and intro are tested, because the call also starts the idle
    // clock and tracks boss failures, not just picks an id.
    const int tutorial = chooseTutorial();
    if (tutorial != 0 && clickblockCount_ < 1 && !fforward_ && !IAM_ON_SCREEN) {
        doShowTutorialPopup(tutorial);
        if (whiteout_) {
            whiteout_->stopAllActions();
            whiteout_->setVisible(false);
        }
        whiteoutFrame_ = 0;
    }

    trace("questScan");
    // Comes before the state switch so that a quest found now can be announced in the same frame.
    scanQuests();

    trace("save");
    updateTimescale();
    updateUserData();
    // Desperate saves are spaced by at least 181 frames: after one at frame 1000 the next can come
    // at 1181. Between them, a kill or hero change still saves through the other branch.
    if (cloud()->isDesperate() && frameCount_ - desperateSaveFrame_ >= 181 && cloud()->getCanWeSave()) {
        desperateSaveFrame_ = frameCount_;
        doSave();
    } else if (nextEnemyAfterKill_ || heroChange) {
        doSave();
    }

    trace("displaySwitch");
    if (state_ == PlanetEngineStateNS::NORMAL && !(hud_ && hud_->getIsBusy()) && !isBossFailNotifierShown() &&
        stateFrameCount_ > 60 && !solvaneRunning_ && !getIsFightingBoss() && !clickblockOnAreaAnnouncement_) {
        // Rank-up goes first. completedQuestSlot_ is left untouched by it, so the quest notice can
        // follow on a later normal frame.
        if (rankUpPending_) {
            rankUpPending_ = false;
            setState(PlanetEngineStateNS::RANK_UP);
        } else if (completedQuestSlot_ != 0) {
            setState(PlanetEngineStateNS::QUEST_NOTIFICATION);
        }
    }
}

// Returns the id of the tutorial to show, or 0 for none. Within each chain the first match wins,
// so the order of the branches is their priority. It does not mark a tutorial as seen; it only
// reads that, so an id can be returned on successive frames until it is recorded elsewhere.
int PlanetEngine::chooseTutorial() {
    VyrUserManager* user = player();
    auto shown = [user](int id) { return user->getHasSeenTutorial(id); };
    const std::int64_t s = stage();
    const int pos = VyrGameManager::sharedManager()->getPositionInStage();
    const int n = VyrBalancingManager::getNumEnemiesByStage(static_cast<int>(s));
    const bool idle = enemy_ && enemy_->getState() == 2;
    const bool bossButton = bossButtonMenu_ && bossButtonMenu_->isVisible();
    const bool prestigeButton = prestigeButton_ && prestigeButton_->isVisible();
    const bool recorded = bossButtonRecorded_;
    const std::int64_t now = NumberUtil::getCurrentTime();
    // -1 means the enemy has not yet been idle. The time is stored once, so elapsed keeps growing
    // when the enemy leaves that state: first idle at 1000 and now 1005 gives 5, enough for
    // tutorial 101.
    if (firstIdleTime == -1 && idle) firstIdleTime = now;
    const std::int64_t elapsed = firstIdleTime == -1 ? 0 : now - firstIdleTime;
    const bool bossStage = getIsBossStage();
    const std::int64_t prestiges = VyrBalancingManager::getPrestigeCount();
    // Kept as a lambda so that the cost is looked up only after the cheaper tests of a branch have
    // passed.
    auto firstUpgradeAffordable = [user] {
        return user->getCanAffordCredits(balancing()->getCostOfUpgradeForGladion(GladionNS::TAVO));
    };

    int chosen = 0;
    // Tutorials build on each other here: 102 needs 101, 104 and 150 need 103, and 301 needs 201.
    // Since 104 is tested before 150, it wins when both apply.
    if (prestiges == 0) {
        if (s <= 1 && !shown(101) && elapsed >= 5 && !recorded) chosen = 101;
        else if (s <= 1 && shown(101) && !shown(102) && pos >= 2 && !recorded && idle) chosen = 102;
        else if (!shown(103) && elapsed >= 16 && !recorded && firstUpgradeAffordable()) chosen = 103;
        else if (shown(103) && !shown(104) && s >= 7 && characters()->getLevelForGladion(GladionNS::TAVO) <= 7 &&
                 firstUpgradeAffordable() && idle) chosen = 104;
        else if (shown(103) && !shown(150)) chosen = 150;
        else if (s >= 2 && !shown(151) && pos >= n && !recorded && idle) chosen = 151;
        else if (!shown(201) && bossStage && bossButton) chosen = 201;
        else if (shown(201) && !shown(301) && bossStage && bossButton) chosen = 301;
        else if (!shown(307) && prestigeButton && getIsReadyToPrestige()) chosen = 307;
    } else if (prestiges == 1) {
        if (!shown(711) && getIsPastBossStage() && idle && !user->getCrates().empty() && popupStack_.empty()) {
            chosen = 711;
        } else if (!shown(903) && prestigeButton && getIsReadyToPrestige()) {
            chosen = 903;
        } else if (!shown(801) && s >= 8 && idle) {
            // The button has to be usable before the tutorial comes up, so it is enabled as part
            // of choosing 801.
            if (hud_) hud_->setButtonEnabledByName("recycle_btn", true);
            chosen = 801;
        }
    } else if (prestiges == 2) {
        // Opens the powers page as a side effect and leaves chosen at 0, so no popup is requested
        // by this line.
        if (shown(1001) && !shown(1002) && hud_) hud_->onPowersButtonPressed();
        if (shown(1004) && !shown(1005)) chosen = 1005;
    }
    // A fallback for a pending boss failure: it waits for an idle enemy and gives way to any
    // tutorial chosen above.
    if (chosen == 0 && !shown(107) && bossFailTutorialPending_ && idle) {
        bossFailTutorialPending_ = false;
        bossFailCount_ = 0;
        chosen = 107;
    }
    // On exactly the third failure 107 replaces whatever was chosen, without waiting for idle or
    // asking whether it was shown. The block above clears the pending flag, so both cannot fire in
    // one call.
    if (bossFailTutorialPending_ && bossFailCount_ == 3) {
        bossFailTutorialPending_ = false;
        chosen = 107;
    }
    return chosen;
}

void PlanetEngine::scanQuests() {
    // Scans once every 60 frames, first at 183, since 183 % 60 is 3; after that at 243, 303 and so
    // on.
    if (stateFrameCount_ < 181 || stateFrameCount_ % 60 != 3) return;
    if (clickblockCount_ >= 1 || (hud_ && hud_->getIsBusy()) || powerAttack_ || !gladionTargets_.empty() ||
        solvaneRunning_ || getIsFightingBoss() || fforward_ || DebugManager::DEBUG_SKIP_INTRO > 1) {
        return;
    }
    // Slots count from 1, which leaves 0 free to mean that no quest is waiting.
    for (int slot = 1; slot <= VyrObjectivesManager::SLOTS; ++slot) {
        if (objectives()->getState(slot) != 1) continue;
        const std::string uid = std::to_string(objectives()->getUID(slot));
        // Remembered by quest id and not by slot, so a new quest placed in the same slot can still
        // be announced. Only the presence of the key matters here, not its value.
        if (announcedQuests_.count(uid) != 0) continue;
        completedQuestSlot_ = slot;
        announcedQuests_[uid] = 2;
        // One quest per scan; another completed one waits for a later scan.
        return;
    }
}

// Steps the special attack by the labels of its clip: play up to "wait", hold there for the
// target's outcome, then play the hit or miss ending and clean up.
void PlanetEngine::updateSolvaneSpecial() {
    QuillanMenuScene* special = solvaneSpecial_.get();
    if (!special) return;
    TargetObject* target = solvaneSpecialTarget_.get();
    const int frame = special->currentFrame();
    const int wait = special->getFrameByLabel("wait");
    const int safeOut = special->getFrameByLabel("safe_out");
    const int out = special->getFrameByLabel("out");
    const int success = special->getFrameByLabel("out_success");
    const int successEnd = special->getFrameByLabel("out_success_end");
    const int outEnd = special->getFrameByLabel("out_end");
    if (special->isPlaying() && target && !target->isHit() && !target->isMissed()) {
        if (frame == wait) {
            // The clip stays stopped until the target is hit or missed. The release below also
            // needs the held frame to lie from "safe_out" up to, but not including, "out".
            special->stop();
            target->setVisible(true);
            // A zero time step refreshes the target without moving its time on.
            target->update(0.0f);
        }
    } else if (!special->isPlaying() && target && frame >= safeOut && frame < out) {
        if (target->isHit()) {
            special->gotoAndPlay("out_success");
            if (solvaneSpecialHolder_ && solvaneSpecialHolder_->parent()) {
                // Taken once at the moment of the hit, in world coordinates, as the fixed start of
                // the flight to the enemy.
                solvaneSpecialStart_ = solvaneSpecialHolder_->parent()->nodeToWorld(solvaneSpecialHolder_->position());
            }
        } else if (target->isMissed()) {
            special->gotoAndPlay("out");
        }
    }
    // Requiring successEnd to be above success skips missing labels and keeps the division below
    // from dividing by zero.
    if (solvaneSpecialHolder_ && success >= 0 && successEnd > success && frame >= success && frame <= successEnd) {
        const float progress = static_cast<float>(frame - success) / static_cast<float>(successEnd - success);
        // Cubing gives a slow start and a fast finish: with success at 40 and its end at 60, frame
        // 50 has progress 0.5 but only 0.125 of the way covered.
        const float eased = progress * progress * progress;
        // Read again on each frame, so the flight follows an enemy that moves.
        const engine::Point goal = getWorldPositionForEnemyAttackTarget(engine::Point());
        const engine::Point world(solvaneSpecialStart_.x + (goal.x - solvaneSpecialStart_.x) * eased,
                                  solvaneSpecialStart_.y + (goal.y - solvaneSpecialStart_.y) * eased);
        if (engine::Node* holderParent = solvaneSpecialHolder_->parent()) {
            // The path is worked out in world space, while a node's position is relative to its
            // parent, hence the conversion.
            solvaneSpecialHolder_->setPosition(holderParent->worldToNode(world));
        }
    }
    // A missing label must not match, so each end frame is checked for being non-negative. Running
    // past the last frame is the way out for a clip without these labels. Removal stays last
    // because the pointers taken above are not used after it.
    if ((outEnd >= 0 && frame == outEnd) || (successEnd >= 0 && frame == successEnd) || frame > special->totalFrames()) {
        removeSolvaneSpecial();
    }
}
