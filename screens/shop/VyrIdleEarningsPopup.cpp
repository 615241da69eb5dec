/*
 * Turns the static REWARD into a popup and pays it when a button closes the page. init copies the
 * reward, resets the static and shows the amount with its double. After that, a finished video
 * seen by updateVideo or a diamond purchase through doubleNow only sets doubled and doubleMethod,
 * while credits_ keeps the single amount. doClose pays from these fields and starts
 * closeCountdown, which update runs down before it removes the page. Two more statics, DID_FINISH
 * on the video page and LAST_VIDEO_POPUP_CLOSED_AT here, carry a video's result back, even to a
 * popup that has replaced the one that asked.
 */
#include "screens/shop/VyrIdleEarningsPopup.h"

#include <algorithm>

#include "engine/actions/ExpoOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/SineOut.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "foundation/BigNumber.h"
#include "foundation/DebugManager.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/KSpriteNode.h"
#include "screens/progression/VyrTutorial.h"
#include "screens/shop/ScreenBattleLink.h"
#include "screens/shop/ScreenPattern.h"
#include "screens/shop/VyrBuyWithIAPPopup.h"
#include "screens/shop/VyrWatchVideoPage.h"
#include "state/KUserManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrGameManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

bool VyrIdleEarningsPopup::TUTORIAL = false;
bool VyrIdleEarningsPopup::BACKGROUND = false;
std::int64_t VyrIdleEarningsPopup::LAST_VIDEO_POPUP_CLOSED_AT = 0;

namespace {
constexpr const char* kDoubleSource = "idle_doubler";
// Updates in a row for which the double button must stay pressed before the development shortcut
// acts as a finished video.
constexpr int kDevHoldFrames = 120;
}  // namespace

VyrIdleEarningsPopup* VyrIdleEarningsPopup::create() { return ScreenPattern::create<VyrIdleEarningsPopup>(); }

engine::Scene* VyrIdleEarningsPopup::scene() { return ScreenPattern::plainScene(create()); }

void VyrIdleEarningsPopup::resetStaticsForTesting() {
    REWARD = IdleEarningsReward();
    TUTORIAL = BACKGROUND = false;
    LAST_VIDEO_POPUP_CLOSED_AT = 0;
}

VyrIdleEarningsPopup::~VyrIdleEarningsPopup() {
    // Leaves the time for a replacement popup, whose init compares it with the grace period.
    // Without a requested video the old value stays, so an ordinary close opens no such window.
    if (videoStarted) LAST_VIDEO_POPUP_CLOSED_AT = NumberUtil::getCurrentTime();
}

bool VyrIdleEarningsPopup::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::IDLE_EARNINGS_POPUP);
    frameCount = 0;
    isTutorial_ = TUTORIAL;
    // The request is used up here, so the next popup is an ordinary one unless its opener sets the
    // flag again.
    TUTORIAL = false;
    if (SOLVANE_DEVELOPMENT && DebugManager::DEBUG_NO_TUTORIAL) isTutorial_ = false;
    const std::int64_t now = NumberUtil::getCurrentTime();
    // With a popup gone at 1000 and a grace of 10 seconds, one built at 1009 inherits the video
    // and one built at 1010 does not. An inheriting popup also renews the time in its own
    // destructor.
    videoStarted = now < LAST_VIDEO_POPUP_CLOSED_AT + VIDEO_GRACE_SECONDS;

    const std::string info = gtft("info_txt", "WHILE YOU WERE AWAY THE GLADIONS DEFEATED [x] JUNK MONSTERS!");
    useZippedMenu(LAYOUT);
    gotoAndStop(1);
    if (engine::Node* blackness = getChildByName("blackness")) {
        if (blackness->parent()) KDisplayObjectUtil::moveNodeToBottom(blackness, blackness->parent());
        hideChild(blackness);
    }

    doubleMethod = 0;
    doubled = false;
    doubleCost = DOUBLE_COST;
    const ScreenPattern::Wrapped wrapped = ScreenPattern::wrapIntoFader(this, 0.53f);
    fader = wrapped.fader;
    root_ = wrapped.root;
    // Behind the panel and outside the fader, so the panel's fades leave the veil as it is.
    if (engine::Sprite* veil = addBackgroundByName("whiteTile16.png", 0)) {
        veil->setOpacity(105);
        KDisplayObjectUtil::moveNodeToBottom(veil, this);
    }

    std::string creditsText = REWARD.credits;
    int junk = REWARD.junk;
    // The fixed amounts replace the real reward only up to a prestige count of 3. A tutorial popup
    // beyond that pays what REWARD held.
    if (isTutorial_ && VyrBalancingManager::getPrestigeCount() <= 3) {
        creditsText = TUTORIAL_CREDITS;
        junk = TUTORIAL_JUNK;
    }
    // Emptied once the values are copied, so that a popup opened later without a new reward cannot
    // pay this one again.
    REWARD = IdleEarningsReward();
    credits_ = BigNumber::create(creditsText.empty() ? std::string("0") : creditsText);
    // The bound also limits the loop in doClose, which makes one call for each defeated monster.
    junkCount = std::min(std::max(junk, 0), MAX_JUNK);

    if (credits_) {
        setStringForText(credits_->toPrettyString(), "earnings_txt");
        // multiply changes the number it is called on, so it works on a copy. Doubling credits_
        // itself would make doClose pay four times the amount.
        setStringForText(credits_->copy()->multiply(2.0f)->toPrettyString(), "x2_earnings_txt");
    }
    // Has to be read before doClose moves the save timestamp forward. The closing report sends
    // this stored value, not a fresh difference.
    secondsAway = static_cast<int>(now - VyrUserManager::sharedManager()->getLastSaveTimestamp());
    setStringForText(NumberUtil::formatTimeScoreSeconds(secondsAway, false, false), "idleTime_txt");
    // The text uses the unbounded count with a floor of 1, while junkCount is what gets booked: a
    // junk of 0 reads as 1 here but adds nothing.
    setStringForText(StringUtil::replaceAll(info, "[x]", NumberUtil::formatMoneyScore(std::max(junk, 1))), "info_txt");
    if (getTextByName("cost_txt")) setStringForText(fs("%ld", static_cast<long>(doubleCost)), "cost_txt");
    animateIn();
    return true;
}

