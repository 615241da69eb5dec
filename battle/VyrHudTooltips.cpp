/*
 * Handles the HUD's tooltips, pre-run popup, event button and scrolling ticker. Tooltips go
 * through createTooltip(), which allows one at a time, and tooltipId_ records what the current one
 * explains so that a second tap can close it. updateEventUI() builds or hides the event button and
 * keeps its countdown current, and doEventAction() decides what a press on it leads to. The ticker
 * walks through shuffled index lists that point into TICKER_COPYS; updateTicker() has to run once
 * to fill them before entries can be shown.
 */
#include "battle/VyrHud.h"

#include "battle/PageRequests.h"
#include "battle/PlanetEngine.h"
#include "battle/VyrHudParts.h"
#include "battle/VyrTooltipPopup.h"
#include "engine/ui/ImageButton.h"
#include "foundation/GameConfig.h"
#include "foundation/LanguageManager.h"
#include "foundation/MathUtil.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "foundation/VyrContentManager.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/NodeUtil.h"
#include "scenes/kit/TextLabel.h"
#include "scenes/timeline/AnimatedMenuScene.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrEventManager.h"
#include "state/VyrUserManager.h"

namespace {

// Built on the first call and kept for the life of the program. The order lists store positions in
// this list and its size is read at run time, so a new line needs no other change. Each entry
// pairs a translation key with the English text handed over as its default.
const std::vector<LocalisationInfo>& tickerEntries() {
    static const std::vector<LocalisationInfo> entries{
        {"tickerCopy.parachuteTap", "Tap parachute crates to collect them!"},
        {"tickerCopy.upgradeButton", "You can press-and-hold on a Gladion's upgrade button to upgrade them faster!"},
        {"tickerCopy.gladionPower", "Stuck on a boss?: Use Gladion Powers to defeat them before the timer runs out!"},
        {"tickerCopy.vipReward", "V.I.P. players receive an additional 3 slots for unlocking crates!"},
        {"tickerCopy.restoreIsland", "Restore Sunmere to improve your Gladions' damage-per-second!"},
        {"tickerCopy.checkRecycling",
         "Remember to check your Recycling regularly, and fill up the Carbon Bank for Diamonds!"},
        {"tickerCopy.powerSpeed", "Some Gladion Powers are quicker than others, but deal massive damage!"},
        {"tickerCopy.unlockCrate", "Remember to unlock a crate before you take a break!"},
        {"tickerCopy.lightningBolt",
         "Tap the lightning bolt in the top-right to check out your collection of Gladion Powers!"},
        {"tickerCopy.oldestTrees", "The oldest trees on Earth are thousands of years old!"},
        {"tickerCopy.sellbyDates", "Food past its sell-by date is often still good to eat!"},
        {"tickerCopy.plasticPollution", "Plastic in the oceans harms fish, birds and turtles!"},
        {"tickerCopy.attractiveFood", "Wonky fruit and vegetables taste just as good!"},
        {"tickerCopy.geothermalEnergy", "Geothermal energy uses the heat deep inside the Earth!"},
        {"tickerCopy.plantbasedFoods", "Plant-based foods need far less land and water to grow!"},
        {"tickerCopy.wastePackaging", "Choose products with less packaging to cut down on waste!"},
        {"tickerCopy.rainforestCut", "Rainforests are being cut down faster than they can grow back!"},
        {"tickerCopy.electricityWaste", "Switching devices off at the wall saves electricity!"},
        {"tickerCopy.packagingLandfill", "Much of the rubbish in landfill is packaging!"},
        {"tickerCopy.oxygenConvertion", "Trees turn carbon dioxide into the oxygen we breathe!"},
        {"tickerCopy.beefLand", "Raising cattle for beef takes huge areas of land!"},
        {"tickerCopy.greenhouseGas", "Greenhouse gases trap heat and warm the planet!"},
        {"tickerCopy.photovoltaicModule", "A solar panel turns sunlight straight into electricity!"},
        {"tickerCopy.dirtyWater", "Millions of people still have no clean water to drink!"},
        {"tickerCopy.bathsWater", "A short shower uses much less water than a bath!"},
        {"tickerCopy.oceanFood", "The oceans feed billions of people every day!"},
        {"tickerCopy.rainforestsAgriculture", "Most lost rainforest is cleared for farming!"},
        {"tickerCopy.populationGrowing", "The world's population is still growing!"},
        {"tickerCopy.oilPollution", "A single drop of oil can pollute a great deal of water!"},
        {"tickerCopy.composterNurture", "A compost heap turns scraps into food for your garden!"},
        {"tickerCopy.glassDecompose", "Glass can take a million years to break down!"},
        {"tickerCopy.higherPopulation", "More people means more food, water and energy are needed!"},
        {"tickerCopy.endangeredSpecies", "Thousands of species are endangered today!"},
        {"tickerCopy.oilToxic", "Used oil is toxic: never pour it down the drain!"},
        {"tickerCopy.styrofoamCups", "Styrofoam cups stay in landfill for hundreds of years!"},
        {"tickerCopy.threeRs", "Combat waste with the 3 Rs; Reduce, Re-use and Recycle!"},
        {"tickerCopy.animalExtinction", "Losing habitats drives animals to extinction!"},
        {"tickerCopy.friendlyTravelling", "Walking and cycling are the friendliest ways to travel!"},
        {"tickerCopy.cowsLand", "Cows need far more land than crops do!"},
        {"tickerCopy.naturallyPollutants", "Wetlands filter pollutants out of water naturally!"},
        {"tickerCopy.nonfoodItems", "Many non-food items can be recycled instead of thrown away!"},
        {"tickerCopy.organicCompost", "Organic waste makes rich compost!"},
        {"tickerCopy.throwTrash", "Never throw trash on the ground: bin it!"},
        {"tickerCopy.preventWaste", "The best way to deal with waste is not to make it!"},
        {"tickerCopy.airPollution", "Air pollution harms the health of millions!"},
        {"tickerCopy.flushNeed", "Only flush the toilet when you need to!"},
        {"tickerCopy.fridgesDangerous", "Old fridges hold gases that are dangerous to the air!"},
        {"tickerCopy.lightsOff", "Turn the lights off when you leave a room!"},
        {"tickerCopy.wateringNight", "Water plants at night so less water evaporates!"},
        {"tickerCopy.cowsToxic", "Cows breathe out methane, a strong greenhouse gas!"},
        {"tickerCopy.waterUse", "How much water do you use every day?"},
        {"tickerCopy.awareEnergy", "Be aware of how much energy you use!"},
        {"tickerCopy.earthDay", "Earth day is on April 22nd every year!"},
        {"tickerCopy.transportUse", "What mode of transport do you use?"},
        {"tickerCopy.fossilFuels", "Fossil fuels will not last for ever!"},
        {"tickerCopy.animalFarming", "Animal farming uses a third of the world's fresh water!"},
        {"tickerCopy.airNitrogen", "Most of the air we breathe is nitrogen!"},
        {"tickerCopy.geothermalEnergy", "Geothermal energy availability is growing slowly each year!"},
    };
    return entries;
}

}  // namespace

