/*
 * Shows the crate slots and turns presses on them into changes of the player's stored crates.
 * Slots count from 1 on screen and in the crate manager, while the player's crate list counts from
 * 0. A slot's state is 0 for empty, 1 for waiting, 2 for unlocking and 3 for ready, and
 * refreshSlots redraws the slots from it, so button handlers change the stored data and leave the
 * look alone. Opening a crate hands over to the reward popup. A purchase popup or a video
 * interrupts a request, which update takes up again afterwards.
 */
#include "screens/shop/VyrCratesPage.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "battle/HUDInfoTypeNS.h"
#include "battle/PlanetEngine.h"
#include "battle/VyrHud.h"
#include "engine/actions/Call.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/SineOut.h"
#include "engine/core/Director.h"
#include "engine/core/RGBA.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/NodeUtil.h"
#include "scenes/timeline/ItemInfo.h"
#include "screens/progression/VyrTutorial.h"
#include "screens/shop/CrateTexts.h"
#include "screens/shop/ScreenEvents.h"
#include "screens/shop/ScreenPattern.h"
#include "screens/shop/VyrCrateRewardPopup.h"
#include "screens/shop/VyrWatchVideoPage.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCrateManager.h"
#include "state/VyrUserManager.h"

bool VyrCratesPage::IS_TUTORIAL = false;

// Objects of the first slot, duplicated by copySlotObjects for slots 2 and 3. The copies are named
// by replacing the "1", so a name added here needs that digit as its slot number and nowhere else.
const char* const VyrCratesPage::SLOT_OBJECTS[27] = {
    "bg_inactive_1", "empty_txt_1",    "inactive_time_bg_1", "time1_txt",     "fforward1_btn",  "start1_btn",
    "bg_active_1",   "shadow_1",       "crate_1",            "diamonds1_mc",  "diamonds1_txt",  "powers1_mc",
    "powers1_txt",   "crate_bar_bg_gfx_1", "crate_bar_gfx_1", "timeb_txt_1",  "clock_1",        "clock_hand_1",
    "time1b_txt",    "unlocking_bg_1", "skip1_txt",          "open1_txt",     "watch1_btn",     "open1_btn",
    "cost1_txt",     "ready1_btn",     "ready1_txt"};

namespace {

constexpr int kTutorialCrates = 713;
constexpr int kTutorialBefore = 711;
constexpr int kSoundBlip = 14;
constexpr int kSoundDown = 15;
constexpr float kCrateScale = 0.615f;

std::string slotName(const char* format, int slot) { return StringUtil::formatString(format, slot); }

// A null node, or one without the RGBA interface, fails the cast and is left alone, so callers can
// pass the result of a lookup directly.
void setOpacity(engine::Node* node, std::uint8_t opacity) {
    if (auto* rgba = dynamic_cast<engine::RGBA*>(node)) rgba->setOpacity(opacity);
}

// Crates unlock one at a time. This is asked both when the start buttons are shown and when one is
// pressed.
bool anySlotUnlocking() {
    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    for (int slot = 1; slot <= VyrCrateManager::SLOTS; ++slot) {
        if (crates->getStateForSlot(slot) == 2) return true;
    }
    return false;
}

// If the page can't be created, the running scene simply stays.
void replaceRunningScene(const PageId& id) {
    if (engine::Scene* scene = AbstractScene::createAbstractSceneByName(id)) engine::Director::shared().replaceScene(scene);
}

}  // namespace

VyrCratesPage* VyrCratesPage::create() { return ScreenPattern::create<VyrCratesPage>(); }

engine::Scene* VyrCratesPage::scene() {
    VyrCratesPage* page = create();
    engine::Scene* scene = ScreenPattern::hudPageScene(page, -1);
    if (!scene) return scene;
    for (const auto& child : scene->children()) {
        auto* hud = dynamic_cast<VyrHud*>(child.get());
        if (!hud) continue;
        hud->setPageTab("crates_btn");
        hud->setInfoType(HUDInfoTypeNS::GachaDropRate);
        if (engine::ImageButton* info = hud->getButtonByName("tutorial_btn")) {
            NodeUtil::setDrawEnabled(info, true);
            info->setEnabled(true);
        }
    }
    return scene;
}

