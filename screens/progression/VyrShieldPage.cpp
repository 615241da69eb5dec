/*
 * Builds a quest page whose layout holds one slot's objects, copies them for two more slots and
 * refreshes each slot through a small display state machine. State 1 shows the quest as the quest
 * manager reports it, and the other branch drains a collected reward over about a second.
 * updateObjectives() runs once every 60 frames, or on the next frame when needsRefresh is set, and
 * a draining slot keeps setting that flag. The XP each drain gives up is summed in xpStep, which
 * updateXP() reads later in the same frame to move the rank bar at the matching speed.
 */
#include "screens/progression/VyrShieldPage.h"

#include <cmath>
#include <cstdlib>

#include "engine/actions/ElasticOut.h"
#include "engine/actions/Hide.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/SineOut.h"
#include "engine/base/String.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "foundation/LanguageManager.h"
#include "foundation/MathUtil.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "platform/SoundTypes.h"
#include "platform/VyrAudioManager.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/timeline/ItemInfo.h"
#include "screens/progression/CopiedButton.h"
#include "screens/shop/ScreenPattern.h"
#include "screens/shop/VyrSkipQuestPopup.h"
#include "state/KUserManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

const char* const VyrShieldPage::SLOT_OBJECTS[SLOT_OBJECT_COUNT] = {
    "quest1_unit_background", "quest1_rewardBar",   "quest1_rosette_gold", "quest1_XpReward_txt",
    "quest1_diamond_icon",    "quest1_CurrencyReward_txt", "quest1_skip_btn", "quest1_collect_btn",
    "quest1_collect_txt",     "quest1_bar_bg",      "quest1_bar",          "quest1_completeBar",
    "quest1_completeTick",    "quest1_txt",         "quest1_timeToQuest_txt", "quest1_nextQuest_txt"};

namespace {
// The names in SLOT_OBJECTS hold a single "1", the slot number, so replacing it is enough:
// "quest1_bar" for slot 3 becomes "quest3_bar". A name with another 1 in it could not be used
// here.
std::string slotName(const char* slotOneName, int slot) {
    return StringUtil::replace(slotOneName, "1", std::to_string(slot));
}

std::string text(const std::string& key, const std::string& english) {
    LanguageManager* language = LanguageManager::sharedManager();
    return language ? language->getText(key, english) : english;
}
}  // namespace

VyrShieldPage* VyrShieldPage::create() { return ScreenPattern::create<VyrShieldPage>(); }

engine::Scene* VyrShieldPage::scene() { return ScreenPattern::hudPageScene(create(), -1); }

int VyrShieldPage::slotOfCollectButton(const std::string& name) {
    // The suffix alone is 12 characters, so a name of 11 or fewer cannot contain it.
    // "quest2_collect_btn" shrinks to "quest2" and then to "2"; when no digits are left, atoi
    // gives 0, which stands for no slot.
    if (name.size() <= 11 || name.find("_collect_btn") == std::string::npos) return 0;
    const std::string number = StringUtil::replace(StringUtil::replace(name, "_collect_btn", ""), "quest", "");
    return std::atoi(number.c_str());
}

VyrShieldPage::~VyrShieldPage() {
    // The drain sound loops, so leaving the page in the middle of a drain would let it play on
    // unless it is stopped here.
    for (PopupSlotStatus& slot : slots) {
        if (slot.loopSoundId > 0) VyrAudioManager::sharedManager()->stopEffect(slot.loopSoundId);
        slot.loopSoundId = 0;
    }
}

