/*
 * Shows a grid of crate odds behind a short waiting display. Each frame update advances a small
 * state machine: a state is only requested, then taken up on the next pass, where the entry frame
 * hides or shows the cells. Loading reads every rate from the crate manager into two maps keyed by
 * crate type and then star count, and the shown state writes those maps into the layout's text
 * cells. Closing runs on a separate frame countdown, so the exit animation has a few frames before
 * the node is removed.
 */
#include "screens/shop/VyrGachaDropRatePopup.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "foundation/DebugManager.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "scenes/kit/KSpriteNode.h"
#include "scenes/kit/NodeUtil.h"
#include "screens/shop/CrateTexts.h"
#include "screens/shop/QuickPopupMotion.h"
#include "screens/shop/ScreenPattern.h"
#include "state/VyrCrateManager.h"

VyrGachaDropRatePopup* VyrGachaDropRatePopup::create() { return ScreenPattern::create<VyrGachaDropRatePopup>(); }

engine::Scene* VyrGachaDropRatePopup::scene() { return ScreenPattern::plainScene(create()); }

// Cuts instead of rounding: 12.37 becomes 12.3, never 12.4.
std::string VyrGachaDropRatePopup::cellText(float value, bool percent) {
    // Single precision, so that the published rates are cut where they were meant to be.
    const float cut = std::floor(value * 10.0f) / 10.0f;
    // Compares the value in tenths with and without its fraction: 12.0 gives 120 and 120 and
    // prints "12", while 12.3 gives 120 and 123 and keeps its decimal.
    if (static_cast<int>(std::floor(cut) * 10.0f) == static_cast<int>(cut * 10.0f)) {
        return StringUtil::formatString(percent ? "%d%%" : "%d", static_cast<int>(cut));
    }
    // The width of four pads short values with a leading space, so 0.2 prints as " 0.2".
    return StringUtil::formatString(percent ? "%4.1f%%" : "%4.1f", static_cast<double>(cut));
}

bool VyrGachaDropRatePopup::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::GACHA_DROP_RATE_POPUP);
    if (engine::Sprite* background = addBackgroundByName("whiteTile16.png", 0)) background->setOpacity(155);
    useZippedMenu(LAYOUT);
    if (getChildByName("sc_correctAsOf_txt")) {
        // The stamp is taken once, when the popup is built, and does not move on while it stays
        // open.
        const std::string when = NumberUtil::getDateFromTimestampWithFormat(NumberUtil::getCurrentTime(), "%H:%M %d/%m/%y");
        setStringForText(StringUtil::replace(CrateTexts::text("gachaDropRateTables.sc_correctAsOf_txt", "CORRECT AS OF [x]"),
                                             "[x]", when),
                         "sc_correctAsOf_txt");
    }
    const ScreenPattern::Wrapped wrapped = ScreenPattern::wrapIntoFader(this, 0.53f);
    fader = wrapped.fader;
    layoutRoot_ = wrapped.root;
    // Only a request: currentState is still STATE_NONE, so the first update sees a change and runs
    // the loading entry code.
    requestedState = STATE_LOADING;
    QuickPopupMotion::animateIn(layoutRoot_, fader);
    if (engine::Node* block = getChildByName("clickblock")) NodeUtil::setDrawEnabled(block, false);
    return true;
}

void VyrGachaDropRatePopup::showTables(bool shown) {
    // Any child whose name contains "sc_" counts as table content, which includes the date line. A
    // new cell must carry that marker to be hidden while loading.
    for (const auto& entry : getChildrenByName()) {
        if (entry.first.find("sc_") == std::string::npos || !entry.second) continue;
        entry.second->setVisible(shown);
        NodeUtil::setDrawEnabled(entry.second.get(), shown);
    }
    toggleChildByName("pleaseWait_icon", !shown);
    toggleChildByName("pleaseWait_txt", !shown);
}

// A negative chance or shard count marks a missing rate. The first one ends the read with false
// and leaves the maps partly filled, so their content is only fit for display after a true result.
bool VyrGachaDropRatePopup::computeTables() {
    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    for (int type : crateTypes) {
        for (int star : cardStars) {
            RewardInfo card;
            card.stars = star;
            card.currency = 0;
            const DropRateInfo rate = crates->getDropRateInfo(type, card);
            if (rate.chance < 0.0f || rate.shardsPerDraw < 0.0f) {
                DebugManager::check(false, "A crate's published drop rate is missing");
                return false;
            }
            chanceTable[type][star] = rate.chance;
            shardTable[type][star] = rate.shardsPerDraw;
        }
    }
    return true;
}

void VyrGachaDropRatePopup::fillCells() {
    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    for (const auto& [type, byStars] : chanceTable) {
        const std::string name = crates->getInternalNameByType(type);
        for (const auto& [star, chance] : byStars) {
            const std::string chanceCell = StringUtil::formatString("sc_%s_%d_1_txt", name.c_str(), star);
            // A layout may lack a cell for some crate and star pair; that pair is then skipped.
            if (getChildByName(chanceCell)) setStringForText(cellText(chance, true), chanceCell);
            const std::string shardCell = StringUtil::formatString("sc_%s_%d_2_txt", name.c_str(), star);
            // computeTables writes both maps in the same step, so this lookup finds an existing
            // entry for each pair in chanceTable.
            if (getChildByName(shardCell)) setStringForText(cellText(shardTable[type][star], false), shardCell);
        }
    }
}

void VyrGachaDropRatePopup::updateCurrentState() {
    bool entered = false;
    if (currentState != requestedState) {
        currentState = requestedState;
        // The entry frame counts as 1, so frame 10 comes nine updates later.
        stateFrames = 1;
        entered = true;
    } else {
        ++stateFrames;
    }
    if (currentState == STATE_LOADING) {
        if (entered) {
            showTables(false);
            chanceTable.clear();
            shardTable.clear();
        }
        // The equality test allows one read per entry into loading. If it fails, the counter runs
        // past 10 and the waiting display stays until the state is entered anew.
        if (stateFrames == 10 && computeTables()) requestedState = STATE_SHOWN;
    } else if (currentState == STATE_SHOWN && entered) {
        showTables(true);
        fillCells();
    }
}

void VyrGachaDropRatePopup::update(float dt) {
    AbstractScene::update(dt);
    if (removed_) return;
    updateCurrentState();
    if (closeCountdown > 0 && --closeCountdown == 0) {
        removed_ = true;
        // Removal from the parent may drop the last reference, so this one keeps the object alive
        // until the block ends.
        engine::RefPtr<engine::Node> keep(this);
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

void VyrGachaDropRatePopup::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    if (name == "close_btn" || name == "clickblock") {
        doClose();
    } else {
        AbstractScene::onMenuItemPressed(sender);
    }
}

void VyrGachaDropRatePopup::keyBackClicked() { ScreenPattern::activateButton(this, "close_btn"); }

void VyrGachaDropRatePopup::doClose() {
    // A second press during the countdown must not restart it or the exit animation.
    if (closeCountdown != 0 || removed_) return;
    closeCountdown = REMOVAL_FRAMES;
    QuickPopupMotion::animateOut(layoutRoot_, fader);
}