// "start2_btn" with the prefix "start" loses both ends and leaves "2", so the result is 2.
int VyrCratesPage::slotFromName(const std::string& name, const std::string& prefix) {
    const std::string rest = StringUtil::replace(StringUtil::replace(name, prefix, ""), "_btn", "");
    return StringUtil::s2i(rest);
}

// Type 0 stands for an empty slot. A type not named here gets the wooden crate's picture.
std::string VyrCratesPage::crateImageForType(int crateType) {
    if (crateType == 0) return "icon_empty_crate.png";
    if (crateType == CrateTypeNS::BOSS) return "icon_boss_crate.png";
    if (crateType == CrateTypeNS::STEEL) return "icon_steel_crate.png";
    return "icon_wooden_crate.png";
}

bool VyrCratesPage::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::CRATES);
    if (engine::Sprite* background = addBackgroundByName("whiteTile16.png", 255)) background->setOpacity(55);
    // The static flag is taken over and reset at once, so it holds for one page and doesn't carry
    // over to the next.
    isTutorial = IS_TUTORIAL;
    IS_TUTORIAL = false;
    useZippedMenu(LAYOUT);
    // The copies have to exist before the cost texts of the slots are released from the timeline
    // below and before the content is wrapped.
    copySlotObjects();
    // No slot has a known picture yet, so the first refresh loads one for each.
    slotLooks_.fill(kNoLook);
    // The open-now costs are the page's own texts, whatever the timeline holds.
    for (int slot = 1; slot <= VyrCrateManager::SLOTS; ++slot) {
        if (ItemInfo* item = getItemInfoByName(slotName("cost%d_txt", slot))) item->timelineControl = false;
    }
    const ScreenPattern::Wrapped wrapped = ScreenPattern::wrapIntoFader(this, 0.5f);
    contentWrapper = wrapped.root;
    onResize();
    // One refresh before the page comes in, so the slots already match the stored crates. It also
    // counts as the first of the ten calls that update waits for before the tutorial check.
    update(0.0f);
    setOpacity(getChildByName("content_btn"), 0);
    animateIn();
    return true;
}

// Builds slots 2 and 3 out of the first slot's objects, so the layout needs to hold just one full
// set. Objects missing from the layout are passed over.
void VyrCratesPage::copySlotObjects() {
    for (const char* name : SLOT_OBJECTS) {
        engine::Node* original = getChildByName(name);
        if (!original) continue;
        // Each copy is drawn right above the one before, as the original is, so the page's later
        // objects (the slots' own captions) stay over it.
        engine::Node* below = original;
        for (int k = 1; k <= 2; ++k) {
            engine::Node* copy = KDisplayObjectUtil::duplicateDisplayObject(original);
            if (!copy) continue;
            // "time1b_txt" becomes "time2b_txt" and "time3b_txt", the same names that refreshSlots
            // builds from its formats. The copies stand one and two spacings along x from the
            // original.
            const std::string copyName = StringUtil::replace(name, "1", std::to_string(k + 1));
            copy->setName(copyName);
            copy->setPosition(original->position() + engine::Point(SLOT_SPACING * static_cast<float>(k), 0.0f));
            addToChildrenByName(copy, copyName);
            // The copy's place is worked out here, so the timeline must not write over it.
            disableTimelineControlForChild(copyName);
            if (auto* button = dynamic_cast<engine::ImageButton*>(copy)) {
                // The copy gets the page's press handler and a menu to sit in, and is then told
                // apart by its name in onMenuItemPressed.
                button->setCallback([this](engine::MenuItem* item) { _onMenuItemPressed(item); });
                engine::Menu* menu = KDisplayObjectUtil::createMenuForButton(button);
                // A layout button sits in a menu of its own inside the layer.
                engine::Node* holder = below->parent();
                // If the original has a menu of its own, the first copy's menu goes above that
                // menu and not into it. For the second copy, below is the first copy's menu, so
                // the new one is put directly above it.
                const bool ownMenu = holder && dynamic_cast<engine::Menu*>(holder) && holder->parent();
                insertAbove(ownMenu ? holder : below, menu);
                below = menu ? menu : below;
            } else {
                insertAbove(below, copy);
                below = copy;
            }
        }
    }
}

