/*
 * Presents a newly won crate that still has a slot to go to, and stores it when the player
 * accepts. init() picks the boss or the normal look, then chooses the button from the state of the
 * slots. A press runs doCollectCrate(), which adds the crate and either starts its timer or leaves
 * it waiting, and then doClose(), whose countdown update() finishes by removing the popup.
 * update() also turns the fan behind the crate, using a holder node that init() puts around it.
 */
#include "screens/shop/VyrAddCratePopup.h"

#include "battle/PlanetEngine.h"
#include "battle/VyrHud.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "foundation/DebugManager.h"
#include "foundation/LanguageManager.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/KSpriteNode.h"
#include "scenes/kit/NodeUtil.h"
#include "scenes/kit/TextureCacheUtil.h"
#include "scenes/timeline/ItemInfo.h"
#include "screens/shop/CrateTexts.h"
#include "screens/shop/ScreenBattleLink.h"
#include "screens/shop/ScreenEvents.h"
#include "screens/shop/ScreenPattern.h"
#include "state/KUserManager.h"
#include "state/VyrCrateManager.h"
#include "state/VyrUserManager.h"

// Read once, in init(). Whoever opens the popup sets it beforehand, and an open popup keeps its
// own copy.
CrateTypeNS::CrateType VyrAddCratePopup::CRATE_TYPE = CrateTypeNS::WOODEN;
bool VyrAddCratePopup::IS_TUTORIAL = false;

namespace {

constexpr int kSoundBlip = 14;

}  // namespace

VyrAddCratePopup* VyrAddCratePopup::create() { return ScreenPattern::create<VyrAddCratePopup>(); }

engine::Scene* VyrAddCratePopup::scene() { return ScreenPattern::plainScene(create()); }

VyrAddCratePopup::~VyrAddCratePopup() { TextureCacheUtil::removeTexturesWithPrefix(IMAGE_PREFIX); }