// Runs at init and again after the buy popup has gone, when animateOut has left the panel shrunk
// and faded. It therefore sets the start scale and opacity itself before the actions begin.
void VyrIdleEarningsPopup::animateIn() {
    if (root_) {
        root_->setScale(ScreenPattern::ANIMATE_IN_SCALE);
        root_->runAction(engine::ExpoOut::create(engine::ScaleTo::create(0.41666666f, 1.0f)));
    }
    if (fader) {
        fader->setOpacity(1);
        fader->runAction(engine::Sequence::create(
            {engine::FadeTo::create(0.016666668f, 0), engine::FadeTo::create(0.13333334f, 255)}));
    }
}

void VyrIdleEarningsPopup::animateOut() {
    if (root_) root_->runAction(engine::SineOut::create(engine::ScaleTo::create(0.1f, 0.95f)));
    if (fader) fader->runAction(engine::FadeTo::create(0.13333334f, 0));
}

void VyrIdleEarningsPopup::onEnterTransitionDidFinish() {
    AbstractScene::onEnterTransitionDidFinish();
    updateVideo();
}

void VyrIdleEarningsPopup::updateVideo() {
    // Frame 1 is where init stops the timeline, and both ways of doubling play on from it, so a
    // later video result is not taken. The videoStarted test leaves a result alone that this popup
    // did not ask for.
    if (currentFrame() != 1 || !videoStarted || !VyrWatchVideoPage::DID_FINISH) return;
    VyrWatchVideoPage::DID_FINISH = false;
    doubleMethod = 1;
    doubled = true;
    play();
}

// Marks the payout as doubled and plays the timeline on. The credits themselves are not touched
// until doClose. method is 1 for a video and 2 for diamonds, as the closing report reads it.
void VyrIdleEarningsPopup::doubleNow(int method, bool charge, const std::string& source) {
    doubleMethod = method;
    doubled = true;
    play();
    if (charge) VyrUserManager::sharedManager()->removeFromTotalDiamonds(doubleCost, source);
}