void VyrCratesPage::animateIn() {
    if (!contentWrapper) return;
    // Stops an animateOut still under way, whose last action would hide the wrapper after it had
    // come back.
    contentWrapper->stopAllActions();
    contentWrapper->setVisible(true);
    ScreenPattern::popIn(contentWrapper);
}

void VyrCratesPage::animateOut() {
    if (!contentWrapper) return;
    // The callback holds the wrapper, which runs the action itself, and needs nothing else of the
    // page. The page goes on updating while its content is hidden, which lets it watch the
    // purchase popup.
    engine::Node* wrapper = contentWrapper;
    contentWrapper->stopAllActions();
    contentWrapper->runAction(engine::Sequence::create(
        {engine::SineOut::create(engine::ScaleTo::create(ScreenPattern::ANIMATE_OUT_SECONDS, ScreenPattern::ANIMATE_OUT_SCALE)),
         engine::Call::create([wrapper] { wrapper->setVisible(false); })}));
}

void VyrCratesPage::onResize() {
    for (const char* name : {"back_btn", "back_txt"}) {
        ItemInfo* item = getItemInfoByName(name);
        engine::Node* node = getChildByName(name);
        if (!item || !node) continue;
        // The layout's own place, then the fit to the window keeps its distance from the top.
        item->applyFrame(currentFrame());
        fixPositionForNode(node);
    }
    hideOwnBack();
}

// Where the HUD already shows a back button, the page's own one is hidden so that there aren't
// two.
void VyrCratesPage::hideOwnBack() {
    if (hudShowsBack()) hideChildrenByName({"back_btn", "back_txt", "back_txt_bg"});
}

void VyrCratesPage::onEnterTransitionDidFinish() {
    AbstractScene::onEnterTransitionDidFinish();
    hideOwnBack();
    setTouchEnabled(true);
    if (isTutorial) return;
    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    // The event carries a type for every slot, with an empty text for an empty one. Tutorial pages
    // have returned by now and report nothing.
    ScreenEvents::Parameters parameters;
    parameters["previous_page"] = ScreenEvents::pageTrackingName(VyrHud::HUD_PREV_PAGE);
    for (int slot = 1; slot <= VyrCrateManager::SLOTS; ++slot) {
        const int type = crates->getTypeForSlot(slot);
        parameters[slotName("crate_%d_type", slot)] =
            crates->getStateForSlot(slot) != 0 ? ScreenEvents::crateTrackingName(type) : std::string();
    }
    ScreenEvents::track("crates_view", parameters);
}

void VyrCratesPage::update(float dt) {
    ++frameCount;
    updateLocationBackground();
    AbstractScene::update(dt);
    if (isReplacementPending()) return;
    updateAdverts();

    if (watchedPopup) {
        // While the purchase popup is open the slots aren't refreshed. The needed amount is read
        // before the reference is dropped. If the player can now pay, the open button of the
        // remembered slot is pressed again, and openNow takes the diamonds.
        if (watchedPopup->getCloseState() != 1) return;
        const std::int64_t needed = watchedPopup->getDiamondsNeeded();
        watchedPopup = nullptr;
        animateIn();
        if (VyrUserManager::sharedManager()->getCanAffordDiamonds(needed)) {
            ScreenPattern::activateButton(this, slotName("open%d_btn", selectedSlot));
        }
        return;
    }
    creditVideo();
    refreshSlots();
    turnClockHands();
    // The equality makes this a single check per page, not one on every later frame.
    if (frameCount == 10) showTutorialIfNecessary();
}

