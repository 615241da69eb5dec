/*
 * Offers a crate that found no free slot, and ends in payment or discard. The buttons lead to
 * doCollectCrate() and doDiscard(). When diamonds are short, a buy popup opens while this one
 * fades out, and update() waits for it to close before it tries again or comes back. A normal
 * close goes through doClose(), which starts a countdown that update() runs down to removeNow().
 * closeCountdown is 0 while the popup is open, positive while it closes and -1 when it is removed
 * at once.
 */
#include "screens/shop/VyrAddCrateFullPopup.h"

#include "battle/PlanetEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "foundation/DebugManager.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KSpriteNode.h"
#include "scenes/kit/TextureCacheUtil.h"
#include "screens/shop/CrateTexts.h"
#include "screens/shop/ScreenBattleLink.h"
#include "screens/shop/ScreenEvents.h"
#include "screens/shop/ScreenPattern.h"
#include "state/KUserManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCrateManager.h"
#include "state/VyrGameManager.h"
#include "state/VyrUserManager.h"

// Must be set before create(): init() copies it into crateType, so later changes do not reach a
// popup that is already open.
CrateTypeNS::CrateType VyrAddCrateFullPopup::CRATE_TYPE = CrateTypeNS::WOODEN;

namespace {
constexpr int kSoundBlip = 14;
constexpr int kSoundDown = 15;
}  // namespace

VyrAddCrateFullPopup* VyrAddCrateFullPopup::create() { return ScreenPattern::create<VyrAddCrateFullPopup>(); }

engine::Scene* VyrAddCrateFullPopup::scene() { return ScreenPattern::plainScene(create()); }

VyrAddCrateFullPopup::~VyrAddCrateFullPopup() { TextureCacheUtil::removeTexturesWithPrefix(IMAGE_PREFIX); }

bool VyrAddCrateFullPopup::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::ADD_CRATE_FULL_POPUP);
    crateType = CRATE_TYPE;
    useZippedMenu(LAYOUT);
    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    ScreenPattern::addCrateIcon(this, "newCrate_icon", false, crateType);
    fixDepth();
    applyFrame();
    // Has to come before animateIn() below, which acts on the two nodes stored here and would do
    // nothing while they are null.
    const ScreenPattern::Wrapped wrapped = ScreenPattern::wrapIntoFader(this, 0.53f);
    fader = wrapped.fader;
    layoutRoot_ = wrapped.root;
    // The layout holds the parts of both looks, so the ones belonging to the other look are
    // hidden.
    if (crateType == CrateTypeNS::BOSS) {
        hideChildrenByName({"bg", "crates_title_txt"});
    } else {
        hideChildrenByName({"boss_bg", "boss_spangs", "boss_crate_title_txt"});
    }
    setStringForText(CrateTexts::nameAndUnlockTime(crateType), "newCrateType_txt");
    setStringForText(StringUtil::formatString("%ld", static_cast<long>(crates->getOriginalCostByType(crateType))),
                     "unlock_now_cost_txt");
    ScreenPattern::hideParkedObjects(this);
    animateIn();
    return true;
}

// Runs from init() and again from update(), when the buy popup has closed and the crate was not
// collected.
void VyrAddCrateFullPopup::animateIn() {
    if (layoutRoot_) layoutRoot_->setVisible(true);
    ScreenPattern::animateIn(layoutRoot_, fader);
}

void VyrAddCrateFullPopup::animateOut() { ScreenPattern::animateOut(layoutRoot_, fader); }

void VyrAddCrateFullPopup::update(float dt) {
    AbstractScene::update(dt);
    if (buyPopup && buyPopup->getCloseState() == 1) {
        // Dropped before the retry, so one close is handled once and the unlock button works
        // again.
        buyPopup = nullptr;
        const int cost = VyrCrateManager::sharedManager()->getOriginalCostByType(crateType);
        // The balance is tested first, so a player who is still short gets this popup back instead
        // of another buy popup. With a cost of 50, holding 30 brings it back and holding 60 goes
        // on to doCollectCrate().
        if (!(VyrUserManager::sharedManager()->getCanAffordDiamonds(cost) && doCollectCrate())) animateIn();
    }
    if (closeCountdown >= 1) {
        --closeCountdown;
        // With REMOVAL_FRAMES at 6, this is reached on the sixth update after doClose(); at 60
        // updates a second that is 0.1 s, the length of the exit animation.
        if (closeCountdown == 0) removeNow();
    }
}