bool VyrShieldPage::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::SHIELD);
    slotCount = VyrObjectivesManager::SLOTS;
    // The value -1 tells updateXP() that nothing has been shown yet, so its first call takes the
    // player's figures as they are and does not count up to them.
    shownRank = shownXP = shownXPToNext = -1;
    if (engine::Sprite* backdrop = addBackgroundByName("whiteTile16.png", 0)) backdrop->setOpacity(55);
    useZippedMenu("VyrShieldPage.zip");
    hideChildByName("close2_btn");
    hideChildByName("blackout");
    // The copies are made before applyWrapper() and before the first updateObjectives(), which
    // looks up the objects of slots 2 and 3 by name.
    copySlotObjects();
    applyWrapper();
    frameCount = 0;
    xpStep = 0;
    // updateSlot() returns at once for an index outside this list, so the list must have its full
    // size before updateObjectives() is called.
    slots.assign(static_cast<std::size_t>(slotCount), PopupSlotStatus());
    updateObjectives();
    setStringForText(fs("%ld", static_cast<long>(VyrUserManager::sharedManager()->getRank())), "level_txt");
    VyrObjectivesManager* quests = VyrObjectivesManager::sharedManager();
    engine::Node* root = getFirstLayer();
    for (int slot = 1; slot <= 3; ++slot) {
        QuillanMenuScene* flash = QuillanMenuScene::create();
        if (!flash || !root) continue;
        flash->useZippedMenu("claimFlash.zip");
        flash->animify("");
        if (engine::Node* collect = getChildByName(fs("quest%d_collect_btn", slot))) {
            // The button's position is relative to its own parent, so it goes through world space
            // into the root's space, where the flash is added.
            flash->setPosition(root->worldToNode(collect->parent()->nodeToWorld(collect->position())));
        }
        flash->gotoAndStop(flash->totalFrames());
        flash->setDrawEnabled(quests->getCanCollectReward(slot));
        root->addChild(flash);
        claimFlashes[slot] = flash;
    }
    KUserManager::sharedManager()->flushIfNecessary();
    animateIn();
    disableTimelineOpacityControlForChild("clickblock");
    if (auto* block = dynamic_cast<engine::RGBA*>(getChildByName("clickblock"))) block->setOpacity(0);
    return true;
}

void VyrShieldPage::copySlotObjects() {
    engine::Node* root = getFirstLayer();
    if (!root) return;
    for (int slot = 2; slot <= 3; ++slot) {
        for (const char* name : SLOT_OBJECTS) {
            engine::Node* original = getChildByName(name);
            engine::Node* copy = original ? KDisplayObjectUtil::duplicateDisplayObject(original) : nullptr;
            if (!copy) continue;
            const std::string copyName = slotName(name, slot);
            // The offset is counted from slot 1: 160 units down for slot 2 and 320 for slot 3.
            copy->setPosition(original->position() - engine::Point(0.0f, SLOT_SPACING * static_cast<float>(slot - 1)));
            copy->setName(copyName);
            copy->setUserObject(engine::String::create(copyName));
            if (auto* button = dynamic_cast<engine::ImageButton*>(copy)) {
                // A copied button needs a menu and a target of its own, so what is added is the
                // menu that aim() returns. Its name is the copy's name, which is how
                // onMenuItemPressed() tells the slots apart.
                if (engine::Menu* menu = CopiedButton::aim(button, this, copyName)) root->addChild(menu, original->zOrder());
            } else {
                engine::Node* holder = original->parent() ? original->parent() : root;
                holder->addChild(copy, original->zOrder());
            }
            // The copy is taken out of the timeline's control to keep its shifted position, and is
            // entered under its new name so that getChildByName() finds it like an object of the
            // layout.
            disableTimelineControlForChild(copyName);
            addToChildrenByName(copy, copyName);
        }
    }
}

void VyrShieldPage::applyWrapper() {
    panel = ScreenPattern::wrapIntoFader(this, 0.5f).root;
}

QuillanMenuScene* VyrShieldPage::getClaimFlash(int slot) const {
    const auto found = claimFlashes.find(slot);
    return found == claimFlashes.end() ? nullptr : found->second.get();
}

void VyrShieldPage::animateIn() {
    if (!panel) return;
    // A shrink started by animateOut() ends by hiding the panel. Stopping it first keeps that late
    // hide from taking away the panel that is being shown here.
    panel->stopAllActions();
    panel->setScale(0.7f);
    panel->setVisible(true);
    panel->runAction(engine::ElasticOut::create(engine::ScaleTo::create(0.5f, 1.0f), 2.0f));
}

void VyrShieldPage::animateOut() {
    if (!panel) return;
    panel->runAction(engine::Sequence::create(
        {engine::SineOut::create(engine::ScaleTo::create(0.1f, 0.5f)), engine::Hide::create()}));
}