void VyrCratesPage::creditVideo() {
    // Two things must hold: a video was asked for from this page and it has finished. Both marks
    // are cleared before the time is credited, so one video shortens one wait. Slot 2 is entry 1
    // of the player's list.
    if (videoSlot <= 0 || !VyrWatchVideoPage::DID_FINISH) return;
    const int slot = videoSlot;
    videoSlot = -1;
    VyrWatchVideoPage::DID_FINISH = false;
    VyrUserManager::sharedManager()->skipTimeForCrateByIndex(slot - 1);
    showTapHit(slot);
}

void VyrCratesPage::showTapHit(int slot) {
    QuillanMenuScene* hit = QuillanMenuScene::create();
    if (!hit) return;
    hit->useZippedMenu("VyrTapHit.zip");
    hit->animify("");
    hit->setScale(1.0f);
    // The middle of the page is the fallback. A crate's position counts within its parent, so it
    // goes through world coordinates into those of the page, to which the effect is added.
    engine::Point place(static_cast<float>(getTargetWidth()) * 0.5f, static_cast<float>(getTargetHeight()) * 0.5f);
    if (engine::Node* crate = getChildByName(slotName("crate_%d", slot))) {
        const engine::Point world = crate->parent() ? crate->parent()->nodeToWorld(crate->position()) : crate->position();
        place = worldToNode(world) + engine::Point(0.0f, -110.0f);
    }
    hit->setPosition(place);
    addChild(hit);
    tapHit_ = hit;
}