void VyrAddCrateFullPopup::removeNow() {
    if (removed_) return;
    removed_ = true;
    // The parent may hold the last reference, so this one keeps the object alive until the method
    // returns.
    engine::RefPtr<engine::Node> keep(this);
    unscheduleUpdate();
    removeFromParentAndCleanup(true);
}

bool VyrAddCrateFullPopup::doCollectCrate() {
    VyrUserManager* player = VyrUserManager::sharedManager();
    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    PlanetEngine::CRATES_CHANGED = true;
    if (static_cast<int>(player->getCrates().size()) < VyrCrateManager::SLOTS) {
        // A slot came free after all: the crate goes into it rather than being lost.
        DebugManager::check(false, "The add-crate-full popup found a free slot");
        const int index = player->addCrate(crateType);
        bool unlocking = false;
        for (int slot = 1; slot <= VyrCrateManager::SLOTS && !unlocking; ++slot) unlocking = crates->getStateForSlot(slot) == 2;
        // The new crate's timer starts now only if no slot reports state 2; otherwise its start
        // time is cleared and it waits.
        if (unlocking) {
            player->clearStartTimeForCrateByIndex(index);
        } else {
            player->setStartTimeForCrateByIndex(index, NumberUtil::getCurrentTime());
        }
        if (KUserManager* store = KUserManager::sharedManager()) store->flushIfNecessary();
        return true;
    }
    const int cost = crates->getOriginalCostByType(crateType);
    if (player->getCanAffordDiamonds(cost)) {
        // Without a tracking manager the crate name is empty, and the spending is labelled just
        // "crate_".
        player->removeFromTotalDiamonds(cost, "crate_" + ScreenEvents::crateTrackingName(crateType));
        crates->convertCrateTypeToReward(crateType, 0, true, false);
        doClose();
        PlanetEngine::CRATE_REWARD_WAITING = true;
        return true;
    }
    VyrBuyWithIAPPopup* popup = VyrBuyWithIAPPopup::open(parent(), IAPPopupSourceTypeNS::CRATE,
                                                         ScreenEvents::crateTrackingName(crateType), cost);
    // This popup only fades and stays in the scene, because its update() has to watch the buy
    // popup. If none could be opened it remains as it was, ready for another press.
    if (popup) {
        animateOut();
        buyPopup = popup;
    }
    return false;
}

void VyrAddCrateFullPopup::doDiscard() {
    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    bool ready = false;
    for (int slot = 1; slot <= VyrCrateManager::SLOTS && !ready; ++slot) ready = crates->getStateForSlot(slot) == 3;
    const bool lateBoss = crateType == CrateTypeNS::BOSS &&
                          VyrGameManager::sharedManager()->getStage() >= VyrBalancingManager::getMurkhulStage() - 1;
    // A boss crate close to or past the Murkhul stage never leads to the crates page: if that
    // stage were 100, this would hold from stage 99 on. Otherwise the page opens only when some
    // slot is in state 3.
    if (lateBoss || !ready) {
        doClose();
        return;
    }
    // Any value but 0 makes the buttons and doClose() ignore further calls, and a value below 1
    // keeps the countdown in update() from running. The popup leaves at once, with no exit
    // animation.
    closeCountdown = -1;
    if (ScreenBattleLink::showsPopup(this)) ScreenBattleLink::onPopupClosed(this);
    removeNow();
    if (engine::Scene* page = createAbstractSceneByName(PageIdNS::CRATES)) engine::Director::shared().pushScene(page);
    if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->pauseLoopSounds(true);
}

void VyrAddCrateFullPopup::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    if (name == "unlock_now_btn") {
        // Pays once: presses during the close or while the buy popup is open do nothing.
        if (closeCountdown != 0 || removed_ || buyPopup) return;
        // The sound tells the outcome: the blip for a collected crate, the lower one when the
        // player fell short.
        playSound(doCollectCrate() ? kSoundBlip : kSoundDown);
    } else if (name == "discard_btn") {
        if (closeCountdown != 0 || removed_) return;
        doDiscard();
        playSound(kSoundDown);
    } else {
        AbstractScene::onMenuItemPressed(sender);
    }
}

void VyrAddCrateFullPopup::keyBackClicked() {
    engine::Node* close = getChildByName("close_btn");
    if (close && close->isVisible()) ScreenPattern::activateButton(this, "close_btn");
}

void VyrAddCrateFullPopup::doClose() {
    if (closeCountdown != 0 || removed_) return;
    // Set first, so a second call during the exit returns above and the battle is told of the
    // close once.
    closeCountdown = REMOVAL_FRAMES;
    animateOut();
    if (ScreenBattleLink::showsPopup(this)) ScreenBattleLink::onPopupClosed(this);
}
