/*
 * Waits for the advertisement manager to have a video ready, starts it, then polls every frame
 * until it has ended. The opener's inputs arrive in statics that init moves into members, so they
 * must be set before the page is created. From then on update drives the page, and the outcome
 * goes into the static flags before doClose pops the scene, so the opener finds them settled when
 * it shows again.
 */
#include "screens/shop/VyrWatchVideoPage.h"

#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/text/BitmapFontLabel.h"
#include "foundation/VyrContentManager.h"
#include "platform/VyrAdvertisementManager.h"
#include "platform/VyrAudioManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/kit/DirectorUtil.h"
#include "screens/shop/ScreenPattern.h"
#include "state/KUserManager.h"
#include "state/VyrUserManager.h"

bool VyrWatchVideoPage::DID_FINISH = false;
bool VyrWatchVideoPage::HAS_ENDED = false;
bool VyrWatchVideoPage::DID_FAIL_TO_START = false;
std::string VyrWatchVideoPage::VIDEO_REWARD_AMOUNT;
int VyrWatchVideoPage::VIDEO_PLACEMENT_TYPE = 0;

namespace {
// Index 0 only fills the gap so that types 1 to 4 index directly. Type 2 gives "crate" here and
// "time" in rewardName; any other number, such as the 0 left when no placement was set, gives an
// empty text.
const char* placementName(int type) {
    static const char* kNames[] = {"", "idle", "crate", "drone", "quest"};
    return type >= 1 && type <= 4 ? kNames[type] : "";
}
const char* rewardName(int type) {
    static const char* kNames[] = {"", "coins", "time", "retry", "skip"};
    return type >= 1 && type <= 4 ? kNames[type] : "";
}
bool muted() { return VyrUserManager::sharedManager()->getMute(); }
}  // namespace

VyrWatchVideoPage* VyrWatchVideoPage::create() { return ScreenPattern::create<VyrWatchVideoPage>(); }

engine::Scene* VyrWatchVideoPage::scene() { return ScreenPattern::plainScene(create()); }

bool VyrWatchVideoPage::init() {
    // Cleared before the base init can fail, so an earlier video's outcome is never read as this
    // one's.
    DID_FINISH = HAS_ENDED = DID_FAIL_TO_START = false;
    VyrContentManager::sharedManager()->testConnectionImmediately();
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::WATCH_VIDEO);
    closeCountdown = CLOSE_FRAMES;
    videoStarted = false;
    // Both inputs are taken once and reset, so a later opener that sets none reports no placement
    // rather than the previous one.
    placementType = VIDEO_PLACEMENT_TYPE;
    VIDEO_PLACEMENT_TYPE = 0;
    rewardAmount = VIDEO_REWARD_AMOUNT;
    VIDEO_REWARD_AMOUNT.clear();
    wasVideoReadyOnEnter = false;

    if (engine::BitmapFontLabel* label =
            engine::BitmapFontLabel::create("-", "exo2_fnt.fnt", 200, engine::BitmapFontLabel::Align::Center)) {
        label->setAnchorPoint(engine::Point(0.5f, 0.5f));
        label->setPosition(engine::Point(getTargetWidth() * 0.5f, getTargetHeight() * 0.5f));
        label->setScale(DirectorUtil::contentScale());
        addChild(label);
        addToChildrenByName(label, "timer_txt");
        label->setString(" ");
    }
    // doClose resumes the music under the same mute test.
    if (!muted()) VyrAudioManager::sharedManager()->pauseBackgroundMusic();
    return true;
}

void VyrWatchVideoPage::onEnterTransitionDidFinish() {
    AbstractScene::onEnterTransitionDidFinish();
    // Kept for the "fill" parameter of "video_start": it tells a video that was waiting on arrival
    // from one that came in later.
    wasVideoReadyOnEnter = VyrAdvertisementManager::sharedManager()->isReadyToShowVideo();
    setTouchEnabled(true);
}

