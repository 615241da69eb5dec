/*
 * Keeps the popups over the battle in a stack with the last one on view, and moves the crates and
 * orbs that fly across the page. displayPopup adds an entry and raises the click block by one;
 * onPopupClosed takes entries out and lowers it by one for each, so the two must stay paired. The
 * doShow methods get their popups from the peers() factories and pass them to displayPopup. A
 * click block above zero in turn holds back the rate popup, the starter pack and normal crate
 * drops.
 */
#include "battle/PlanetEngine.h"

#include <algorithm>

#include "battle/CrateParticle.h"
#include "battle/OrbParticle.h"
#include "battle/PageRequests.h"
#include "battle/PlanetEngineParts.h"
#include "battle/VyrComboMenu.h"
#include "battle/VyrEnemyProgress.h"
#include "battle/VyrHud.h"
#include "battle/VyrMegaBossTaunt.h"
#include "battle/VyrPopupManager.h"
#include "engine/core/Layer.h"
#include "engine/render/Sprite.h"
#include "engine/text/BitmapFontLabel.h"
#include "foundation/DebugManager.h"
#include "foundation/MathUtil.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "platform/VyrCloudSaveManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCrateManager.h"

namespace {

// A held popup counts as open only while it is attached; the reference can outlast that.
bool hasParent(const engine::RefPtr<engine::Node>& node) { return node && node->parent(); }

}  // namespace

using namespace PlanetEngineParts;

// Puts a popup on top of the stack. Null is ignored, so callers can pass a factory's result
// straight in.
void PlanetEngine::displayPopup(engine::Node* popup) {
    if (!popup) return;
    popupStack_.push_back(popup);
    increaseClickblock();
    if (auto* layer = dynamic_cast<engine::Layer*>(popup)) layer->setKeypadEnabled(false);
    if (overlayNode_ && popup->parent() != overlayNode_.get()) {
        // Detached without cleanup because the popup goes on living under the overlay. The stack
        // entry made above keeps it alive between the two parents.
        if (popup->parent()) popup->removeFromParentAndCleanup(false);
        overlayNode_->addChild(popup);
    }
    updatePopupVisibility();
    iamSoundRequest_ = true;
    // Ends a white flash that is still running, so it doesn't lie over the page while the popup is
    // up.
    if (whiteout_) {
        whiteout_->setOpacity(0);
        whiteout_->setVisible(false);
    }
    whiteoutFrame_ = 0;
}

void PlanetEngine::pleaseDisplayPopup(engine::Node* popup) {
    displayPopup(popup);
    setState(PlanetEngineStateNS::WAITING);
    updateTimescale();
}

// Takes a popup off the stack and gives input back. Null is allowed and only refreshes touch,
// menus and visibility, unless a cloud restore is under way: while MASTER_CLOUD_ID is set, the
// whole stack is dropped, whatever was closed.
void PlanetEngine::onPopupClosed(engine::Node* closed) {
    const bool announce = closed && closed == addGladionPopup_.get();
    bool taunt = false;
    if (auto* megaTaunt = dynamic_cast<VyrMegaBossTaunt*>(closed)) taunt = megaTaunt->isFacingBoss();

    const bool restoring = !VyrCloudSaveManager::MASTER_CLOUD_ID.empty();
    int dropped = 0;
    bool found = false;
    std::vector<engine::RefPtr<engine::Node>> kept;
    kept.reserve(popupStack_.size());
    for (auto& entry : popupStack_) {
        if (entry.get() == closed && closed) {
            found = true;
            ++dropped;
        } else if (restoring) {
            ++dropped;
        } else {
            kept.push_back(entry);
        }
    }
    // After the swap, kept holds the former entries until the method returns, so closed stays
    // valid for the comparisons and calls below.
    popupStack_.swap(kept);
    // One decrease for each entry dropped matches the increase in displayPopup: with three popups
    // open, a normal close lowers the count by 1, a restore by 3.
    for (int i = 0; i < dropped; ++i) decreaseClickblock();

    if (clickblockCount_ < 1) {
        loopRefreshRequest_ = false;
        loopSoundsPaused_ = false;
        if (hud_) hud_->updateImmediately();
    }
    setTouchEnabled(true);
    // While the popup in addGladionPopup_ is attached, the menus under the page and overlay stay
    // as they are.
    if (!hasParent(addGladionPopup_)) {
        _enableMenusRecursively(this);
        _enableMenusRecursively(overlayNode_.get());
    }
    updatePopupVisibility();
    // A popup that was already closed closes once: its sound, announcement and follow-up do not repeat.
    if (closed && !found) return;
    if (closed) playGameSound(SoundTypeNS::SHORT_WHOOSH2, false, 1.0f, 0.8f);
    if (announce) showAreaAnnouncement();
    if (taunt) doShowTutorialPopup(302);
}