void VyrShieldPage::update(float dt) {
    ++frameCount;
    AbstractScene::update(dt);
    updateLocationBackground();
    // The page holds a reference to the popup, so it can still ask for its parent after the popup
    // has taken itself off the scene. Having no parent means it was closed: the panel returns and
    // the slots are read again, since a skip may have changed one.
    if (skipPopup && !skipPopup->parent()) {
        skipPopup.reset();
        needsRefresh = true;
        animateIn();
    }
    // The sum must start from zero each frame, before the slots add to it. On frames without a
    // slot update it stays 0 and updateXP() falls back to its own step.
    xpStep = 0;
    if ((frameCount >= 60 && frameCount % 60 == 0) || needsRefresh) {
        // Cleared before the update, not after it, because updateSlot() sets the flag again while
        // a slot drains. Clearing it afterwards would cut the drain down to one step every 60
        // frames.
        needsRefresh = false;
        updateObjectives();
    }
    updateXP();
    for (auto& entry : claimFlashes) {
        // Each slot's flash runs 5 frames behind the one before it. With frameCount 10, slots 1, 2
        // and 3 show frames 135, 130 and 125, and the count wraps at 150.
        const int frame = (125 - 5 * (entry.first - 1) + frameCount) % CLAIM_FLASH_LOOP;
        entry.second->gotoAndStop(frame);
    }
}

void VyrShieldPage::updateObjectives() {
    VyrObjectivesManager::sharedManager()->updateImmediately();
    for (int index = 0; index < slotCount; ++index) updateSlot(index);
}