bool VyrAddCratePopup::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::ADD_CRATE_POPUP);
    crateType = CRATE_TYPE;
    isTutorial = IS_TUTORIAL;
    // Cleared as soon as it is read, so the tutorial flag applies to one popup only; CRATE_TYPE
    // keeps its value.
    IS_TUTORIAL = false;
    useZippedMenu(LAYOUT);

    const std::string info = gtft("info_txt", "");
    convertChildToLabel("info_txt", "Playtime With Hot Toddies", 22.0f, 0, 0, info);
    setStringForText(info, "info_txt");

    const ScreenPattern::Wrapped wrapped = ScreenPattern::wrapIntoFader(this, 0.53f);
    panel = wrapped.root;
    fader_ = wrapped.fader;

    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    DebugManager::check(crates->isUnlockableByType(crateType), "The add-crate popup shows a crate that waits in no slot");
    const bool boss = crateType == CrateTypeNS::BOSS;
    // Frame 2 of the layout is used for the boss crate and frame 1 for all other types.
    gotoAndStop(boss ? 2 : 1);
    setStringForText(boss ? CrateTexts::text("addCratePopup.crates_title_2_txt", "BOSS CRATE!")
                          : CrateTexts::text("addCratePopup.crates_title_1_txt", "NEW CRATE!"),
                     "crates_title_txt");
    if (boss) {
        // The boss decoration is optional: if the wrapper or the clip cannot be made, the popup
        // opens without it.
        if (engine::Node* holder = createWrapper("boss_spangs", false)) {
            if (QuillanMenuScene* spangs = QuillanMenuScene::create()) {
                spangs->useZippedMenu("VyrRewardSpangs.zip");
                spangs->animify("");
                spangs->setPosition(engine::Point(0.0f, 6.0f));
                spangs->setScaleX(0.7f);
                spangs->setScaleY(0.6f);
                spangs->loopCount = -1;
                spangs->play();
                holder->addChild(spangs);
            }
        }
    }
    hideChildByName("newCrateWaiting_txt");
    setStringForText(CrateTexts::nameAndUnlockTime(crateType), "newCrateType_txt");
    ScreenPattern::addCrateIcon(this, "newCrate_icon", false, crateType);
    fixDepth();
    applyFrame();

    const char* fanName = boss ? "fan_gold" : "fan_blue";
    if (engine::Node* fan = getChildByName(fanName)) {
        if (fan->parent()) {
            engine::Node* holder = engine::Node::create();
            // The squash sits on a parent of the fan, not on the fan itself. The fan can then turn
            // inside a flattened ellipse that stays level, whereas a squash on the fan would turn
            // along with it.
            holder->setScaleY(0.7f);
            holder->setTimelineDepth(fan->timelineDepth());
            // Done while the fan is still in its old parent, since its place there decides where
            // the holder goes. The holder also takes over its timeline depth.
            KDisplayObjectUtil::insertAtDepth(holder, fan);
            holder->setPosition(fan->position());
            KDisplayObjectUtil::moveNode(fan, holder);
            // The holder now carries the place. A fan that stood at (300, 500) leaves the holder
            // at (300, 500) and itself sits at (0, 0), so it turns about the holder's origin.
            fan->setPosition(engine::Point());
            fanHolder = holder;
        }
    }

    VyrUserManager* player = VyrUserManager::sharedManager();
    const int held = static_cast<int>(player->getCrates().size());
    bool unlocking = false;
    // Slots are numbered from 1, so the last one is SLOTS itself.
    for (int slot = 1; slot <= VyrCrateManager::SLOTS; ++slot) {
        if (crates->getStateForSlot(slot) == 2) unlocking = true;
    }
    const char* openNowGroup[] = {"crateOpen_btn", "diamond_icon", "crateCost_txt"};
    if (held >= VyrCrateManager::SLOTS) {
        setStringForText(CrateTexts::text("addCratePopup.newCrateWaiting_1_txt", "OPEN NOW"), "newCrateWaiting_txt");
        hideChildrenByName({"newCrateTimer_txt", "newCrateTimer_icon", "ok_txt", "start_unlock_btn"});
        DebugManager::check(LanguageManager::LOGCSV, "The add-crate popup opened with every slot taken");
    } else if (unlocking) {
        // While another crate is unlocking, the new one can only be put away, so ok_btn stays and
        // start_unlock_btn goes. With a free slot and nothing unlocking it is the other way round.
        // Both buttons share the label ok_txt, and onMenuItemPressed() treats them alike.
        setStringForText(CrateTexts::text("addCratePopup.ok_2_txt", "COLLECT"), "ok_txt");
        for (const char* name : openNowGroup) hideChildByName(name);
        hideChildByName("start_unlock_btn");
    } else {
        setStringForText(CrateTexts::text("addCratePopup.ok_1_txt", "START UNLOCK"), "ok_txt");
        for (const char* name : openNowGroup) hideChildByName(name);
        hideChildByName("ok_btn");
    }
    if (held <= VyrCrateManager::SLOTS) hideChildByName("close_btn");
    ScreenPattern::hideParkedObjects(this);
    // No fader is passed because nothing has faded it yet; only the scale needs animating.
    ScreenPattern::animateIn(panel, nullptr);
    return true;
}

void VyrAddCratePopup::onEnterTransitionDidFinish() {
    AbstractScene::onEnterTransitionDidFinish();
    // The HUD is reached through PlanetEngine itself, so the instance and its HUD are tested as
    // well as the hook.
    if (ScreenBattleLink::battleExists() && PlanetEngine::INSTANCE && PlanetEngine::INSTANCE->getHud()) {
        PlanetEngine::INSTANCE->getHud()->setButtonEnabledByName("crates_btn", true);
    }
}