using namespace VyrHudParts;

// --- Tooltips ---

engine::Point VyrHud::worldPointOf(engine::Node* node, const engine::Point& offset) {
    if (!node) return offset;
    const engine::Point local = node->position() + offset;
    return node->parent() ? node->parent()->nodeToWorld(local) : local;
}

// Adds a new tooltip beside the HUD, as a child of its parent, and removes the previous one.
// Returns null, leaving the old one in place, when there is no parent or creation fails. The id is
// reset to 0 here, so a caller that wants toggling must set tooltipId_ after this call, not
// before.
VyrTooltipPopup* VyrHud::createTooltip() {
    if (!parent()) return nullptr;
    VyrTooltipPopup* tooltip = VyrTooltipPopup::create();
    if (!tooltip) return nullptr;
    parent()->addChild(tooltip);
    if (tooltip_) tooltip_->removeFromParent();
    tooltip_ = tooltip;
    tooltipId_ = 0;
    return tooltip;
}

// Ids keep the tooltip kinds apart: 1 to 5 for locked heroes, 11 to 15 for powers, 20 for the
// refund hint and 30 to 32 for locked tabs. A new kind needs a range that overlaps none of these.
bool VyrHud::showPackTooltip(int id, const engine::Point& at, const char* key, const char* english) {
    VyrTooltipPopup* tooltip = createTooltip();
    if (!tooltip) return false;
    tooltipId_ = id;
    tooltip->showTooltip(at, StringUtil::toUpperCase(LanguageManager::sharedManager()->getText(key, english)), 5.0f);
    return true;
}