// Sets every object of every slot from the state alone, so no handler has to undo what an earlier
// state showed.
void VyrCratesPage::refreshSlots() {
    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    VyrUserManager* player = VyrUserManager::sharedManager();
    // Worked out once before the loop, because one unlocking crate takes the start button away
    // from all waiting ones.
    const bool unlocking = anySlotUnlocking();
    for (int n = 1; n <= VyrCrateManager::SLOTS; ++n) {
        const int s = crates->getStateForSlot(n);
        const int t = crates->getTypeForSlot(n);
        const bool held = s != 0;
        toggleChildByName(slotName("bg_inactive_%d", n), s == 0 || s == 1);
        toggleChildByName(slotName("bg_active_%d", n), s == 2 || s == 3);
        toggleChildByName(slotName("empty_txt_%d", n), s == 0);
        toggleChildByName(slotName("inactive_time_bg_%d", n), held);
        // Both time texts receive the same value further down, and the state decides which is
        // seen: this one while waiting, the next while unlocking or ready.
        toggleChildByName(slotName("time%d_txt", n), s == 1);
        toggleChildByName(slotName("time%db_txt", n), s == 2 || s == 3);
        toggleChildByName(slotName("fforward%d_btn", n), false);
        toggleChildByName(slotName("start%d_btn", n), s == 1 && !unlocking);
        for (const char* format : {"diamonds%d_mc", "diamonds%d_txt", "powers%d_mc", "powers%d_txt"}) {
            toggleChildByName(slotName(format, n), held);
        }
        for (const char* format : {"skip%d_txt", "open%d_txt", "watch%d_btn", "open%d_btn", "cost%d_txt", "unlocking_bg_%d",
                                   "crate_bar_bg_gfx_%d", "crate_bar_gfx_%d", "clock_%d", "clock_hand_%d"}) {
            toggleChildByName(slotName(format, n), s == 2);
        }
        toggleChildByName(slotName("ready%d_btn", n), s == 3);
        toggleChildByName(slotName("ready%d_txt", n), s == 3);

        if (auto* crate = dynamic_cast<engine::Sprite*>(getChildByName(slotName("crate_%d", n)))) {
            // Swapping the picture loads a sprite, so only a slot whose crate changed does it.
            const int look = held ? t : kEmptyLook;
            if (slotLooks_[n] != look) {
                slotLooks_[n] = look;
                KDisplayObjectUtil::swapSpriteFrame(crate, crateImageForType(held ? t : 0));
            }
            crate->setScale(DirectorUtil::contentScale() * kCrateScale);
            crate->setColor(engine::Color3B(255, 255, 255));
            crate->setOpacity(held ? 255 : 100);
            crate->setVisible(true);
        }
        setOpacity(getChildByName(slotName("shadow_%d", n)), held ? 180 : 80);
        setOpacity(getChildByName(slotName("crateBg_%d", n)), held ? 255 : 205);
        static const char* const kStateTexts[] = {"EMPTY", "WAITING...", "UNLOCKING...", "READY TO OPEN!"};
        // The clamp keeps the index within the four texts, whatever state comes back.
        setStringForText(kStateTexts[std::clamp(s, 0, 3)], slotName("text%d_txt", n));

        const int cost = crates->getUnlockCostForSlot(n);
        if (s == 2) {
            setStringForText(StringUtil::formatString("%d", cost), slotName("cost%d_txt", n));
            setStringForText(CrateTexts::videoSkip(VyrUserManager::getSkipTimeForCrateInSeconds(t)), slotName("skip%d_txt", n));
        }

        std::string time;
        float fraction = 1.0f;
        const int duration = crates->getDurationForCrateByType(t);
        if (s == 3) {
            time = CrateTexts::text("cratesPage.ready", "READY");
        } else if ((s == 1 || s == 2) && player->getStartTimeForCrateByIndex(n - 1) <= -1) {
            time = CrateTexts::waitingTime(duration);
        } else if (s == 2) {
            const std::int64_t remaining = player->getSecondsRemainingForCrateByIndex(n - 1);
            time = NumberUtil::formatTimeScoreHoursMinutesSeconds(static_cast<int>(remaining));
            // The bar shows the share of time left: 900 seconds out of 3600 give 0.25, and it
            // shrinks towards zero. The check on the duration avoids a division by zero and gives
            // a full bar instead.
            fraction = duration > 0 ? std::clamp(static_cast<float>(remaining) / static_cast<float>(duration), 0.0f, 1.0f) : 1.0f;
        }
        setStringForText(time, slotName("time%d_txt", n));
        setStringForText(time, slotName("time%db_txt", n));
        if (engine::Node* bar = getChildByName(slotName("crate_bar_gfx_%d", n))) {
            bar->setScaleX(fraction * DirectorUtil::contentScale());
        }
        if (held) setStringForText(StringUtil::formatString("%ld", static_cast<long>(cost)), slotName("diamondCost%d_txt", n));
        setStringForText(StringUtil::formatString("x%d", crates->getDiamondsByType(t)), slotName("diamonds%d_txt", n));
        setStringForText(StringUtil::formatString("x%d", crates->getDropsByType(t)), slotName("powers%d_txt", n));
    }
}

// The hands turn half a degree per call, a full circle in 720 calls, whatever time is left. The
// timeline's control is taken away so that the angle can build up, and numbers without a sprite
// are passed over.
void VyrCratesPage::turnClockHands() {
    for (int n = 0; n <= 3; ++n) {
        const std::string name = slotName("clock_hand_%d", n);
        disableTimelineControlForChild(name);
        engine::Sprite* hand = getSpriteByName(name);
        if (!hand) continue;
        float angle = hand->rotation() + 0.5f;
        if (angle > 360.0f) angle -= 360.0f;
        hand->setRotation(angle);
    }
}

// Shows the crate tutorial if the earlier one has been seen, the prestige count is exactly 1 and
// this one is still unseen.
void VyrCratesPage::showTutorialIfNecessary() {
    VyrUserManager* player = VyrUserManager::sharedManager();
    if (!player->getHasSeenTutorial(kTutorialBefore) || VyrBalancingManager::getPrestigeCount() != 1 ||
        player->getHasSeenTutorial(kTutorialCrates)) {
        return;
    }
    // The type is set before create(). The tutorial is added beside the page, so the scaling of
    // the page's content doesn't touch it.
    VyrTutorial::TYPE = kTutorialCrates;
    VyrTutorial* tutorial = VyrTutorial::create();
    if (tutorial && parent()) parent()->addChild(tutorial);
}