void VyrShieldPage::updateSlot(int index) {
    if (index < 0 || index >= static_cast<int>(slots.size())) return;
    PopupSlotStatus& slot = slots[static_cast<std::size_t>(index)];
    const int n = index + 1;
    // A state change made during one call is noticed as an entry in the next, because both the
    // comparison and the local display are taken before the slot is changed further down.
    const bool entered = slot.displayState != slot.lastDisplayState;
    if (entered) slot.lastDisplayState = slot.displayState;
    const int display = slot.displayState;

    VyrObjectivesManager* quests = VyrObjectivesManager::sharedManager();
    const int state = quests->getState(n);
    const bool canCollect = quests->getCanCollectReward(n);
    // State 3 without a running drain is the pause before the next quest: the slot then shows its
    // text in the waiting line and hides the reward, the bar and the buttons.
    bool waiting = state == 3 && display != 2;
    bool collectable = false;
    bool skippable = false;
    float fill = 0.0f;

    if (display == 1) {
        slot.questState = state;
        bool justCollected = false;
        // Only a step from 1 to 3 that this page has itself seen starts a drain. The slot's text,
        // XP and diamonds are deliberately not read again in this case, so the drain works with
        // the values of the quest just collected. Setting lastQuestState to 3 keeps the drain from
        // starting a second time when display state 1 returns.
        if (state == 3 && slot.lastQuestState == 1) {
            // Collected since the last update: drain the XP first.
            slot.displayState = 2;
            needsRefresh = true;
            slot.lastQuestState = 3;
            waiting = false;
            justCollected = true;
        } else {
            slot.questText = quests->getObjectiveName(n);
            slot.xpTotal = slot.xpRemaining = std::atoi(quests->getXP(n).c_str());
            slot.diamondReward = quests->getReward(n);
            slot.lastQuestState = state;
        }
        if (!justCollected) {
            collectable = canCollect;
            skippable = !waiting && !collectable;
        }
        const std::string xp = waiting ? std::string(" ")
                                       : StringUtil::replace(text("shieldPage.xp2", "[x] xp"), "[x]",
                                                             std::to_string(slot.xpRemaining));
        const std::string diamonds =
            waiting || slot.diamondReward < 1 ? std::string(" ") : std::to_string(slot.diamondReward);
        // The bar keeps a sliver at zero progress: 0 gives 0.01, 0.5 gives 0.505 and 1 gives 1.0.
        // clamp() takes its limits first and the value last.
        fill = waiting ? 1e-5f
                       : static_cast<float>(MathUtil::clamp(0.0, 1.0, quests->getProgress(n) * 0.99 + 0.01));
        setStringForText(waiting ? std::string(" ") : slot.questText, fs("quest%d_txt", n));
        setStringForText(waiting ? slot.questText : std::string(" "), fs("quest%d_timeToQuest_txt", n));
        setStringForText(xp, fs("quest%d_XpReward_txt", n));
        setStringForText(diamonds, fs("quest%d_CurrencyReward_txt", n));
    } else {
        VyrAudioManager* audio = VyrAudioManager::sharedManager();
        if (entered) {
            slot.transferTime = 0.0f;
            if (slot.loopSoundId > 0) audio->stopEffect(slot.loopSoundId);
            slot.loopSoundId = playSound(SoundTypeNS::WHOOSHUP3, true, 1.0f);
        }
        // The cube makes the drain start slowly and speed up. With 80 XP, t = 0.5 has moved 80 *
        // 0.125 = 10, leaving 70, and t = 1 has moved all 80. The time advances by 1/60 per call,
        // whatever dt is, so the drain counts on being called every frame.
        const float t = static_cast<float>(MathUtil::clamp(0.0, 1.0, slot.transferTime));
        const int moved = static_cast<int>(std::lround(static_cast<double>(slot.xpTotal) * t * t * t));
        slot.transferTime += 1.0f / 60.0f;
        if (slot.loopSoundId > 0) audio->setPitchForEffect(slot.loopSoundId, 1.0f + 0.8f * t * t);
        const int before = slot.xpRemaining;
        slot.xpRemaining = slot.xpTotal - moved;
        // Adds just the amount that left this slot in this call, so several slots draining
        // together add up to one step for the rank bar.
        xpStep += before - slot.xpRemaining;
        if (slot.xpRemaining < 1) {
            slot.xpRemaining = 0;
            // The next call finds state 1 again and, as lastQuestState is already 3, shows the
            // waiting slot. A quest with 0 XP gets here on its first drain call.
            slot.displayState = 1;
            engine::Node* background = getChildByName(slotName("quest1_unit_background", n));
            if (background && background->parent()) {
                QuillanMenuScene* flash = QuillanMenuScene::create();
                if (flash) {
                    flash->useZippedMenu("VyrQuestCompleteFlash.zip");
                    flash->animify("");
                    flash->setPosition(background->position());
                    background->parent()->addChild(flash);
                }
            }
            if (slot.loopSoundId > 0) audio->stopEffect(slot.loopSoundId);
            slot.loopSoundId = 0;
            playSound(SoundTypeNS::BELLS1E, false, 0.89f);
        }
        // A quest without XP has nothing to drain: its bar shows empty.
        fill = slot.xpTotal < 1 ? 0.0f : static_cast<float>(slot.xpRemaining) / static_cast<float>(slot.xpTotal);
        // Asks for another update on the next frame, which carries the drain on and also shows the
        // normal state straight after the last step.
        needsRefresh = true;
    }

    if (engine::Node* bar = getChildByName(fs("quest%d_bar", n))) {
        // The scale set below is this code's to decide, so the timeline must let go of the bar
        // first. The fill share is multiplied by the content scale, because a full bar has that
        // scale and not 1.
        disableTimelineControlForChild(fs("quest%d_bar", n));
        bar->setScaleX(fill * DirectorUtil::contentScale());
    }
    hideChildrenByName({fs("quest%d_timeOut_txt", n), "progressBar_number_txt", fs("quest%d_planetoid_icon", n)});
    const bool reward = slot.diamondReward > 0;
    auto show = [this, n](const char* pattern, bool visible) {
        const std::string name = fs(pattern, n);
        disableTimelineOpacityControlForChild(name);
        toggleChildByName(name, visible);
    };
    // The finished look and the open look exclude each other: these four objects show for a
    // collectable quest, the progress bar and its background for one that is not. During a drain
    // neither button shows, but the bar does.
    for (const char* pattern : {"quest%d_collect_btn", "quest%d_collect_txt", "quest%d_completeBar", "quest%d_completeTick"}) {
        show(pattern, collectable && !waiting);
    }
    show("quest%d_skip_btn", skippable && !waiting);
    show("quest%d_diamond_icon", reward && !waiting);
    show("quest%d_bar_bg", !waiting && !collectable);
    show("quest%d_bar", !waiting && !collectable);
    show("quest%d_rosette_gold", !waiting);
    show("quest%d_rewardBar", !waiting);
    show("quest%d_timeToQuest_txt", waiting);
    show("quest%d_nextQuest_txt", waiting);
    if (QuillanMenuScene* flash = getClaimFlash(n)) flash->setDrawEnabled(canCollect);
}