// Hides the whole stack, then shows its last entry, so closing the top popup brings back the one
// below. The area announcement is on view only when the stack is empty.
void PlanetEngine::updatePopupVisibility() {
    for (auto& popup : popupStack_) {
        if (popup) popup->setVisible(false);
    }
    if (!popupStack_.empty() && popupStack_.back()) popupStack_.back()->setVisible(true);
    if (areaAnnouncement_) {
        const bool show = popupStack_.empty();
        if (areaAnnouncement_->isVisible() != show) areaAnnouncement_->setVisible(show);
    }
}

void PlanetEngine::updatePopups() {
    QUESTS_POPUP_DISMISSED = false;
    CRATES_POPUP_DISMISSED = false;
    // Lets go of popups that have left the scene, so that a later test of these members doesn't
    // take them for open ones.
    for (auto* held : {&cloudSavePopup_, &addGladionPopup_, &idleEarningsPopup_}) {
        if (*held && !(*held)->parent()) held->reset();
    }
    if (comboMenu_) comboMenu_->setVisible(false);
    if (VyrEnemyProgress::INSTANCE) VyrEnemyProgress::INSTANCE->setCompact(!getEnemyProgressTargetVisibility());
    if (questDropDown_ && !questDropDown_->parent()) releaseQuestDropDown();
}

// The flags and shouldMoveBack_ ask the menus to go. Passing null takes no particular popup off
// the stack but still turns touch and menus back on.
void PlanetEngine::closeAllTopMenus() {
    CRATES_POPUP_DISMISSED = true;
    QUESTS_POPUP_DISMISSED = true;
    shouldMoveBack_ = true;
    onPopupClosed(nullptr);
}

void PlanetEngine::disableMenusRecursively(engine::Node* node) { _disableMenusRecursively(node); }

// Refuses while the popup in addGladionPopup_ is attached, the same rule onPopupClosed follows.
void PlanetEngine::enableMenusRecursively(engine::Node* node) {
    if (hasParent(addGladionPopup_)) return;
    _enableMenusRecursively(node);
}

void PlanetEngine::doShowNoInternetPopup() {
    bool& displayed = InternetNoticeRequest::DISPLAYED;
    if (displayed) return;
    // Set before the popup is made, so the notice is tried once, even if no factory supplies it.
    displayed = true;
    engine::Node* popup = peers().createInternetNoticePopup ? peers().createInternetNoticePopup() : nullptr;
    displayPopup(popup);
    addGladionDue_ = true;
    internetNotice_ = popup;
}

void PlanetEngine::doShowCloudSavePopup() {
    if (!cloud()->getCanWeShowPopup()) return;
    if (cloudSavePopup_) {
        // The local reference keeps the old popup alive through its removal and the stack update.
        engine::RefPtr<engine::Node> old = cloudSavePopup_;
        old->stopAllActions();
        old->removeFromParentAndCleanup(true);
        onPopupClosed(old.get());
        cloudSavePopup_.reset();
    }
    engine::Node* popup = peers().createCloudSavePopup ? peers().createCloudSavePopup() : nullptr;
    // The request is cleared whether or not a popup was made, so it is not repeated on its own.
    CloudSavePrompt::WANTS_TO_BE_SHOWN = false;
    if (!popup) return;
    displayPopup(popup);
    cloudSavePopup_ = popup;
    setState(PlanetEngineStateNS::WAITING);
}

void PlanetEngine::triggerRatePopupIfNecessary() {
    // Every call counts, also those that show nothing. The popup itself needs stage 9 at its first
    // enemy, at least one prestige and no click block.
    ++VyrPopupManager::RATE_COUNT;
    const bool goodTime = VyrPopupManager::sharedManager()->getIsGoodTimeToRate();
    if (!goodTime || stage() != 9 ||
        objectives()->getLongValueForStat(StatTypeNS::PRESTIGE_COUNT) <= 0 || player()->getEnemyIndex() != 0 ||
        clickblockCount_ > 0) {
        return;
    }
    doShowRatePopup();
}

void PlanetEngine::showStarterPackPopup() {
    if (!player()->getCanShowStarterPack() || clickblockCount_ > 0) return;
    if (peers().createStarterPackPopup) displayPopup(peers().createStarterPackPopup());
    setState(PlanetEngineStateNS::WAITING);
    starterPackOpenTime_ = lastUpdateTime_;
}