// Starts the crate in slot 1, which is entry 0 of the player's list. It does nothing unless that
// crate is waiting and no held crate has a start time above zero.
void VyrCratesPage::startTutorialCrate() {
    VyrUserManager* player = VyrUserManager::sharedManager();
    if (VyrCrateManager::sharedManager()->getStateForSlot(1) != 1) return;
    const int held = static_cast<int>(player->getCrates().size());
    for (int index = 0; index < held; ++index) {
        if (player->getStartTimeForCrateByIndex(index) > 0) return;
    }
    player->setStartTimeForCrateByIndex(0, NumberUtil::getCurrentTime());
    PlanetEngine::CRATES_CHANGED = true;
}

// The cost is read while slot 1 still holds its crate, then paid, and the crate is converted
// before the scene changes, because the popup copies its inputs in init. A player who can't pay
// gets no purchase offer here.
void VyrCratesPage::unlockTutorialCrate() {
    VyrUserManager* player = VyrUserManager::sharedManager();
    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    if (player->getCrates().empty()) return;
    const int cost = crates->getUnlockCostForSlot(1);
    if (!player->getCanAffordDiamonds(cost)) return;
    player->removeFromTotalDiamonds(cost, "");
    crates->convertCrateToReward(1, true, true);
    replaceRunningScene(PageIdNS::CRATE_REWARD_POPUP);
}

// With a scene below, this one is popped. As the last scene on the stack it has nothing to go back
// to, so the engine page is opened.
void VyrCratesPage::doClose() {
    if (engine::Director::shared().sceneStackDepth() > 1) {
        engine::Director::shared().popScene();
    } else {
        gotoSceneByName("engine");
    }
}

// The key goes to what lies on top: first the tutorial, then the drop rate popup, for which the
// page ignores it, and last the HUD's back action.
void VyrCratesPage::keyBackClicked() {
    if (QuillanMenuScene* tutorial = getTutorial()) {
        tutorial->keyBackClicked();
        return;
    }
    if (getOverlay(PageIdNS::GACHA_DROP_RATE_POPUP)) return;
    triggerHudBack();
}

void VyrCratesPage::onTouchesEnded(engine::TouchSet* touches) {
    AbstractScene::onTouchesEnded(touches);
    // The page's own content is out of the way by now, so a tap that arrives here fell outside the
    // popup. update notices the closing and brings the page back.
    if (watchedPopup) watchedPopup->doClose();
}

// Slot buttons are recognised by how their names begin, and the slot is read from the rest. A new
// button whose name starts with open, watch, start or ready would be taken for one of them.
void VyrCratesPage::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    if (name == "banner1_btn" || name == "banner2_btn") {
        replaceScene(createAbstractSceneByName(PageIdNS::SHOP));
    } else if (name.size() < 4) {
        AbstractScene::onMenuItemPressed(sender);
    } else if (name.compare(0, 4, "open") == 0) {
        openNow(slotFromName(name, "open"));
    } else if (name.compare(0, 5, "watch") == 0) {
        watchVideo(slotFromName(name, "watch"));
    } else if (name.compare(0, 5, "start") == 0) {
        startUnlock(slotFromName(name, "start"));
    } else if (name.compare(0, 5, "ready") == 0) {
        openReady(slotFromName(name, "ready"));
    } else if (name == "back_btn") {
        doClose();
    } else {
        AbstractScene::onMenuItemPressed(sender);
    }
    if (isReplacementPending()) {
        if (auto* button = dynamic_cast<engine::ImageButton*>(sender)) button->select();
    }
}

