// The small facades over the desktop Java layer: adverts, permissions, consent and the
// game-service achievements.
#include <gtest/gtest.h>

#include "foundation/NumberUtil.h"
#include "platform/CloudSaveManager.h"
#include "platform/GameCenterManager.h"
#include "platform/GameCenterManagerBridge.h"
#include "platform/VyrAdvertisementManager.h"
#include "platform/VyrGDPRManager.h"
#include "platform/VyrJniHelper.h"
#include "platform/VyrPermissionsManager.h"
#include "tests/engine/jni/TestJvm.h"
#include "tests/platform/AnalyticsTestSupport.h"
#include "tests/platform/FakePlatformHost.h"

namespace {

// A fixed time in seconds; the throttling test adds its offsets to it, so no test has to wait on
// the real clock.
constexpr std::int64_t kNow = 1800000000;

// Gives each test a fake host, a fixed clock and its own folders. The managers are shared
// instances that outlive a test, which is why state is reset here and not left to construction.
// Tests make the Java layer log its calls into the writable folder and then read those records
// back.
class PlatformFacadesJvm : public ::testing::Test {
protected:
    void SetUp() override {
        host = FakePlatformHost::install();
        NumberUtil::setFixedTime(kNow);
        GameCenterManagerBridge::resetForTesting();
        GameCenterManager::getInstance().resetForTesting();
    }
    // Takes the fake host and the fixed clock away again, and ends any video a test left in the
    // shared advert manager, even when an ASSERT stopped that test early.
    void TearDown() override {
        PlatformHost::install(nullptr);
        NumberUtil::useRealTime();
        VyrAdvertisementManager::sharedManager()->cancelVideo();
    }
    // The file name is appended directly, so folders.writable must end with its separator. The log
    // is read afresh on each call.
    std::vector<JavaRecord> records(const std::string& log) const { return readJavaRecords(folders.writable + log); }
    // Counts the records since the log began, not since the last check, so expected numbers in a
    // test add up.
    int platformCalls(const std::string& call) const {
        int n = 0;
        for (const JavaRecord& r : records("platform.log")) n += r.call == call ? 1 : 0;
        return n;
    }

