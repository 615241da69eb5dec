/*
 * Turns presses on the HUD's buttons into page changes, battle actions and tab states. A press
 * enters through `onMenuItemPressed`, which may drop it, and is then dispatched by the sender's
 * name; page buttons end in `replaceOrPush`, and the back and fight buttons end in `doBackAction`.
 * The enabled flags of the recycle, crates and island tabs are the shared state from which the
 * padlocks, `navigationLocked_` and the fight button's images are worked out, so those must be
 * recomputed after a tab changes. Request statics such as `ShopPageRequest::IS_PRESTIGE` are
 * written before the page they concern is created.
 */
#include "battle/VyrHud.h"

#include "battle/PageRequests.h"
#include "battle/PlanetEngine.h"
#include "battle/VyrHudParts.h"
#include "battle/VyrTooltipPopup.h"
#include "engine/actions/Delay.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/SineIn.h"
#include "engine/actions/SineOut.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/ui/ImageButton.h"
#include "foundation/DebugManager.h"
#include "platform/VyrAudioManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCrateManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

namespace {

constexpr int BUTTON_SOUND = 14;

// The hero number inside a button name such as "gladion3_btn"; 0 when there is none.
int heroFromName(const std::string& name, const std::string& prefix) {
    // `name` must begin with `prefix`, which callers check first; `substr` throws if the name is
    // shorter. For "gladion3_btn" and "gladion" this leaves "3_btn", then "3", and the result is
    // 3.
    std::string middle = name.substr(prefix.size());
    const std::size_t suffix = middle.find("_btn");
    if (suffix != std::string::npos) middle = middle.substr(0, suffix);
    // At most two digits pass, so `std::stoi` below can neither fail nor overflow: "gladion12_btn"
    // gives 12, "gladion123_btn" gives 0.
    if (middle.empty() || middle.size() > 2) return 0;
    for (char c : middle) {
        if (c < '0' || c > '9') return 0;
    }
    return std::stoi(middle);
}

// A text shorter than the prefix compares unequal rather than throwing, so names of any length may
// be passed.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

using namespace VyrHudParts;

// --- Buttons and navigation ---

void VyrHud::playButtonSound() { AbstractScene::playSound(BUTTON_SOUND, false, 1.0f, 30); }

// Does nothing without a battle. The counterpart is the `resumeLoopSounds` call at the end of
// `doBackAction`.
void VyrHud::muteBattleLoops() {
    if (PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->pauseLoopSounds(true);
}

// May be called with no tooltip open. The id returns to 0 either way, so it can't outlive the
// popup it described.
void VyrHud::closeTooltip() {
    if (tooltip_) {
        tooltip_->closeTooltip();
        tooltip_.reset();
    }
    tooltipId_ = 0;
}

void VyrHud::onMenuItemPressed(engine::Node* sender) {
    if (!sender) return;
    // A lightweight HUD takes its first press on frame 15.
    if (lightweight_ && frameCount_ <= 14) return;
    PlanetEngine* battle = PlanetEngine::INSTANCE;
    // Only the battle's own HUD asks the battle for permission; a HUD lying over another page
    // isn't held back by it.
    if (battle && battle->getHud() == this && !battle->getCanInteract(false, "")) return;
    if (!hostAllowsInteraction()) return;
    pressButtonByName(sender->name(), sender);
}

// Looks among the siblings in the parent scene for a `HudHostPage`, and the first one found
// decides. With no parent or no such sibling, presses are allowed.
bool VyrHud::hostAllowsInteraction() const {
    engine::Node* scene = parent();
    if (!scene) return true;
    for (const auto& child : scene->children()) {
        if (auto* island = dynamic_cast<HudHostPage*>(child.get())) return island->getCanInteract(false);
    }
    return true;
}

// Skips the checks of `onMenuItemPressed`, so a direct caller must make its own. `sender` may be
// null for the branches that go by name alone.
void VyrHud::pressButtonByName(const std::string& name, engine::Node* sender) {
    if (name == "back3_btn" && navigationLocked_) return;
    PlanetEngine* battle = PlanetEngine::INSTANCE;
    // The battle hears of the press before the branch below acts, and only if this HUD really has
    // a button of that name.
    if (!name.empty() && getButtonByName(name) && battle) battle->onHudPressButton(name);
    // Unlike `openTab`, this leaves `LAST_TAB_PAGE` alone, so opening the shop or settings doesn't
    // change which tab page the back action may reopen.
    auto topPage = [&](const std::string& page) {
        replaceOrPush(page);
        muteBattleLoops();
        playButtonSound();
        closeTooltip();
    };
    if (name == "event_btn") {
        doEventAction(sender);
    } else if (name == "forfeit_btn") {
        if (battle && !battle->isRapidTouch()) battle->doForfeit();
        closeTooltip();
    } else if (name == "instakill_btn" || name == "nextArea_btn") {
        if (battle && name == "instakill_btn") battle->doDevInstakill();
        if (battle && name == "nextArea_btn") battle->doDevNextArea();
        closeTooltip();
    } else if (startsWith(name, "gladion")) {
        const int hero = heroFromName(name, "gladion");
        // A hold that has already made repeat upgrades must not add one more through the ordinary
        // press. The range test comes first so that `slot` is asked only for real heroes.
        if (hero >= 1 && hero <= HEROES && slot(hero).holdUpgrades == 0) {
            shakeAmount_ = 1.0f;
            doUpgrade(hero);
        }
        closeTooltip();
    } else if (startsWith(name, "ring")) {
        const int hero = heroFromName(name, "ring");
        if (hero < 1 || hero > HEROES) return;
        // While the ability is cooling down the press is dropped here, leaving the rings and any
        // open tooltip as they are.
        if (battle && battle->getFramesUntilAbilityIsReady(static_cast<GladionNS::Gladion>(hero)) > 0) return;
        for (int other = 1; other <= HEROES; ++other) toggleRing(other, false);
        if (battle) battle->onGladionAbilityButtonPressed(static_cast<GladionNS::Gladion>(hero));
        closeTooltip();
    } else if (name == "shield_btn") {
        topPage("shield");
    } else if (name == "shop_btn") {
        // Set before `topPage`, which creates the page. The flag stays on until `doBackAction`
        // clears it.
        if (nextAdventure_) ShopPageRequest::IS_PRESTIGE = true;
        topPage("shop");
    } else if (name == "powers_btn") {
        if (nextAdventure_) PowerGalleryRequest::IS_PRESTIGE = true;
        topPage("powerGallery");
    } else if (name == "settings_btn") {
        topPage("settings");
    } else if (name == "recycle_btn") {
        onRecycleButtonPressed();
        playButtonSound();
        closeTooltip();
    } else if (name == "crates_btn") {
        onCratesButtonPressed();
        playButtonSound();
        closeTooltip();
    } else if (name == "island_btn") {
        if (nextAdventure_) IslandRequest::IS_PRESTIGE = true;
        openTab("sunmere");
        playButtonSound();
        closeTooltip();
    } else if (name == "back_btn" || name == "back2_btn" || name == "back3_btn" || name == "events_btn" ||
               name == "fight_btn" || name == "newFight_btn") {
        doBackAction();
        playButtonSound();
        closeTooltip();
    } else if (name == "tutorial_btn") {
        openTutorialPopup();
        closeTooltip();
    } else if (name == "starterPack_1_btn" || name == "starterPack_2_btn") {
        if (battle) battle->showStarterPackPopup();
        closeTooltip();
    } else {
        if (sender) AbstractScene::onMenuItemPressed(sender);
        closeTooltip();
    }
}

// With one scene on the stack the page is pushed, keeping that scene underneath; with more, the
// top one is replaced. From the battle, crates makes the depth 2, shop then replaces crates at
// depth 2, and one back action returns to the battle. In the next-adventure state the scene is
// replaced at any depth.
void VyrHud::replaceOrPush(const std::string& pageId) {
    if (SCENE_TRANSITIONING) return;
    engine::Scene* scene = AbstractScene::createAbstractSceneByName(pageId);
    lastRequestedPage_ = pageId;
    // A page that can't be created leaves `SCENE_TRANSITIONING` unset, so later requests still get
    // through.
    if (!scene) return;
    engine::Director& director = engine::Director::shared();
    if (director.sceneStackDepth() > 1 || nextAdventure_) {
        director.replaceScene(scene);
    } else {
        director.pushScene(scene);
    }
    SCENE_TRANSITIONING = true;
}

void VyrHud::onCratesButtonPressed() {
    hideChildByName("crates_badge");
    openTab("crates");
}

// The remembered page is what `doBackAction` reopens when the stack holds nothing to pop.
void VyrHud::openTab(const std::string& pageId) {
    replaceOrPush(pageId);
    LAST_TAB_PAGE = pageId;
    muteBattleLoops();
}

void VyrHud::onRecycleButtonPressed() {
    hideChildByName("recycling_badge");
    // Must precede `openTab`, since the page is created inside that call.
    TapSceneRequest::TYPE = 1;
    openTab("tapPalletEngine");
}

// The page change of the "powers_btn" press, without its button sound or tooltip closing.
void VyrHud::onPowersButtonPressed() {
    if (nextAdventure_) PowerGalleryRequest::IS_PRESTIGE = true;
    replaceOrPush("powerGallery");
    muteBattleLoops();
}

void VyrHud::openTutorialPopup() {
    if (!parent()) return;
    const char* page = infoType_ == HUDInfoTypeNS::Sunmere         ? "sunmereInfoPopup"
                       : infoType_ == HUDInfoTypeNS::Recycling     ? "recyclingInfoPopup"
                       : infoType_ == HUDInfoTypeNS::GachaDropRate ? "gachaDropRatePopup"
                                                                   : nullptr;
    // Other info types have no tutorial page, and the button then opens nothing.
    if (!page) return;
    InfoPopupRequest::PAGE = page;
    // `PAGE` has to be set by now because the factory reads it. The popup joins the parent scene
    // beside the HUD, not inside it.
    if (engine::Node* popup = peers().createInfoPopup ? peers().createInfoPopup() : nullptr) parent()->addChild(popup);
}

void VyrHud::setButtonEnabledByName(const std::string& name, bool enabled) {
    engine::ImageButton* button = getButtonByName(name);
    if (!button) {
        DebugManager::check(false, ("missing HUD button " + name).c_str());
    } else {
        button->setEnabled(enabled);
    }
    // Whichever button changed, all three tabs are counted again, and a missing tab counts as
    // disabled. All enabled clears the lock; one disabled sets it only on the battle page; on
    // other pages the earlier value stands.
    bool all = true, anyDisabled = false;
    for (const char* tab : {"recycle_btn", "crates_btn", "island_btn"}) {
        engine::ImageButton* other = getButtonByName(tab);
        const bool on = other && other->isEnabled();
        all = all && on;
        anyDisabled = anyDisabled || !on;
    }
    refreshTabLocks();
    if (all) {
        navigationLocked_ = false;
    } else if (anyDisabled && HUD_CURRENT_PAGE == PageIdNS::ENGINE) {
        navigationLocked_ = true;
    }
}

void VyrHud::refreshTabLocks() {
    for (const char* tab : {"recycle_btn", "crates_btn", "island_btn"}) {
        engine::ImageButton* button = getButtonByName(tab);
        // The open page's own tab is disabled too, but is left out here so that it keeps its
        // normal colours and shows no padlock.
        showTabLocked(tab, button && !button->isEnabled() && tab != pageTab_);
    }
}

void VyrHud::setPageTab(const std::string& tab) {
    // Stored first, because disabling the tab refreshes the locks, which read `pageTab_`; in the
    // other order the open tab would be drawn as locked.
    pageTab_ = tab;
    setButtonEnabledByName(tab, false);
}

void VyrHud::showTabLocked(const std::string& tab, bool locked) {
    // "recycle_btn" goes with "recycle_txt" and "recycle_lock".
    const std::string base = tab.substr(0, tab.rfind("_btn"));
    if (engine::Node* lock = getChildByName(base + "_lock")) lock->setVisible(locked);
    const std::uint8_t grey = locked ? 120 : 255;
    setGrey(getChildByName(base + "_txt"), grey);
    if (engine::ImageButton* button = getButtonByName(tab)) {
        // Both images are tinted, so the look doesn't depend on which one the button is drawing.
        setGrey(button->normalImage(), grey);
        setGrey(button->disabledImage(), grey);
    }
}

// The recycle and crates rules can only disable their tabs, never enable them again, while the
// island rule sets its tab both ways. Locks and fight images come last because they read the
// resulting flags.
void VyrHud::applyTabRules() {
    VyrUserManager* user = VyrUserManager::sharedManager();
    if (!user->getHasSeenTutorial(801)) setButtonEnabledByName("recycle_btn", false);
    if (VyrObjectivesManager::sharedManager()->getLongValueForStat(StatTypeNS::CRATES_COLLECTED) < 1) {
        setButtonEnabledByName("crates_btn", false);
    }
    if (HUD_CURRENT_PAGE != "islandEngine") {
        setButtonEnabledByName("island_btn", VyrBalancingManager::getPrestigeCount() > 0);
    }
    updateEventUI();
    refreshTabLocks();
    if (HUD_CURRENT_PAGE == PageIdNS::ENGINE) swapFightButtonIfNeeded();
}

void VyrHud::swapFightButtonIfNeeded() {
    engine::ImageButton* fight = getButtonByName("fight_btn");
    if (!fight) return;
    bool anyEnabled = false;
    for (const char* tab : {"recycle_btn", "crates_btn", "island_btn"}) {
        engine::ImageButton* other = getButtonByName(tab);
        anyEnabled = anyEnabled || (other && other->isEnabled());
    }
    // Swaps only when the present images don't match the tabs. With all three disabled the first
    // call swaps, a second does nothing, and enabling one tab makes the next call swap back.
    if ((!anyEnabled && !fightImagesSwapped_) || (anyEnabled && fightImagesSwapped_)) {
        // Both copies are taken before either image is set; otherwise the second would copy an
        // image already replaced.
        engine::Node* normal = KDisplayObjectUtil::duplicateDisplayObject(fight->normalImage());
        engine::Node* disabled = KDisplayObjectUtil::duplicateDisplayObject(fight->disabledImage());
        if (normal && disabled) {
            fight->setNormalImage(disabled);
            fight->setDisabledImage(normal);
        }
        fightImagesSwapped_ = !fightImagesSwapped_;
    }
}

void VyrHud::applyNextAdventure() {
    if (engine::Node* glow = getChildByName("back_glow")) {
        // Two half-second pulses and a one-second pause: a two-second cycle.
        glow->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::SineOut::create(engine::FadeTo::create(0.25f, 255)), engine::SineIn::create(engine::FadeTo::create(0.25f, 0)),
             engine::SineOut::create(engine::FadeTo::create(0.25f, 255)), engine::SineIn::create(engine::FadeTo::create(0.25f, 0)),
             engine::Delay::create(1.0f)})));
    }
    for (const char* name : {"fight_btn", "recycle_btn", "crates_btn", "island_btn", "shield_btn", "settings_btn"}) {
        // Set directly on the buttons, so neither the padlocks nor `navigationLocked_` is
        // recomputed.
        if (engine::ImageButton* button = getButtonByName(name)) button->setEnabled(false);
    }
    // Under the new name its presses no longer match the back branch of `pressButtonByName`.
    if (engine::Node* back3 = getChildByName("back3_btn")) back3->setName("touchblock");
    for (const char* name : {"back_btn", "back_glow", "back_txt", "newFight_glow", "newFight_txt", "newFight_btn"}) {
        if (ItemInfo* item = getItemInfoByName(name)) {
            // Added to the current offset, so this method must run once per HUD: a second call
            // would shift these items by 112 in total.
            item->offsetY += 56.0f;
            item->lastAppliedFrame = -1;
            item->applyFrame(1);
        }
    }
    hideChildrenByName({"back2_btn", "back_btn", "back_txt"});
    showChildrenByName({"back_glow", "newFight_glow", "newFight_txt", "newFight_btn"});
    nextAdventure_ = true;
    lightweightLayout_ = false;
}