void VyrShieldPage::updateXP() {
    VyrUserManager* player = VyrUserManager::sharedManager();
    const int rank = static_cast<int>(player->getRank());
    const int xp = static_cast<int>(player->getCurrentXP());
    const int need = static_cast<int>(VyrBalancingManager::sharedManager()->getXPToNextRank());
    if (shownRank == rank && shownXP == xp && shownXPToNext == need) return;
    // First call: the figures are adopted without any counting.
    if (shownRank < 0 || shownXP < 0 || shownXPToNext < 0) {
        shownRank = rank;
        shownXP = xp;
        shownXPToNext = need;
    } else {
        // Without a drain the bar moves 10 XP per frame. While the real rank is ahead, the target
        // is the end of the shown bar, not the real XP, so the bar fills completely before it
        // starts the next rank.
        const int step = xpStep < 1 ? 10 : xpStep;
        const int target = rank > shownRank ? shownXPToNext : xp;
        shownXP = static_cast<int>(MathUtil::clamp(0.0, target, static_cast<double>(shownXP) + step));
        // One rank is passed per call at the most. Shown rank 4 at 90 of 100 with a real rank 5 at
        // 30 XP: this frame reaches 100 and turns to rank 5 at 0, and the next three show 10, 20
        // and 30.
        if (shownXP >= shownXPToNext) {
            ++shownRank;
            shownXP = 0;
            shownXPToNext = static_cast<int>(VyrBalancingManager::getXPToRank(shownRank + 1));
        }
    }
    const std::string amounts = NumberUtil::formatMoneyScore(shownXP) + " / " + NumberUtil::formatMoneyScore(shownXPToNext);
    setStringForText(StringUtil::replace(text("shieldPage.xp1", "[x] XP"), "[x]", amounts), "xp_txt");
    setStringForText(fs("%ld", static_cast<long>(shownRank)), "level_txt");
    if (engine::Node* bar = getChildByName("level_bar")) {
        disableTimelineControlForChild("level_bar");
        const float ratio = shownXPToNext > 0 ? static_cast<float>(shownXP) / static_cast<float>(shownXPToNext) : 0.0f;
        bar->setScaleX(ratio * DirectorUtil::contentScale());
    }
}

void VyrShieldPage::doSkip(int slot) {
    // create() takes no arguments, so the slot is handed over in this static and has to be set
    // first.
    VyrSkipQuestPopup::QUEST_SLOT = slot;
    engine::Node* popup = VyrSkipQuestPopup::create();
    if (!popup) return;
    // The popup becomes a sibling of the page, not a child of the panel, so the shrinking and
    // hiding of the panel do not touch it.
    if (parent()) parent()->addChild(popup);
    skipPopup = popup;
    animateOut();
}

void VyrShieldPage::leave() {
    // With another scene below, this page was pushed and is popped again; as the only scene it has
    // nothing to return to and opens the engine page.
    if (DirectorUtil::getSceneStackDepth() > 1) {
        engine::Director::shared().popScene();
    } else {
        gotoSceneByName(PageIdNS::ENGINE);
    }
}

void VyrShieldPage::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    if (name == "back_btn" || name == "close2_btn") {
        leave();
        return;
    }
    for (int slot = 1; slot <= 3; ++slot) {
        if (name == fs("quest%d_skip_btn", slot)) {
            doSkip(slot);
            playSound(SoundTypeNS::BLIP5_DOWN);
            return;
        }
    }
    if (name.size() > 11 && name.find("_collect_btn") != std::string::npos) {
        const int slot = slotOfCollectButton(name);
        VyrObjectivesManager* quests = VyrObjectivesManager::sharedManager();
        // The button may show a state up to 60 frames old, so the manager is asked again before
        // collecting. The refresh lets the next update see the quest change and start the drain.
        if (quests->getCanCollectReward(slot)) {
            quests->doCollect(slot);
            needsRefresh = true;
        }
        playSound(SoundTypeNS::BLIP8);
        return;
    }
    AbstractScene::onMenuItemPressed(sender);
}

void VyrShieldPage::keyBackClicked() { triggerHudBack(); }