// Leaves the id at 0, so a plain message is not mistaken for one of the tooltips that close on a
// second tap.
void VyrHud::showMessage(const std::string& text, float seconds, const engine::Point& at) {
    if (VyrTooltipPopup* tooltip = createTooltip()) tooltip->showTooltip(at, StringUtil::toUpperCase(text), seconds);
}

// Explains a locked tab when the point hits its disabled button. Returns true whenever such a
// button was hit, even if the tap closed a tooltip, so that checkTooltipAtPosition() looks no
// further.
bool VyrHud::showLockedTabTooltip(const engine::Point& point) {
    struct LockedTab {
        const char* button;
        const char* key;
        const char* english;
    };
    static const LockedTab tabs[] = {
        {"recycle_btn", "hud.tooltip.lockedRecycle", "THE RECYCLING PLANT OPENS IN AREA 8 AFTER YOUR FIRST PRESTIGE"},
        {"crates_btn", "hud.tooltip.lockedCrates", "YOUR CRATES OPEN ONCE YOU COLLECT ONE IN BATTLE"},
        {"island_btn", "hud.tooltip.lockedSunmere", "SUNMERE OPENS AFTER YOUR FIRST PRESTIGE"}};
    for (int i = 0; i < 3; ++i) {
        engine::ImageButton* button = getButtonByName(tabs[i].button);
        // Only a visible, disabled button under the point gets through, and the tab of the current
        // page is passed over.
        if (!button || button->isEnabled() || tabs[i].button == pageTab_ || !button->isVisible() || !NodeUtil::hitTest(button, point)) {
            continue;
        }
        const int id = 30 + i;
        // A tooltip already on its way out does not count as open, so a tap during closing shows
        // it afresh. For the third tab the id is 30 + 2 = 32.
        if (tooltipId_ == id && tooltip_ && !tooltip_->isTooltipClosing()) {
            closeTooltip();
            return true;
        }
        closeTooltip();
        if (VyrTooltipPopup* tooltip = createTooltip()) {
            tooltipId_ = id;
            const engine::Point at = worldPointOf(button, engine::Point(0, NodeUtil::getHeight(button) / 2.0f));
            tooltip->showTooltip(at, LanguageManager::sharedManager()->getText(tabs[i].key, tabs[i].english), 5.0f);
        }
        return true;
    }
    return false;
}

// Resolves a tap in a fixed order: locked tabs, then for each hero the locked background before
// the power ring. The first hit ends the search with true; a tap that hits nothing closes the open
// tooltip and returns false.
bool VyrHud::checkTooltipAtPosition(const engine::Point& point) {
    if (showLockedTabTooltip(point)) return true;
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    for (int hero = 1; hero <= HEROES; ++hero) {
        engine::Node* background = getChildByName(nameFor("gladionBg_%d", hero));
        // The background is tried first because a locked hero's ring may lie under the same point,
        // and the unlock hint should win over the power text.
        if (heroes->isGladionHidden(static_cast<GladionNS::Gladion>(hero)) && background &&
            NodeUtil::hitTest(background, point) && createLockedGladionTooltip(hero)) {
            return true;
        }
        engine::Node* ring = getChildByName(nameFor("ring_%d", hero));
        if (ring && NodeUtil::hitTest(ring, point)) {
            // The second tap on the same ring closes its tooltip; a tap on another hero's ring has
            // a different id and replaces it.
            if (tooltipId_ == 10 + hero) {
                closeTooltip();
                return true;
            }
            if (parent()) {
                showPowerTooltip(hero, ring);
                // showPowerTooltip() returns nothing, so the stored pointer tells whether a
                // tooltip is up.
                if (tooltip_) return true;
            }
        }
    }
    closeTooltip();
    return false;
}