void VyrCratesPage::openNow(int slot) {
    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    VyrUserManager* player = VyrUserManager::sharedManager();
    const int state = crates->getStateForSlot(slot);
    // An unlocking crate can be paid open at any time. A waiting one passes only if its slot is
    // the one remembered in selectedSlot by an earlier purchase offer.
    if (!(state == 2 || (state == 1 && slot == selectedSlot))) return;
    const int type = crates->getTypeForSlot(slot);
    const int cost = crates->getUnlockCostForSlot(slot);
    if (player->getCanAffordDiamonds(cost)) {
        player->removeFromTotalDiamonds(cost, "crate_" + ScreenEvents::crateTrackingName(type));
        crates->convertCrateToReward(slot, true, false);
        replaceRunningScene(PageIdNS::CRATE_REWARD_POPUP);
        playSound(kSoundBlip);
        return;
    }
    // Remembered for update, which presses this slot's open button again once the player has
    // bought enough diamonds.
    selectedSlot = slot;
    VyrBuyWithIAPPopup* popup =
        VyrBuyWithIAPPopup::open(nullptr, IAPPopupSourceTypeNS::CRATE, ScreenEvents::crateTrackingName(type), cost);
    if (!popup) return;
    animateOut();
    // Taps outside the popup's panel reach this page and close it.
    popup->hideChildByName("iap_popup_clickblock");
    if (parent()) parent()->addChild(popup);
    // From here on update waits for the popup instead of refreshing the slots.
    watchedPopup = popup;
    playSound(kSoundDown);
}

void VyrCratesPage::watchVideo(int slot) {
    if (!attemptToShowAdvert()) return;
    // Nothing is credited yet. The video is pushed over this page, which stays on the stack, and
    // creditVideo acts once updates find the video finished. Without an advert to show, the method
    // has returned and videoSlot is unchanged.
    videoSlot = slot;
    const int skip = VyrUserManager::getSkipTimeForCrateInSeconds(VyrCrateManager::sharedManager()->getTypeForSlot(slot));
    // Whole minutes: 1800 seconds give 30, and 100 seconds give 1.
    VyrWatchVideoPage::VIDEO_REWARD_AMOUNT = skip / 60;
    VyrWatchVideoPage::VIDEO_PLACEMENT_TYPE = 2;
    if (engine::Scene* video = createAbstractSceneByName(PageIdNS::WATCH_VIDEO)) engine::Director::shared().pushScene(video);
    playSound(kSoundBlip);
}

void VyrCratesPage::startUnlock(int slot) {
    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    // Checked again although the start button is hidden in these cases, so the rule of one
    // unlocking crate doesn't rest on what is displayed.
    if (crates->getStateForSlot(slot) != 1 || anySlotUnlocking()) return;
    VyrUserManager* player = VyrUserManager::sharedManager();
    const int type = crates->getTypeForSlot(slot);
    player->setStartTimeForCrateByIndex(slot - 1, NumberUtil::getCurrentTime());
    // Set wherever this page stores a start time, here and in startTutorialCrate.
    PlanetEngine::CRATES_CHANGED = true;
    ScreenEvents::track("crate_start",
                        {{"type", ScreenEvents::crateTrackingName(type)},
                         {"time", StringUtil::formatString("%ld", static_cast<long>(crates->getDurationForCrateByType(type) / 60))},
                         {"#_boxes", StringUtil::formatString("%d", static_cast<int>(player->getCrates().size()))},
                         {"price_max", StringUtil::formatString("%ld", static_cast<long>(crates->getOriginalCostByType(type)))}});
    playSound(kSoundBlip);
}

void VyrCratesPage::openReady(int slot) {
    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    if (crates->getStateForSlot(slot) != 3) return;
    crates->convertCrateToReward(slot, false, false);
    playSound(kSoundBlip);
    // The popup replaces this page instead of covering it, so it has to be told to come back here.
    // A setInputs call after this line would overwrite the name.
    VyrCrateRewardPopup::NEXT_PAGE = getCurrentPageName();
    replaceRunningScene(PageIdNS::CRATE_REWARD_POPUP);
}