    FreshFolders folders;
    FakePlatformHost* host = nullptr;
};

// The two host settings differ on purpose: true must arrive as 1 and false as 0, so mixing them up
// would show. Comparing the whole list also fixes the order and rules out extra consent calls.
TEST_F(PlatformFacadesJvm, ConsentIsSentWholeTargetedAdsThenPerformanceThenTheOptIn) {
    START_TEST_JVM(env, TestJvm::jarPath());
    ASSERT_TRUE(recordJavaCallsInto(env, folders.writable));
    host->targetedAds = true;
    host->performance = false;
    VyrGDPRManager::setGDPROptedIn(false);
    std::vector<std::string> sent;
    for (const JavaRecord& r : records("analytics.log")) {
        if (r.service == "consent") sent.push_back(r.call + "=" + r.value);
    }
    EXPECT_EQ(sent, (std::vector<std::string>{"setTargetedAdsOptedIn=1", "setPerformanceOptedIn=0", "setGDPROptedIn=0"}));
}

TEST_F(PlatformFacadesJvm, ARewardedVideoPlaysThroughTheDesktopAdvert) {
    START_TEST_JVM(env, TestJvm::jarPath());
    ASSERT_TRUE(recordJavaCallsInto(env, folders.writable));
    VyrAdvertisementManager* adverts = VyrAdvertisementManager::sharedManager();
    EXPECT_TRUE(adverts->isNoAdvert());  // none by default
    EXPECT_FALSE(adverts->showVideo());

    // Set before initializeSDK, after which the manager is expected to report that there is an
    // advert.
    TestJvm::setProperty(env, "solvane.advert", "rewarded");
    TestJvm::setProperty(env, "solvane.advert.frames", "3");
    adverts->initializeSDK();
    EXPECT_FALSE(adverts->isNoAdvert());
    // Gives the advert at most 50 frames to become ready, so a fault ends in the failed ASSERT
    // below and not in an endless loop.
    int frames = 0;
    while (!adverts->isReadyToShowVideo() && frames++ < 50) TestJvm::runFrames(env, 1);
    ASSERT_TRUE(adverts->isReadyToShowVideo());
    ASSERT_TRUE(adverts->showVideo());
    EXPECT_FALSE(adverts->hasEndedVideo());
    // One frame more than the three configured for the advert, so it has surely run out.
    TestJvm::runFrames(env, 4);
    EXPECT_TRUE(adverts->hasEndedVideo());
    EXPECT_TRUE(adverts->canRewardVideo());
    EXPECT_FALSE(adverts->isErrorVideo());
    adverts->cancelVideo();
    EXPECT_FALSE(adverts->hasEndedVideo());
    // The checks at the top of this test count on no advert being configured, so both settings are
    // withdrawn at the end.
    TestJvm::setProperty(env, "solvane.advert", nullptr);
    TestJvm::setProperty(env, "solvane.advert.frames", nullptr);
}

TEST_F(PlatformFacadesJvm, PermissionsAreAskedOfTheJavaLayer) {
    START_TEST_JVM(env, TestJvm::jarPath());
    EXPECT_TRUE(VyrPermissionsManager::sharedManager()->hasUserGrantedAllNecessaryPermissions());
}

TEST_F(PlatformFacadesJvm, SignInRequestsAreThrottledToOneInSixSeconds) {
    START_TEST_JVM(env, TestJvm::jarPath());
    ASSERT_TRUE(recordJavaCallsInto(env, folders.writable));
    GameCenterManager& service = GameCenterManager::getInstance();
    // Pairs of seconds after kNow and total calls expected by then. The call at 0 passes, 5 is too
    // early, and 6 passes because exactly six seconds are enough. 11 is only five seconds after 6
    // and is held back, 12 passes, and a second call at 12 is held back again.
    const std::pair<std::int64_t, int> steps[] = {{0, 1}, {5, 1}, {6, 2}, {11, 2}, {12, 3}, {12, 3}};
    for (const auto& step : steps) {
        NumberUtil::setFixedTime(kNow + step.first);
        service.triggerGoodTimeToAuthenticate();
        EXPECT_EQ(platformCalls("triggerGoodTimeToAuthenticate"), step.second) << "at +" << step.first << " s";
    }
    EXPECT_FALSE(service.isAuthenticated());
}

TEST_F(PlatformFacadesJvm, AchievementsTheServiceHoldsAreRecordedLocallyWithoutReportingThemBack) {
    START_TEST_JVM(env, TestJvm::jarPath());
    ASSERT_TRUE(recordJavaCallsInto(env, folders.writable));
    GameCenterManager& service = GameCenterManager::getInstance();
    // The game already holds a1, so g1 below adds nothing. g2 adds a2 once although it arrives
    // twice, and g9 matches no achievement and is dropped.
    host->achievements = {"a1"};
    // The natives the Java layer calls reach the manager through the bridge's callbacks.
    VyrJniHelper::onAchievementLoad("g1");
    VyrJniHelper::onAchievementLoad("g2");
    VyrJniHelper::onAchievementLoad("g2");
    VyrJniHelper::onAchievementLoad("g9");  // no local achievement
    EXPECT_EQ(host->added, std::vector<std::string>{"a2"});
    EXPECT_EQ(service.loadedList(), (std::vector<std::string>{"a1", "a2"}));
    VyrJniHelper::onAchievementLoadFinished();
    // Both a1 and a2 came from the service, so there is nothing to send back to it.
    EXPECT_EQ(platformCalls("reportAchievement"), 0);

    // One the saved record lost since (a restored save) is reported again, without a banner.
    host->achievements = {"a1"};
    VyrJniHelper::onAchievementLoadFinished();
    // The log still covers the whole test, so a total of 1 means that only the second finish
    // reported anything. ASSERT also makes sure the loop below has a record to check.
    ASSERT_EQ(platformCalls("reportAchievement"), 1);
    for (const JavaRecord& r : records("platform.log")) {
        if (r.call == "reportAchievement") {
            EXPECT_NE(r.line.find("\"id\":\"g2\""), std::string::npos) << r.line;
            EXPECT_NE(r.line.find("\"banner\":false"), std::string::npos) << r.line;
        }
    }
}

TEST_F(PlatformFacadesJvm, TheCloudDialogsAnswersReachTheGame) {
    START_TEST_JVM(env, TestJvm::jarPath());
    ASSERT_TRUE(recordJavaCallsInto(env, folders.writable));
    // Dialogs are answered after one frame, so the two frames run after each alert are enough for
    // the answer to arrive.
    TestJvm::setProperty(env, "solvane.alert.delayFrames", "1");
    CloudSaveManager* cloud = CloudSaveManager::sharedManager();
    cloud->alertOverwriteProgress();
    EXPECT_EQ(cloud->alertTypeOnScreen(), 2);
    TestJvm::runFrames(env, 2);
    // No answer has been set yet, so this is the default one, and it counts as continue. With
    // "second" set below, the same dialog counts as cancel.
    EXPECT_EQ(host->overwriteContinues, 1);
    TestJvm::setProperty(env, "solvane.alert.answer", "second");
    cloud->alertOverwriteProgress();
    TestJvm::runFrames(env, 2);
    EXPECT_EQ(host->overwriteCancels, 1);
    cloud->resetAlertTypeOnScreen();
    EXPECT_EQ(cloud->alertTypeOnScreen(), 0);
    TestJvm::setProperty(env, "solvane.alert.answer", nullptr);

    cloud->alertCloudSaveCorrupt();
    EXPECT_EQ(cloud->alertTypeOnScreen(), 6);
    TestJvm::runFrames(env, 2);
    // No reset is called for this dialog; the type goes back to 0 by itself within the two frames.
    EXPECT_EQ(cloud->alertTypeOnScreen(), 0);
    // Without this flag the test would pass when no showAlertOK record exists, since the checks in
    // the loop would never run.
    bool shown = false;
    for (const JavaRecord& r : records("platform.log")) {
        if (r.call == "showAlertOK") {
            shown = true;
            EXPECT_NE(r.line.find("\"title\":\"Cloud Save Error\""), std::string::npos) << r.line;
            EXPECT_NE(r.line.find("\"message\":\"ERROR code 106\""), std::string::npos) << r.line;
        }
    }
    EXPECT_TRUE(shown);
    // The name depends on the machine, so only a minimum length can be checked.
    EXPECT_GE(cloud->getCurrentDeviceName().size(), 2u);
    TestJvm::setProperty(env, "solvane.alert.delayFrames", nullptr);
}

}  // namespace