void VyrHud::showPowerTooltip(int hero, engine::Node* anchor) {
    VyrTooltipPopup* tooltip = createTooltip();
    if (!tooltip || !anchor) return;
    tooltipId_ = 10 + hero;
    // Anchored at the top edge of the ring, lowered by 25: a ring 100 high puts the point 25 above
    // its position.
    const engine::Point at = worldPointOf(anchor, engine::Point(0, NodeUtil::getHeight(anchor) / 2.0f - 25.0f));
    std::string text;
    const HeroSlot* held = findSlot(hero);
    // Describes the ability the ring was last drawn with, as stored by toggleRing(), so text and
    // icon agree. A hidden ring or one without an ability gets the hint about assigning a power
    // instead.
    if (anchor->isVisible() && held && held->ringAbility >= 1) {
        text = VyrAbilityManager::sharedManager()->getDescription(held->ringAbility);
    } else {
        text = LanguageManager::sharedManager()->getText("hud.tooltip.unlockAbility",
                                                         "YOU CAN ASSIGN A POWER ON YOUR NEXT PRESTIGE");
    }
    tooltip->showTooltip(at, StringUtil::toUpperCase(text), 5.0f);
}

// Toggles the unlock hint of a locked hero, using the hero number itself as the id. False means
// the ring is missing or has no parent to place the hint against, and the caller then goes on to
// its ring test.
bool VyrHud::createLockedGladionTooltip(int hero) {
    engine::Node* ring = getChildByName(nameFor("ring_%d", hero));
    if (!ring || !ring->parent()) return false;
    if (tooltip_) {
        // Both values are saved before closeTooltip() runs, because the decision below is about
        // the tooltip as it was when tapped.
        const bool wasClosing = tooltip_->isTooltipClosing();
        const int id = tooltipId_;
        closeTooltip();
        if (!wasClosing && id == hero) return true;
    } else if (tooltipId_ == hero) {
        return true;
    }
    // The offset points downwards here: a ring 80 high gives 10 - 40 = -30, just inside its lower
    // edge.
    showPackTooltip(hero, worldPointOf(ring, engine::Point(0, 10.0f - NodeUtil::getHeight(ring) / 2.0f)),
                    "hud.tooltip.unlockGladion", "YOU'LL UNLOCK THIS GLADION IN A LATER AREA");
    return true;
}

// True means a refund hint was put up. When id 20 is already current, or no tooltip could be
// created, the call closes what is there and returns false.
bool VyrHud::showTooltipRefund(const engine::Point& point) {
    if (tooltipId_ != 20 && showPackTooltip(20, point, "hud.SunmereTooltip.refundFolium",
                                            "YOU CAN REFUND FOLIUM ON YOUR NEXT PRESTIGE")) {
        return true;
    }
    closeTooltip();
    return false;
}

// --- Pre-run popup ---

void VyrHud::showPreRunPopup() {
    // A popup that is already held makes this a no-op, and neither a missing factory nor a null
    // result from it changes any state.
    if (preRunPopup_) return;
    engine::Node* popup = peers().createPreRunPopup ? peers().createPreRunPopup() : nullptr;
    if (!popup) return;
    addChild(popup);
    preRunPopup_ = popup;
    // The open popup changes which rings are shown while the hero count stays the same. Setting
    // the cache to -1 makes the next refreshHeroLayout() run in full; hiding the popup needs the
    // same.
    cachedHeroCount_ = -1;
}

void VyrHud::hidePreRunPopup() {
    if (!preRunPopup_) return;
    preRunPopup_->removeFromParent();
    preRunPopup_.reset();
    cachedHeroCount_ = -1;
}

// --- Event button ---

int VyrHud::loopEventButton(int frame) {
    if (eventButton_) eventButton_->gotoAndPlay(frame);
    return 0;
}