void VyrIdleEarningsPopup::update(float dt) {
    ++frameCount;
    AbstractScene::update(dt);
    // Equality with 15 gives the tutorial a single chance to appear, on the fifteenth update.
    if (frameCount == 15 && isTutorial_ && !VyrUserManager::sharedManager()->getHasSeenTutorial(TUTORIAL_TYPE)) {
        VyrTutorial::TYPE = static_cast<TutorialTypeNS::TutorialType>(TUTORIAL_TYPE);
        if (VyrTutorial* tutorial = VyrTutorial::create()) {
            tutorial->setDelegate(this);
            if (parent()) parent()->addChild(tutorial);
        }
    }
    updateAdverts();
    updateVideo();
    // The panel was animated out when the buy popup opened, so it comes back whether or not
    // diamonds were bought. If the balance now covers the cost, the doubling is carried out
    // without a second press.
    if (buyPopup_ && buyPopup_->getCloseState() != 0) {
        buyPopup_.reset();
        if (VyrUserManager::sharedManager()->getCanAffordDiamonds(doubleCost)) doubleNow(2, true, kDoubleSource);
        animateIn();
    }
    if (currentFrameLabel() == "flash") playSound(11);
    if (SOLVANE_DEVELOPMENT && DebugManager::DEBUG_SHOW_DEV_TOOLS) {
        engine::ImageButton* button = getButtonByName("double_btn");
        if (button && button->isSelected() && button->isEnabled()) {
            if (++devHoldFrames >= kDevHoldFrames) {
                // Sets both conditions that updateVideo tests, so the next update doubles by the
                // normal path. Disabling and unselecting the button resets the hold counter on
                // that update too.
                videoStarted = true;
                VyrWatchVideoPage::DID_FINISH = true;
                button->setEnabled(false);
                button->unselect();
            }
        } else {
            devHoldFrames = 0;
        }
    }
    // doClose sets 6, so the page goes on the sixth update after it, which gives animateOut time
    // to show. closed_ then takes over from the countdown as the guard against a second payout.
    if (closeCountdown > 0 && --closeCountdown == 0) {
        closed_ = true;
        unscheduleUpdate();
        // The parent may hold the last reference, so the page keeps itself alive until this block
        // ends.
        engine::RefPtr<engine::Node> keep(this);
        removeFromParentAndCleanup(true);
    }
}

void VyrIdleEarningsPopup::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    if (name == "double_btn") {
        if (!attemptToShowAdvert()) return;
        VyrWatchVideoPage::VIDEO_REWARD_AMOUNT =
            credits_ && credits_->isGreaterThanZero() ? credits_->copy()->multiply(2.0f)->toPrettyString() : "1";
        VyrWatchVideoPage::VIDEO_PLACEMENT_TYPE = 1;
        if (engine::Scene* video = createAbstractSceneByName(PageIdNS::WATCH_VIDEO)) {
            engine::Director::shared().pushScene(video);
        }
        playSound(14);
        videoStarted = true;
    } else if (name == "buyMoreIdle_btn") {
        if (VyrUserManager::sharedManager()->getCanAffordDiamonds(doubleCost)) {
            // In the tutorial the diamonds are removed under an empty source name.
            doubleNow(2, true, isTutorial_ ? std::string() : std::string(kDoubleSource));
            playSound(14);
        } else {
            // The panel fades away under the buy popup. update watches buyPopup_ and brings the
            // panel back once it reports a close state.
            animateOut();
            buyPopup_ = VyrBuyWithIAPPopup::open(parent(), IAPPopupSourceTypeNS::IDLE_DOUBLER, "", doubleCost);
            playSound(15);
        }
    } else if (name == "upgrade_btn" || name == "ok_btn" || name == "close_btn" || name == "ok2_btn") {
        doClose();
        playSound(14);
    } else {
        AbstractScene::onMenuItemPressed(sender);
    }
}

void VyrIdleEarningsPopup::keyBackClicked() {
    if (QuillanMenuScene* tutorial = getTutorial()) {
        tutorial->keyBackClicked();
        return;
    }
    ScreenPattern::activateButton(this, "ok_btn");
}

void VyrIdleEarningsPopup::doClose() {
    if (closeCountdown > 0 || closed_) return;
    closeCountdown = REMOVAL_FRAMES;
    // With credits of 500 and doubled set, the copy becomes 1000, and the same copy feeds both
    // reports and the payment.
    BigNumber* paid = credits_ ? credits_->copy() : BigNumber::create();
    if (doubled) paid->multiply(2.0f);
    VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager();
    tracking->trackBrazeEventWithParameters("idle_currency_earned", {{"doubled", doubled ? "yes" : "no"},
                                                                     {"planetoids_earned", paid->toString()},
                                                                     {"time_away", fs("%d", secondsAway)}});
    VyrUserManager* user = VyrUserManager::sharedManager();
    user->addToTotalCredits(paid, "");
    user->updateLastSaveTimestamp();
    for (int i = 0; i < junkCount; ++i) user->incrementJunkCount();
    VyrObjectivesManager::sharedManager()->addToValueForStat(junkCount, StatTypeNS::ENEMIES_DEFEATED);
    // Comes after the credits, the timestamp, the monster count and the objective, so that one
    // flush covers all of them.
    KUserManager::sharedManager()->flushIfNecessary();
    if (!isTutorial_) {
        tracking->trackEventWithParameters(
            "return_progress", {{"coins", paid->toPrettyString()},
                                {"area", fs("%ld", static_cast<long>(VyrGameManager::sharedManager()->getStage()))},
                                {"double", doubled ? "true" : "false"},
                                {"double_video", doubleMethod == 1 ? "true" : "false"},
                                {"double_gems", doubleMethod == 2 ? "true" : "false"}});
    }
    animateOut();
    ScreenBattleLink::onPopupClosed(this);
}