void PlanetEngine::updateStarterPackUI() {
    if (!hud_) return;
    const bool offered = player()->getCanShowStarterPack();
    hud_->toggleStarterPackUI(offered);
    if (auto* timer = dynamic_cast<engine::BitmapFontLabel*>(hud_->getChildByName("starterPack_timer_txt"))) {
        // The seconds left are held between 0 and the largest int, since the formatter takes an
        // int. An expired offer therefore shows zero and not a negative time.
        const std::int64_t left =
            std::max<std::int64_t>(0, player()->getStarterPackExpireDate() - player()->getCurrentTimeForUser());
        timer->setString(NumberUtil::formatTimeScoreSeconds(static_cast<int>(std::min<std::int64_t>(left, 2147483647)),
                                                            true, true));
    }
    starterPackFlag_ = offered;
}

// Picks the popup by crate type: unlockable crates get the add popup while a slot is free and the
// full popup otherwise, mystery crates the drone popup, type 8 the quiz. Popups made for the
// tutorial are not tracked.
void PlanetEngine::doShowCratePopup(CrateTypeNS::CrateType type, bool tutorial) {
    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    engine::Node* popup = nullptr;
    if (crates->isUnlockableByType(type)) {
        const int held = static_cast<int>(player()->getCrates().size());
        if (held < VyrCrateManager::SLOTS) {
            if (peers().createAddCratePopup) popup = peers().createAddCratePopup(type, tutorial);
        } else if (peers().createAddCrateFullPopup) {
            popup = peers().createAddCrateFullPopup(type);
        }
        if (!tutorial) {
            VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager();
            VyrEventTrackingManager::Parameters parameters;
            parameters["type"] = tracking->getCrateNameForTracking(type);
            // Sent divided by 60, so a duration of 7200 is tracked as 120.
            parameters["time"] = StringUtil::formatString("%ld", static_cast<long>(crates->getDurationForCrateByType(type) / 60));
            parameters["#_boxes"] = StringUtil::formatString("%d", held);
            parameters["price_max"] = StringUtil::formatString("%ld", static_cast<long>(crates->getOriginalCostByType(type)));
            tracking->trackEventWithParameters("crate_recieve", parameters);
        }
    } else if (VyrCrateManager::isMystery(type)) {
        popup = peers().createDroneCratePopup ? peers().createDroneCratePopup() : nullptr;
        // The diamond reward needs a drone crate, statistic 29 at 3 or more, a draw below 0.4 and
        // no more than 40 drones in the period asked for.
        if (popup && type == CrateTypeNS::DRONE &&
            objectives()->getLongValueForStat(static_cast<StatTypeNS::StatType>(29)) > 2) {
            const double r = MathUtil::random();
            auto* drone = dynamic_cast<DroneCrateOffer*>(popup);
            const int recent = drone ? drone->getDroneCountByPeriodHrs(2, 24) : 0;
            if (r < 0.4 && recent <= 40 && drone) drone->setVideoDiamondReward(VyrBalancingManager::getDroneDiamondReward());
        }
    } else if (type == 8) {
        popup = peers().createCrateQuizPopup ? peers().createCrateQuizPopup() : nullptr;
    } else {
        // An unknown type is reported and still gets the drone popup.
        DebugManager::check(false, "a crate type without a popup of its own");
        popup = peers().createDroneCratePopup ? peers().createDroneCratePopup() : nullptr;
    }
    displayPopup(popup);
}

void PlanetEngine::doShowPrivacyPopup() {
    if (peers().createPrivacyPopup) displayPopup(peers().createPrivacyPopup(0));
}

void PlanetEngine::doShowRatePopup() {
    if (peers().createRatePopup) displayPopup(peers().createRatePopup());
}

// Opens a tutorial only in the normal state. doShowTutorialPopup has no such test, so
// onPopupClosed can use it in other states.
void PlanetEngine::doShowTutorial(int id) {
    if (state_ != PlanetEngineStateNS::NORMAL) return;
    doShowTutorialPopup(id);
}

void PlanetEngine::doShowTutorialPopup(int id) {
    engine::Node* tutorial = peers().createTutorial ? peers().createTutorial(id) : nullptr;
    if (!tutorial) return;
    displayPopup(tutorial);
    setState(PlanetEngineStateNS::WAITING);
}

// Switches off the menus under the page and the overlay. onPopupClosed switches them on again once
// addGladionPopup_ is no longer attached.
void PlanetEngine::enableShopAfterCrateRewardPopup() {
    _disableMenusRecursively(this);
    _disableMenusRecursively(overlayNode_.get());
}