// Shows or hides the event button, loading its clip only when the state changes. Being called on
// each refresh is therefore cheap.
void VyrHud::toggleEventUI(bool on) {
    if (eventUiState_ == static_cast<int>(on)) return;
    // Stored before the load, so a failed clip is not loaded again on each refresh. The next
    // attempt comes after the event UI has gone off and on again.
    eventUiState_ = on ? 1 : 0;
    if (engine::Node* place = getChildByName("event_mc")) place->setVisible(on);
    if (!on) return;
    engine::Node* wrapper = createWrapper("event_mc", true);
    const std::string zip = "event" + std::to_string(VyrEventManager::getEventId()) + "_button.zip";
    auto* clip = new AnimatedMenuScene;
    clip->universalPositioning = false;
    clip->init();
    clip->autorelease();
    clip->frameDuration = 1.0f / 30.0f;
    clip->useZippedMenu(getPath(zip));
    // A missing or damaged download leaves the event button hidden.
    if (clip->totalFrames() < 1 || !clip->getButtonByName("event_btn") || !wrapper) {
        if (engine::Node* place = getChildByName("event_mc")) place->setVisible(false);
        // With the reference cleared, updateEventUI() and triggerEvent() skip the button although
        // the state says on.
        eventButton_.reset();
        VyrContentManager::sharedManager()->testConnection();
        return;
    }
    clip->convertChildToBitmapFont("event_timer_txt", 0, 1.0f);
    clip->animify("");
    clip->setDelegate(this);
    wrapper->addChild(clip);
    wrapper->setVisible(true);
    const int loopStart = clip->getFrameByLabel("loop_start");
    const int loopEnd = clip->getFrameByLabel("loop_end");
    // The loop needs both labels. Art without them keeps its clip but gets no jump back.
    if (clip->totalFrames() > 1 && loopStart >= 1 && loopEnd >= 1) {
        clip->addFrameScript(loopEnd, KCommand(this, &VyrHud::loopEventButton, loopStart), false);
    }
    // The earlier clip is taken away only once its successor has loaded and been added.
    if (eventButton_ && eventButton_.get() != clip) eventButton_->removeFromParent();
    eventButton_ = clip;
    VyrContentManager::sharedManager()->testConnection();
}

void VyrHud::updateEventUI() {
    VyrEventManager* events = VyrEventManager::sharedManager();
    // Needs a full HUD, an event that wants its basic UI and at least three prestiges.
    const bool on = !lightweight_ && events->getShowBasicUI() && VyrBalancingManager::getPrestigeCount() > 2;
    toggleEventUI(on);
    if (eventUiState_ == 1 && eventButton_) {
        const std::string left = events->getTimeLeftString();
        // A colon marks a running clock: a string such as 12:30 goes to the timer label, while one
        // without a colon goes to the days label. Exactly one of the two is visible.
        const bool clock = left.find(':') != std::string::npos;
        eventButton_->setStringForText(left, clock ? "event_timer_txt" : "event_days_txt");
        eventButton_->toggleChildByName("event_timer_txt", clock);
        eventButton_->toggleChildByName("event_days_txt", !clock);
        eventButton_->toggleChildByName("event_badge", events->getIsReadyForOutbreak() &&
                                                            !events->getGameIsOutOfDate() && events->getIsActive());
    }
    const bool ended = events->getHasEnded(false);
    // Only the step from running to ended makes the call with true, so later refreshes of an ended
    // event do not repeat it here.
    if (ended != eventEnded_) {
        eventEnded_ = ended;
        if (ended) events->getHasEnded(true);
    }
}

// Presses the event button from code, so the result matches a real tap. Without a loaded clip
// nothing happens.
void VyrHud::triggerEvent() {
    if (!eventButton_) return;
    if (engine::ImageButton* button = eventButton_->getButtonByName("event_btn")) button->activate();
}

