/*
 * Turns a press on one of two successive rating questions into a saved answer, a usage event and a
 * close. doRate saves and closes, while trackRatingEvent reports how long the question was up.
 * They share askTime, which is set when a question appears and is zero when there is nothing to
 * report, and askStep, which tells the two questions apart.
 */
#include "screens/progression/VyrRatePopup.h"

#include <utility>

#include "battle/VyrPopupManager.h"
#include "engine/core/RGBA.h"
#include "engine/core/Scene.h"
#include "foundation/DebugManager.h"
#include "foundation/NumberUtil.h"
#include "screens/progression/SystemScreenServices.h"
#include "screens/progression/TimelineStops.h"
#include "screens/shop/ScreenBattleLink.h"
#include "screens/shop/ScreenPattern.h"
#include "state/KUserManager.h"

VyrRatePopup* VyrRatePopup::create() { return ScreenPattern::create<VyrRatePopup>(); }

engine::Scene* VyrRatePopup::scene() { return ScreenPattern::plainScene(create()); }

bool VyrRatePopup::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::RATE_POPUP);
    // Opened alone in a development build: something to see behind it.
    if (DebugManager::DEBUG_ENABLED && !ScreenBattleLink::battleExists()) addBackgroundByName("dev-ld.png", 155);
    askTime = 0;
    askStep = 0;
    useZippedMenu(LAYOUT);
    gotoAndStop(1);
    // A full-screen tap blocker that is never seen.
    disableTimelineOpacityControlForChild("rate_clickblock_btn");
    if (auto* blocker = dynamic_cast<engine::RGBA*>(getChildByName("rate_clickblock_btn"))) blocker->setOpacity(0);
    return true;
}

// The clock starts once the transition has ended, so the reported time leaves the transition out.
// Until then askTime is 0 and a press sends no event.
void VyrRatePopup::onEnterTransitionDidFinish() {
    AbstractScene::onEnterTransitionDidFinish();
    VyrPopupManager::sharedManager()->onRate();
    askTime = NumberUtil::getCurrentTime();
    askStep = 1;
}

void VyrRatePopup::update(float dt) {
    AbstractScene::update(dt);
    TimelineStops::stopAtStopLabel(this);
}

// Sends the time since the question appeared and then clears askTime, so a second call for the
// same question does nothing. A question shown at 100 and answered at 107 reports 7.
void VyrRatePopup::trackRatingEvent(const std::string& event, const std::string& action) {
    if (askTime <= 0) return;
    SystemScreenServices::trackEvent(
        event, {{"time", fs("%ld", static_cast<long>(NumberUtil::getCurrentTime() - askTime))}, {"action", action}});
    askTime = 0;
}

void VyrRatePopup::doRate(int value) {
    if (KUserManager* store = KUserManager::sharedManager()) {
        // Nothing is written when the answer is unchanged. LATER is kept as a missing key, not as
        // a stored 0.
        if (store->getIntValueForKey(RATE_KEY) != value) {
            if (value == LATER) {
                store->removeValueForKey(RATE_KEY);
            } else {
                store->setIntValueForKey(value, RATE_KEY);
            }
            store->flushIfNecessary();
        }
    }
    if (closing_.begin()) {
        unscheduleUpdate();
        closing_.reportToBattle(this);
        closing_.removeNow(this);
    }
    // The store page opens once, here.
    if (value == RATED) SystemScreenServices::call(SystemScreenServices::hooks().linkToRateMyApp);
}

void VyrRatePopup::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    // Other buttons go to the base class before the closing check, so that check applies to these
    // five only.
    if (name != "rate_btn" && name != "maybeNever_btn" && name != "later_btn" && name != "never_btn" &&
        name != "close_btn") {
        AbstractScene::onMenuItemPressed(sender);
        return;
    }
    if (closing_.isClosing()) return;
    // Alive until the press is handled, so that its event still goes out after the close.
    engine::RefPtr<engine::Node> keep(this);
    playMenuButtonSound();
    if (name == "rate_btn") {
        doRate(RATED);
        trackRatingEvent("rate_ask", "yes");
    } else if (name == "maybeNever_btn") {
        // The first question must be reported before the clock restarts, because the call reads
        // askTime and then zeroes it.
        trackRatingEvent("rate_ask", "never");
        gotoAndStop(2);
        askTime = NumberUtil::getCurrentTime();
        askStep = 2;
    } else if (name == "later_btn") {
        const int step = askStep;
        doRate(LATER);
        // The same button serves both questions, so the step picks the event; at step 0, before
        // the transition ends, there is none.
        if (step == 2) {
            trackRatingEvent("rate_never", "later");
        } else if (step == 1) {
            trackRatingEvent("rate_ask", "later");
        }
    } else if (name == "never_btn") {
        doRate(NEVER);
        trackRatingEvent("rate_never", "sure");
    } else {
        // Closing counts as "later" in the saved answer but sends no event.
        doRate(LATER);
    }
}

void VyrRatePopup::keyBackClicked() { ScreenPattern::activateButton(this, "close_btn"); }