void VyrHud::doBackAction() {
    engine::ImageButton* back = getButtonByName("back_btn");
    const bool backEnabled = back && back->isEnabled();
    if (nextAdventure_) {
        PowerGalleryRequest::IS_PRESTIGE = false;
        IslandRequest::IS_PRESTIGE = false;
        ShopPageRequest::IS_PRESTIGE = false;
    }
    // The previous page counts as well, so the crates are also reported when the player leaves a
    // page opened straight after them.
    if (HUD_CURRENT_PAGE == "crates" || HUD_PREV_PAGE == "crates") {
        VyrCrateManager* crates = VyrCrateManager::sharedManager();
        VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager();
        bool anyReady = false;
        for (int slotIndex = 1; slotIndex <= VyrCrateManager::SLOTS; ++slotIndex) {
            if (crates->getStateForSlot(slotIndex) != 3) continue;
            anyReady = true;
            tracking->trackBrazeEventWithParameters(
                "crate_ready", {{"crate_type", tracking->getCrateNameForTracking(crates->getTypeForSlot(slotIndex))}});
        }
        // Sent once after the loop, and also when no crate is ready, so an earlier true value is
        // replaced by false.
        tracking->updateBoolUserAttribute(VyrEventTrackingManager::BRAZE_USER_ATTRIBUTE_CRATE_NOT_OPENED, anyReady, true);
    }
    const int music = AbstractScene::getLastMusic();
    if (music == 7 || music == 4) {
        AbstractScene::stopMusic();
        AbstractScene::playMusic(6, true);
        VyrAudioManager::sharedManager()->setBackgroundMusicOffset(15.7f);
    }
    engine::Director& director = engine::Director::shared();
    // There is nothing to pop at this depth. A running battle opens the last tab page; without
    // one, an enabled back button leads to the battle and otherwise the last tab page opens.
    if (director.sceneStackDepth() < 2) {
        if (PlanetEngine::INSTANCE) {
            replaceOrPush(getLastTabPage());
            muteBattleLoops();
        } else if (backEnabled) {
            lastRequestedPage_ = PageIdNS::ENGINE;
            if (engine::Scene* battle = AbstractScene::createAbstractSceneByName(PageIdNS::ENGINE)) {
                // Replaces directly, as `replaceOrPush` would push the battle on top of this page
                // when the depth is 1.
                director.replaceScene(battle);
            }
        } else {
            replaceOrPush(getLastTabPage());
        }
        return;
    }
    // The old page must be saved before it is overwritten. Popping creates no scene, so no scene
    // function updates these names.
    HUD_PREV_PAGE = HUD_CURRENT_PAGE;
    HUD_CURRENT_PAGE = HUD_POP_PAGE;
    lastRequestedPage_ = HUD_POP_PAGE;
    director.popScene();
    // Loops resume only when the pop leaves a single scene with a battle present; above that depth
    // they stay muted.
    if (director.sceneStackDepth() == 1 && PlanetEngine::INSTANCE) PlanetEngine::INSTANCE->resumeLoopSounds(false);
}