// Walks down a ladder in which the first matching case wins. Obstacles come first (clock, outdated
// game, content, UI), each with its own message; then follow the start popup, the event itself,
// the end popup and the waiting message. Reordering the cases changes what the player is told when
// several apply.
void VyrHud::doEventAction(engine::Node* button) {
    VyrEventManager* events = VyrEventManager::sharedManager();
    VyrContentManager* content = VyrContentManager::sharedManager();
    const engine::Point at = worldPointOf(button, engine::Point(0, -40.0f));
    const std::string offline = "UNABLE TO CONNECT.\nPLEASE CHECK YOUR INTERNET CONNECTION.";
    // A wrong clock blocks only events that ask for a valid time. Being offline gets the
    // connection text instead of the advice about device settings.
    if (!VyrUserManager::sharedManager()->isTimeValid() && events->getRequiresValidTime()) {
        if (content->isConnected(true)) {
            showMessage("LOOKS LIKE YOUR CLOCK MIGHT BE WRONG.\nPLEASE CHECK DEVICE SETTINGS.", 2.0f, at);
        } else {
            showMessage(offline, 2.0f, at);
        }
    } else if (events->getGameIsOutOfDate()) {
        showMessage("UPDATE TO THE LATEST VERSION OF THE GAME TO PLAY THIS EVENT.", 3.0f, at);
    } else if (!events->getContentIsReady()) {
        showMessage(content->isConnected(true) ? "DOWNLOADING..." : offline, 2.0f, at);
    } else if (!events->getShowUI()) {
        showMessage("UNKNOWN ERROR. \nPLEASE UPDATE TO THE LATEST VERSION OF THE GAME.", 3.0f, at);
    } else if (!events->getHasSeenEvent()) {
        openEventPopup(peers().createEventStartPopup);
    } else if (!events->getHasEnded(false)) {
        // The request type is set before the tab opens, so it is in place for whatever the opening
        // triggers.
        TapSceneRequest::TYPE = 2;
        openTab("tapPalletEngine");
        playButtonSound();
        closeTooltip();
    } else if (events->getHasEnded(true)) {
        openEventPopup(peers().createEventEndPopup);
    } else {
        showMessage("WAITING FOR THE EVENT TO END.", 3.0f, at);
    }
}

// Displays a popup from the given factory, with the HUD as its delegate before it is shown. An
// empty factory, a null popup or no battle skips that part, but the sound still plays and the
// tooltip still closes.
void VyrHud::openEventPopup(const std::function<QuillanMenuScene*()>& make) {
    PlanetEngine* battle = PlanetEngine::INSTANCE;
    if (battle && make) {
        if (QuillanMenuScene* popup = make()) {
            popup->setDelegate(this);
            battle->pleaseDisplayPopup(popup);
        }
    }
    playButtonSound();
    closeTooltip();
}

// --- Ticker ---

void VyrHud::buildTicker() {
    const float c = DirectorUtil::contentScale();
    const std::string text =
        StringUtil::toUpperCase(LanguageManager::sharedManager()->getText(welcomeKey_, welcomeDefault_));
    // The width is an estimate of 9 units per byte of text, not a measurement: 40 bytes give 360
    // times the content scale.
    tickerWidth_ = static_cast<float>(text.size()) * 9.0f * c;
    // Font size and box are divided by the content scale and the label is then scaled by it, so
    // the two cancel out: the text ends up at 16 and the box at 1850 by 30 in the HUD's units.
    TextLabel* label = TextLabel::create(text, GameConfig::getCustomFontName("Exo2-Regular"), 16.0f / c,
                                         engine::Size(1850.0f / c, 30.0f / c), engine::TextAlignH::Left,
                                         engine::TextAlignV::Top);
    if (!label) return;
    label->setScale(c);
    label->setAnchorPoint(engine::Point(0.0f, 0.5f));
    engine::Node* place = getChildByName("ticker_mc");
    label->setPosition(engine::Point(TICKER_X, (place ? place->positionY() : 0.0f) - 4.0f));
    label->outlineType = 1;
    label->outlineSize = 1.0f;
    label->outlineAngle = -MathUtil::PI / 4.0f;
    label->outlineColor = engine::Color4B(0, 0, 0, 255);
    addChild(label);
    tickerLabel_ = label;
    // Must follow the assignment of tickerLabel_, since doPopulateTicker() returns at once without
    // a label. A negative index leaves the welcome text up until it has scrolled out.
    if (TICKER_INDEX >= 0) doPopulateTicker();
}