void PlanetEngine::updateCrateAlert() {
    const int held = static_cast<int>(player()->getCrates().size());
    for (int i = 0; i < held; ++i) {
        if (player()->getSecondsRemainingForCrateByIndex(i) < 1) {
            // One ready crate is enough: the search stops there, so the change is announced once
            // per call.
            onCrateReadyChange();
            return;
        }
    }
}

void PlanetEngine::updateCrates() {
    updateCrateAlert();
    if (CRATES_CHANGED) CRATES_CHANGED = false;
    // Finished crates are gathered first and handled after the walk, because their removal changes
    // crates_. The references in this list keep each crate alive after it is erased.
    std::vector<engine::RefPtr<CrateParticle>> finished;
    for (auto& crate : crates_) {
        crate->update(kFrame);
        if (crate->isFinished()) finished.push_back(crate);
    }
    for (auto& crate : finished) {
        if (crate->isHit()) doShowCratePopup(crate->getCrateType(), false);
        crate->removeFromParentAndCleanup(true);
        crates_.erase(std::remove_if(crates_.begin(), crates_.end(),
                                     [&crate](const engine::RefPtr<CrateParticle>& held) { return held.get() == crate.get(); }),
                      crates_.end());
    }
    VyrCrateManager* manager = VyrCrateManager::sharedManager();
    // Normal drops need a free page, no boss and more than one prestige. Until
    // DROP_RATES_SIMULATED is set, the manager is stepped regardless, and createCrateParticle
    // turns down a crate during a boss.
    const bool mayDrop = clickblockCount_ < 1 && !getIsFightingBoss() &&
                         VyrBalancingManager::getPrestigeCount() > 1;
    if (mayDrop || !VyrCrateManager::DROP_RATES_SIMULATED) {
        manager->update(kFrame);
        const int type = manager->getCurrentCrateType();
        if (type != 0) createCrateParticle(static_cast<CrateTypeNS::CrateType>(type));
    }
}

void PlanetEngine::createCrateParticle(CrateTypeNS::CrateType type) {
    if (!DebugManager::check(!getIsFightingBoss(), "a crate asked for during a boss")) return;
    const float w = static_cast<float>(getTargetWidth());
    const float h = static_cast<float>(getTargetHeight());
    const float r = static_cast<float>(MathUtil::random());
    CrateParticle* crate = CrateParticle::createWithType(type);
    if (!crate) return;
    // Starts at x = -100, around 60% of the height with a spread of 50 either way: for a height of
    // 1000 and r between 0 and 1, y lies between 550 and 650. The end point is the middle of the
    // page.
    crate->setPosition(engine::Point(-100.0f, 0.6f * h + (r - 0.5f) * 100.0f));
    engine::Node* anchor = getChildByName("orb_target");
    if (anchor && anchor->parent()) {
        KDisplayObjectUtil::insertAtDepth(crate, anchor);
    } else {
        addChild(crate);
    }
    crates_.push_back(crate);
    crate->setEndPosition(engine::Point(w / 2.0f, h / 2.0f));
    objectives()->addToValueForStat(1, StatTypeNS::CRATES_SPAWNED);
}

void PlanetEngine::removeAllCrates() {
    for (auto& crate : crates_) crate->removeFromParentAndCleanup(true);
    crates_.clear();
}

// The pointers carry no ownership and are good only while crates_ holds the crates.
std::vector<CrateParticle*> PlanetEngine::getCrateParticles() const {
    std::vector<CrateParticle*> list;
    for (const auto& crate : crates_) list.push_back(crate.get());
    return list;
}

void PlanetEngine::updateParticles() {
    bool removed = false;
    for (auto it = orbs_.begin(); it != orbs_.end();) {
        OrbParticle* orb = it->get();
        orb->update(kFrame);
        if (orb->isFinished()) {
            // Keeps the orb alive past the erase. onOrbChange comes after it, so it sees the list
            // without this orb.
            engine::RefPtr<OrbParticle> keep = *it;
            orb->removeFromParentAndCleanup(true);
            it = orbs_.erase(it);
            onOrbChange();
            removed = true;
        } else {
            ++it;
        }
    }
    // The sound belongs to the last orb of a group and plays once, even if several finish in the
    // same step.
    if (removed && orbs_.empty()) playGameSound(SoundTypeNS::COIN_MAGIC, false, 1.0f, 0.7f);
}

void PlanetEngine::removeAllParticles() {
    std::vector<engine::RefPtr<OrbParticle>> taken;
    // The list is emptied before the nodes are removed, so nothing called during the removal finds
    // orbs that are on their way out.
    taken.swap(orbs_);
    for (auto& orb : taken) orb->removeFromParentAndCleanup(true);
    onOrbChange();
}