void VyrWatchVideoPage::update(float dt) {
    ++frameCount;
    AbstractScene::update(dt);
    // A closed page must not poll again, or one video could be counted and rewarded twice.
    if (closed_) return;
    VyrAdvertisementManager* adverts = VyrAdvertisementManager::sharedManager();
    if (videoStarted) {
        if (adverts->hasEndedVideo()) {
            // A video that ended without earning its reward sets HAS_ENDED alone, which lets the
            // opener tell the two endings apart.
            if (adverts->canRewardVideo()) {
                DID_FINISH = true;
                // Raised before the tracking call below, because trackVideoEvent reads this count
                // for "completed".
                VyrUserManager::sharedManager()->incrementVideoCompletedThisSession();
                KUserManager* store = KUserManager::sharedManager();
                const int watched = store->getIntValueForKey("number_video_watched") + 1;
                store->setIntValueForKey(watched, "number_video_watched");
                VyrEventTrackingManager::sharedManager()->updateIntegerUserAttribute(
                    VyrEventTrackingManager::USER_ATTRIBUTE_NUMBER_OF_VIDEO_WATCHED, watched, false);
                trackVideoEvent("video_complete");
            }
            HAS_ENDED = true;
            doClose();
            return;
        }
    } else if (adverts->isReadyToShowVideo()) {
        // When showVideo answers false the page stays in its waiting state and tries again next
        // frame, until the START_FRAMES limit.
        videoStarted = adverts->showVideo();
        if (videoStarted) trackVideoEvent("video_start");
    }
    // Created once, at frame 61 at the earliest; holding it in spinner_ stops a second one.
    if (frameCount > SPINNER_FRAMES && !videoStarted && !spinner_) {
        QuillanMenuScene* spinner = QuillanMenuScene::create();
        if (spinner) {
            spinner->useZippedMenu("spinner.zip");
            spinner->animify("");
            spinner->setPosition(engine::Point(getTargetWidth() * 0.5f, getTargetHeight() * 0.5f));
            addChild(spinner);
            spinner_ = spinner;
        }
    }
    if (spinner_) {
        if (engine::Sprite* wheel = spinner_->getSpriteByName("spinner")) wheel->setRotation(wheel->rotation() + SPINNER_DEGREES);
    }
    // Without a video the page gives up at frame 361, about 6 seconds at 60 frames a second. A
    // started video that never reports its end is closed by the countdown at frame 7200, with
    // neither DID_FINISH nor HAS_ENDED set.
    if (!videoStarted && frameCount > START_FRAMES) {
        DID_FAIL_TO_START = true;
        doClose();
    } else if (closeCountdown >= 1 && --closeCountdown == 0) {
        doClose();
    }
}

void VyrWatchVideoPage::onTouchesEnded(engine::TouchSet*) {
    // Cancelling by tap leaves all three outcome flags false, so it counts neither as a finished
    // video nor as a failed start.
    if (closeCountdown >= 600 && !videoStarted && frameCount >= TAP_CANCEL_FRAMES) doClose();
}

void VyrWatchVideoPage::keyBackClicked() { ScreenPattern::activateButton(this, "back_btn"); }

void VyrWatchVideoPage::trackVideoEvent(const std::string& eventName) {
    VyrEventTrackingManager::Parameters parameters = {{"source", "unityads"},
                                                      {"placement", placementName(placementType)},
                                                      {"incentivized", "true"},
                                                      {"reward", rewardName(placementType)},
                                                      {"amount", rewardAmount}};
    if (eventName.find("video_start") != std::string::npos) {
        parameters["fill"] = wasVideoReadyOnEnter ? "true" : "false";
    } else {
        parameters["completed"] = fs("%d", VyrUserManager::sharedManager()->getVideoCompletedThisSession());
    }
    VyrEventTrackingManager::sharedManager()->trackEventWithParameters(eventName, parameters);
}

void VyrWatchVideoPage::doClose() {
    // A second call would pop the opener's scene as well.
    if (closed_) return;
    closed_ = true;
    VyrAdvertisementManager::sharedManager()->cancelVideo();
    if (!muted()) VyrAudioManager::sharedManager()->resumeBackgroundMusic();
    unscheduleUpdate();
    setTouchEnabled(false);
    engine::Director::shared().popScene();
}