// Moves the ticker one unit to the left per call and brings in the next entry once the text has
// left. The lists are prepared ahead of the label test, so getTickerCopys() works without a label
// too.
void VyrHud::updateTicker() {
    if (TICKER_COPYS.empty()) TICKER_COPYS = tickerEntries();
    const int n = static_cast<int>(TICKER_COPYS.size());
    if (TICKER_ORDER_FIRST.empty() || TICKER_ORDER_SECOND.empty()) {
        TICKER_ORDER_FIRST.clear();
        TICKER_ORDER_SECOND.clear();
        std::vector<int> order(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
        NumberUtil::shuffle(order, -1);
        // Halving cuts the shuffled positions into two lists with no entry in common; with 5
        // entries the first gets 2 and the second 3.
        TICKER_ORDER_FIRST.assign(order.begin(), order.begin() + n / 2);
        TICKER_ORDER_SECOND.assign(order.begin() + n / 2, order.end());
    }
    if (!tickerLabel_) return;
    float x = TICKER_X - 1.0f;
    // Dividing by the content scale undoes the factor in tickerWidth_: a 40-byte text counts as
    // gone once x falls below -360. The next one enters at 1000.
    if (x < -(tickerWidth_ / DirectorUtil::contentScale())) {
        ++TICKER_INDEX;
        const int k = TICKER_INDEX % n;
        // Each half is reshuffled just before its first entry is read, while the text that has
        // just left came from the other half. So the order varies between laps, each position
        // appears once per lap, and none follows itself.
        if (k == 0) NumberUtil::shuffle(TICKER_ORDER_FIRST, -1);
        if (k == static_cast<int>(TICKER_ORDER_FIRST.size())) NumberUtil::shuffle(TICKER_ORDER_SECOND, -1);
        doPopulateTicker();
        x = 1000.0f;
    }
    TICKER_X = x;
    tickerLabel_->setPositionX(x);
    engine::Node* place = getChildByName("ticker_mc");
    tickerLabel_->setVisible(place ? place->isVisible() : true);
}

// Maps a growing index onto the two lists as if they were joined. With lists of 2 and 3, index 8
// becomes 3 and reads position 1 of the second list. A negative index or empty lists give -1.
int VyrHud::getTickerEntryAt(int index) {
    const int n = static_cast<int>(TICKER_ORDER_FIRST.size() + TICKER_ORDER_SECOND.size());
    if (n == 0 || index < 0) return -1;
    const int k = index % n;
    const int first = static_cast<int>(TICKER_ORDER_FIRST.size());
    return k < first ? TICKER_ORDER_FIRST[static_cast<std::size_t>(k)]
                     : TICKER_ORDER_SECOND[static_cast<std::size_t>(k - first)];
}

void VyrHud::doPopulateTicker() {
    if (!tickerLabel_) return;
    const int entry = getTickerEntryAt(TICKER_INDEX);
    // An entry outside the list, including the -1 for unprepared orders, leaves the current text
    // standing.
    if (entry < 0 || entry >= static_cast<int>(TICKER_COPYS.size())) return;
    const LocalisationInfo& copy = TICKER_COPYS[static_cast<std::size_t>(entry)];
    const std::string text = LanguageManager::sharedManager()->getText(copy.key, copy.englishDefault);
    // The width has to change together with the text, because updateTicker() uses it to tell when
    // the label has left the screen.
    tickerWidth_ = static_cast<float>(text.size()) * 9.0f * DirectorUtil::contentScale();
    tickerLabel_->setString(StringUtil::toUpperCase(text));
}

// Returns a copy of the list, filled first through updateTicker(). With a label present, that call
// also moves the ticker by one step.
std::vector<LocalisationInfo> VyrHud::getTickerCopys() {
    updateTicker();
    return TICKER_COPYS;
}