void VyrAddCratePopup::update(float dt) {
    AbstractScene::update(dt);
    // Advances per update and not by dt: 60 updates add 6, however long they took.
    fanAngle += 0.1f;
    const char* fanName = crateType == CrateTypeNS::BOSS ? "fan_gold" : "fan_blue";
    if (ItemInfo* item = getItemInfoByName(fanName)) {
        // Writes the timeline's values onto the fan again, so the size, rotation and position
        // below must be set after it or they would be lost.
        item->applyFrame(currentFrame());
        if (auto* fan = dynamic_cast<engine::Sprite*>(item->getObject())) {
            // Height follows width so that the fan itself stays square and the flattening comes
            // from the holder alone.
            NodeUtil::setHeight(fan, NodeUtil::getWidth(fan));
            fan->setRotation(fanAngle);
            const engine::Point place = fan->position();
            // A place other than the origin means the timeline has positioned the fan again. It is
            // handed to the holder and the fan goes back to (0, 0); otherwise the offset would be
            // added to the holder's own. At the origin, the holder keeps the place it has.
            if (fanHolder && (place.x != 0.0f || place.y != 0.0f)) {
                fanHolder->setPosition(place);
                fan->setPosition(engine::Point());
            }
        }
    }
    if (closeCountdown >= 1) {
        --closeCountdown;
        if (closeCountdown == 0) {
            // Keeps the popup alive until this block ends, even if the parent held the last
            // reference.
            engine::RefPtr<engine::Node> keep(this);
            unscheduleUpdate();
            removeFromParentAndCleanup(true);
        }
    }
}

void VyrAddCratePopup::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    if (name == "start_unlock_btn" || name == "ok_btn" || name == "crateOpen_btn") {
        playSound(kSoundBlip);
        // A press during the close must not store a second crate.
        if (closeCountdown != 0) return;
        doCollectCrate(crateType);
        // Closes whether or not the crate found a slot, as doCollectCrate() reports no result.
        doClose();
    } else if (name == "close_btn") {
        playSound(kSoundBlip);
        doClose();
    } else {
        AbstractScene::onMenuItemPressed(sender);
    }
}

void VyrAddCratePopup::keyBackClicked() {
    engine::Node* start = getChildByName("start_unlock_btn");
    // The back key accepts the crate just as the button would. init() hides that button when the
    // slots are full or another crate is unlocking, and the key then does nothing.
    if (start && start->isVisible()) ScreenPattern::activateButton(this, "start_unlock_btn");
}

void VyrAddCratePopup::doCollectCrate(CrateTypeNS::CrateType type) {
    VyrUserManager* player = VyrUserManager::sharedManager();
    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    // Counted before the crate is added, so the event below reports how many others were held: the
    // first crate sends "0".
    const int heldBefore = static_cast<int>(player->getCrates().size());
    if (heldBefore >= VyrCrateManager::SLOTS) {
        DebugManager::check(LanguageManager::LOGCSV, "No free crate slot for the new crate");
    } else {
        const int index = player->addCrate(type);
        bool unlocking = false;
        for (int slot = 1; slot <= VyrCrateManager::SLOTS && !unlocking; ++slot) unlocking = crates->getStateForSlot(slot) == 2;
        // One crate unlocks at a time: if a slot reports state 2, the new crate gets no start time
        // and no "crate_start" event is sent.
        if (unlocking) {
            player->clearStartTimeForCrateByIndex(index);
        } else {
            player->setStartTimeForCrateByIndex(index, NumberUtil::getCurrentTime());
            if (!isTutorial) {
                // The duration is sent divided by 60 and without a fraction, so 10800 becomes
                // "180" and 90 becomes "1".
                ScreenEvents::track(
                    "crate_start",
                    {{"type", ScreenEvents::crateTrackingName(type)},
                     {"time", StringUtil::formatString("%ld", static_cast<long>(crates->getDurationForCrateByType(type) / 60))},
                     {"#_boxes", StringUtil::formatString("%d", heldBefore)},
                     {"price_max", StringUtil::formatString("%ld", static_cast<long>(crates->getOriginalCostByType(type)))}});
            }
        }
        // Comes after the start time is set or cleared, so the crate and its timer state are
        // written together.
        if (KUserManager* store = KUserManager::sharedManager()) store->flushIfNecessary();
    }
    // Raised even when no slot was free and nothing was added.
    PlanetEngine::CRATES_CHANGED = true;
}

void VyrAddCratePopup::doClose() {
    if (closeCountdown != 0) return;
    // Set before the battle is told, so a call that comes back here from the hook returns at the
    // check above.
    closeCountdown = REMOVAL_FRAMES;
    ScreenPattern::animateOut(panel, fader_);
    ScreenBattleLink::onPopupClosed(this);
}
