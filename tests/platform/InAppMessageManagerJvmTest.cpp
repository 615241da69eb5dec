// In-app messages with the desktop Java layer's preference codes (NOW 1, LATER 2, DISCARD 3).
#include "platform/InAppMessageManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/jni/JavaRenderer.h"
#include "foundation/NumberUtil.h"
#include "platform/InAppMessageManagerBridge.h"
#include "platform/VyrEventTrackingManager.h"
#include "foundation/DebugManager.h"
#include "tests/engine/jni/TestJvm.h"
#include "tests/platform/AnalyticsTestSupport.h"
#include "tests/platform/FakePlatformHost.h"

namespace {

// Kept as plain ints because the preference crosses between C++ and Java as an int; the numbers
// have to agree with those of the Java layer.
constexpr int NOW = 1;
constexpr int LATER = 2;
constexpr int DISCARD = 3;
// A fixed time in seconds, so that a grant can be placed exactly at the edge of the weekly period.
constexpr std::int64_t kNow = 1800000000;
constexpr std::int64_t kHour = 3600;

// Gives each test new managers, a new fake host and a clock that stands still. The host pointer is
// not owned here: it stays valid until the next PlatformHost::install, so a test that installs
// another host must replace or stop using it.
class InAppMessagesJvm : public ::testing::Test {
protected:
    void SetUp() override {
        InAppMessageManager::destroyForTesting();
        InAppMessageManagerBridge::destroyForTesting();
        VyrEventTrackingManager::destroyForTesting();
        host = FakePlatformHost::install();
        // Without a privacy decision the display preference is LATER even on a free page, which
        // would hide what the other tests look for.
        host->privacyTriggered = true;
        NumberUtil::setFixedTime(kNow);
    }
    void TearDown() override {
        InAppMessageManager::destroyForTesting();
        InAppMessageManagerBridge::destroyForTesting();
        VyrEventTrackingManager::destroyForTesting();
        PlatformHost::install(nullptr);
        // Both the debug switch and the fixed clock are global and would otherwise carry over into
        // later tests.
        DebugManager::DEBUG_NO_REWARD_LIMITS = false;
        NumberUtil::useRealTime();
    }
    // Reads the log from disk at each call, so a count includes what was written just before it.
    // The log has entries only after recordJavaCallsInto has pointed the Java layer at this
    // folder.
    std::vector<JavaRecord> analytics() const { return readJavaRecords(folders.writable + "analytics.log"); }
    int count(const std::string& key) const {
        int n = 0;
        for (const JavaRecord& r : analytics()) n += r.key == key ? 1 : 0;
        return n;
    }
    static InAppMessageManager* iam() { return InAppMessageManager::sharedManager(); }

    FreshFolders folders;
    FakePlatformHost* host = nullptr;
};

// Each case starts from a host on which a message may be shown and changes just what it names, so
// a wrong answer points to one condition. Several cases come in pairs that differ in a single
// field, such as the click block with and without a battle, or the announcement with and without a
// next page.
TEST_F(InAppMessagesJvm, ThePageOnScreenAndWhatCoversItDecideTheDisplayPreference) {
    START_TEST_JVM(env, TestJvm::jarPath());
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas can capture nothing and receive the host as an
        // argument.
        void (*arrange)(FakePlatformHost&);
        int expected;
    };
    // The name "unknown" is read differently by field: as the current page it means LATER, but as
    // the information popup it means that none is open.
    const Case cases[] = {
        {"the battle, free", [](FakePlatformHost&) {}, NOW},
        {"no page", [](FakePlatformHost& h) { h.page.clear(); }, LATER},
        {"unknown page", [](FakePlatformHost& h) { h.page = "unknown"; }, LATER},
        {"settings", [](FakePlatformHost& h) { h.page = "settings"; }, LATER},
        {"a message already up", [](FakePlatformHost& h) { h.battleOnScreen = true; }, LATER},
        {"a click block", [](FakePlatformHost& h) { h.battle = true; h.clickblocks = 1; }, LATER},
        {"click block without a battle", [](FakePlatformHost& h) { h.clickblocks = 1; }, NOW},
        {"the battle waits", [](FakePlatformHost& h) { h.battle = true; h.waiting = true; }, LATER},
        {"a recent touch in battle", [](FakePlatformHost& h) { h.battleTapBlock = true; }, LATER},
        {"the pages' touch block does not count in battle", [](FakePlatformHost& h) { h.pageBlocked = true; }, NOW},
        {"the pages' touch block elsewhere", [](FakePlatformHost& h) { h.page = "shop"; h.pageBlocked = true; }, LATER},
        {"the pallet not cleared", [](FakePlatformHost& h) { h.page = "tapPalletEngine"; }, LATER},
        {"the pallet cleared", [](FakePlatformHost& h) { h.page = "tapPalletEngine"; h.allClear = true; }, NOW},
        {"a popup page", [](FakePlatformHost& h) { h.page = "crateRewardPopup"; }, LATER},
        {"an information popup", [](FakePlatformHost& h) { h.infoPage = "prestige"; }, LATER},
        {"an information popup of none", [](FakePlatformHost& h) { h.infoPage = "unknown"; }, NOW},
        {"an announcement with a next page",
         [](FakePlatformHost& h) { h.dialogue = "VyrAnnouncement3"; h.dialogueNext = "pop"; }, LATER},
        {"an announcement that has ended", [](FakePlatformHost& h) { h.dialogue = "VyrAnnouncement3"; }, NOW},
        {"no privacy decision yet", [](FakePlatformHost& h) { h.privacyTriggered = false; }, LATER},
        {"a purchase runs", [](FakePlatformHost&) { InAppMessageManager::IAM_BLOCKED = true; }, LATER},
    };
    for (const Case& c : cases) {
        // A new host for each case, or the changes of earlier cases would add up. IAM_BLOCKED is
        // static and not part of the host, so it is cleared separately.
        host = FakePlatformHost::install();
        host->privacyTriggered = true;
        InAppMessageManager::IAM_BLOCKED = false;
        c.arrange(*host);
        EXPECT_EQ(iam()->displayPreferenceCurrentPage(), c.expected) << c.what;
    }
    // The last case has left the block on.
    InAppMessageManager::IAM_BLOCKED = false;
    host = FakePlatformHost::install();
    host->page = "settings";
    EXPECT_FALSE(iam()->canShowCurrentPage());
    host->page = "islandEngine";
    EXPECT_EQ(iam()->checkPageIsDisplayed("island"), NOW);  // "sunmere" counts as the island page
    // LATER covers both a page that is not up and a name that belongs to no page; the caller
    // cannot tell them apart.
    EXPECT_EQ(iam()->checkPageIsDisplayed("shop"), LATER);
    EXPECT_EQ(iam()->checkPageIsDisplayed("nowhere"), LATER);
    host->page = "shop";
    EXPECT_EQ(iam()->checkPageIsDisplayed("shop"), NOW);
}

// The limits here are 300 diamonds and 50 prestige points a week. A reward that would pass the
// limit is refused whole, not cut down to what is left.
TEST_F(InAppMessagesJvm, WeeklyLimitsCountTheLast168Hours) {
    START_TEST_JVM(env, TestJvm::jarPath());
    ASSERT_TRUE(recordJavaCallsInto(env, folders.writable));
    // A tally is a reward kind, 2 for diamonds and 3 for prestige points, with the time and amount
    // of a grant. This one is 167 hours old and still counts: 250 + 51 = 301 is refused, while 250
    // + 50 = 300 just fits.
    host->tallies.push_back({2, {kNow - 167 * kHour, 250}});
    EXPECT_EQ(iam()->setRewardIfWithinLimits("hc", "51"), DISCARD);
    // A refused reward must leave nothing waiting, or the next applyAnyReward would credit it.
    EXPECT_EQ(InAppMessageManager::REWARD.diamonds, 0);
    EXPECT_EQ(count("hc_reward_limit_reached"), 1);
    EXPECT_EQ(count("weekly_diamond_reward_limit_hit"), 1);  // Braze only
    // The reward type is matched without regard to case.
    EXPECT_EQ(iam()->setRewardIfWithinLimits("HC", "50"), NOW);
    EXPECT_EQ(InAppMessageManager::REWARD.diamonds, 50);

    // An hour later the old grant has left the period.
    NumberUtil::setFixedTime(kNow + kHour);
    // The old grant is now exactly 168 hours old and no longer counts, so the full 300 is free
    // again. The 50 diamonds accepted above are not yet credited and do not count either;
    // otherwise 300 would be refused.
    EXPECT_EQ(iam()->setRewardIfWithinLimits("hc", "300"), NOW);
    EXPECT_EQ(iam()->setRewardIfWithinLimits("hc", "301"), DISCARD);

    // The clock is an hour past kNow, so this grant is well inside the week: 49 + 2 = 51 is
    // refused and 49 + 1 = 50 fits.
    host->tallies.push_back({3, {kNow, 49}});
    EXPECT_EQ(iam()->setRewardIfWithinLimits("pp", "2"), DISCARD);
    EXPECT_EQ(count("pp_reward_limit_reached"), 1);
    EXPECT_EQ(iam()->setRewardIfWithinLimits("pp", "1"), NOW);
    DebugManager::DEBUG_NO_REWARD_LIMITS = true;
    EXPECT_EQ(iam()->setRewardIfWithinLimits("pp", "500"), NOW);
    DebugManager::DEBUG_NO_REWARD_LIMITS = false;
    EXPECT_EQ(iam()->setRewardIfWithinLimits("gems", "5"), NOW);  // unknown: nothing stored
    // Eight calls have been made by now, seven of them with a known reward type, including the
    // refused ones.
    EXPECT_GE(host->flushes, 7);

    // Credits: no weekly limit, but 1 to 1T a message.
    EXPECT_EQ(iam()->setRewardIfWithinLimits("sc", "5T"), NOW);
    EXPECT_EQ(InAppMessageManager::REWARD.credits, "1T");
    // Amounts outside the range are moved to its nearer end and still answered with NOW: 5T
    // becomes 1T, and 0 becomes 1.
    EXPECT_EQ(iam()->setRewardIfWithinLimits("sc", "0"), NOW);
    EXPECT_EQ(InAppMessageManager::REWARD.credits, "1");
}

TEST_F(InAppMessagesJvm, TheWaitingRewardIsCreditedOnceAlsoWhenTheGameGoesToTheBackground) {
    START_TEST_JVM(env, TestJvm::jarPath());
    // The polling is reset even when there is nothing to credit, but the session's reward count
    // does not move.
    iam()->applyAnyReward();  // nothing waits
    EXPECT_EQ(InAppMessageManager::REWARD_COUNT_FOR_SESSION, 0);
    EXPECT_EQ(host->pollingResets, 1);

    // The three kinds wait side by side: storing one leaves the others in place.
    iam()->setRewardIfWithinLimits("hc", "40");
    iam()->setRewardIfWithinLimits("pp", "5");
    iam()->setRewardIfWithinLimits("sc", "2K");
    // Storing the rewards may already have flushed, so only flushes after this point show that the
    // crediting itself was saved.
    const int flushes = host->flushes;
    iam()->onEnteredBackground();
    EXPECT_EQ(host->diamonds, 40);
    EXPECT_EQ(host->prestigePoints, 5);
    EXPECT_EQ(host->creditsAdded, std::vector<std::string>{"2K"});
    // Three kinds credited together count as one reward for the session.
    EXPECT_EQ(InAppMessageManager::REWARD_COUNT_FOR_SESSION, 1);
    EXPECT_GT(host->flushes, flushes);
    EXPECT_TRUE(InAppMessageManager::REWARD.isEmpty());
    // The first crediting has emptied REWARD, so a second call finds nothing to add.
    iam()->applyAnyReward();
    EXPECT_EQ(host->diamonds, 40);
    // The credited diamonds are now on the tally of kind 2, the one the weekly limit test fills by
    // hand.
    EXPECT_EQ(host->getIAMRewardedByPeriodHrs(2, 168), 40);
}

// Follows one message all the way: the Java side queues it, showNext puts it up, it closes after
// its configured frames, and only then is its reward credited.
TEST_F(InAppMessagesJvm, AMessageWithARewardRunsThroughTheJavaLayer) {
    START_TEST_JVM(env, TestJvm::jarPath());
    ASSERT_TRUE(recordJavaCallsInto(env, folders.writable));
    // The configured message is given as text: a reward, its type and its amount, here 25
    // diamonds.
    TestJvm::setProperty(env, "solvane.iam", "reward:hc:25");
    TestJvm::setProperty(env, "solvane.iam.frames", "2");
    host->battle = true;
    TestJvm::callStaticInt(env, "com/android/game/BrazeManager", "queueConfiguredMessage");
    ASSERT_EQ(InAppMessageManagerBridge::sharedManager()->IAMRemainingOnStack(), 1);
    InAppMessageManagerBridge::sharedManager()->showNext();
    TestJvm::runFrames(env, 1);
    EXPECT_TRUE(host->battleOnScreen);  // shown on the battle
    EXPECT_EQ(host->messageSounds, 1);
    TestJvm::runFrames(env, 4);
    EXPECT_EQ(host->diamonds, 25);
    EXPECT_TRUE(host->battleDismissed);
    // System properties last as long as the virtual machine, so they are removed for any test that
    // uses the same one afterwards.
    TestJvm::setProperty(env, "solvane.iam", nullptr);
    TestJvm::setProperty(env, "solvane.iam.frames", nullptr);
}

// Calls a static "()V" or "()Z" native of the bridge class as the Java layer would.
int callBridge(JNIEnv* env, const char* method) {
    // The result means something only for the natives that answer a boolean; for the void ones the
    // tests ignore it and look at the host.
    return TestJvm::callStaticInt(env, "com/android/game/IAMMessageManagerBridgeJNI", method);
}

TEST_F(InAppMessagesJvm, TheBattlesSideOfAMessageFollowsThePageOnScreen) {
    START_TEST_JVM(env, TestJvm::jarPath());
    host->battle = true;
    // A battle is running, but another page is in front of it; the page on screen decides, not the
    // battle.
    host->page = "islandEngine";
    callBridge(env, "notifyPlanetEngineIAMOnScreen");
    EXPECT_FALSE(host->battleOnScreen);  // not on the battle: nothing changes
    EXPECT_EQ(host->messageSounds, 0);
    EXPECT_EQ(callBridge(env, "shouldUnregisterInAppMessageManager"), 0);

    host->page = "engine";
    EXPECT_EQ(callBridge(env, "shouldUnregisterInAppMessageManager"), 1);
    // Set beforehand to show that a new message clears the mark the previous one left.
    host->battleDismissed = true;
    callBridge(env, "notifyPlanetEngineIAMOnScreen");
    EXPECT_TRUE(host->battleOnScreen);
    EXPECT_FALSE(host->battleDismissed);
    EXPECT_EQ(host->messageSounds, 1);
    EXPECT_EQ(callBridge(env, "shouldUnregisterInAppMessageManager"), 0);  // a message is up
    callBridge(env, "planetEngineIAMDismissed");
    EXPECT_TRUE(host->battleDismissed);

    callBridge(env, "cloudContinueOverwrite");
    callBridge(env, "cloudCancelOverwrite");
    callBridge(env, "internetCheckNeeded");
    callBridge(env, "cloudNeedsSync");
    EXPECT_EQ(host->overwriteContinues, 1);
    EXPECT_EQ(host->overwriteCancels, 1);
    EXPECT_EQ(host->internetChecks, 1);
    // Checks only that the native can be called and answers; which answer it gives is left open.
    EXPECT_GE(callBridge(env, "isGDPRlocale"), 0);
}

// A host that notices when a native reads the page while frame code is changing it.
class RaceCheckingHost : public FakePlatformHost {
public:
    // Set by the posted frame code around its page change. Both fields are atomic because the
    // frame thread and a calling Java thread may touch them at the same time.
    std::atomic<bool> inFrame{false};
    std::atomic<int> overlaps{0};
    // A page read that falls inside the marked stretch is counted rather than asserted, so the
    // test can go on and report the total at the end.
    std::string currentPage() override {
        if (inFrame.load()) ++overlaps;
        return FakePlatformHost::currentPage();
    }
};

TEST_F(InAppMessagesJvm, NativesFromAnotherJavaThreadWaitForTheFrame) {
    START_TEST_JVM(env, TestJvm::jarPath());
    auto owned = std::make_unique<RaceCheckingHost>();
    // The install call takes over ownership, so a plain pointer is kept to read the counters
    // later.
    RaceCheckingHost* checking = owned.get();
    checking->privacyTriggered = true;
    PlatformHost::install(std::move(owned));
    // Created before the second thread exists, so that two threads cannot both be the first to ask
    // for it.
    InAppMessageManagerBridge::sharedManager();
    InAppMessageManager::REWARD.diamonds = 1;

    JavaVM* vm = nullptr;
    ASSERT_EQ(env->GetJavaVM(&vm), JNI_OK);
    std::atomic<bool> stop{false};
    std::atomic<int> answers{0};
    std::atomic<int> wrongAnswers{0};
    // A frame first, so that this thread is the renderer's before the other one calls in: until
    // a frame names it, a native runs where it is called.
    engine::JavaRenderer::frame();
    // Calls two natives in a loop until told to stop. If attaching fails it returns at once, the
    // answers stay at 0, and the frame loop ends at its cap instead of hanging.
    std::thread other([&] {
        JNIEnv* threadEnv = nullptr;
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&threadEnv), nullptr) != JNI_OK) return;
        // On a thread attached from native code, FindClass searches with the system class loader,
        // so the bridge class has to be on the class path.
        jclass bridge = threadEnv->FindClass("com/android/game/IAMMessageManagerBridgeJNI");
        jmethodID preference = threadEnv->GetStaticMethodID(bridge, "displayPreferenceCurrentPage", "()I");
        jmethodID apply = threadEnv->GetStaticMethodID(bridge, "applyAnyReward", "()V");
        while (!stop.load()) {
            const int answer = threadEnv->CallStaticIntMethod(bridge, preference);
            // With an exception pending, most JNI calls are not allowed, so the loop ends here.
            if (threadEnv->ExceptionCheck()) break;
            ++answers;
            if (answer != NOW && answer != LATER) ++wrongAnswers;
            // Called in every round although just one diamond waits; the later ones must find
            // nothing.
            threadEnv->CallStaticVoidMethod(bridge, apply);
            if (threadEnv->ExceptionCheck()) break;
        }
        threadEnv->DeleteLocalRef(bridge);
        // An attached thread has to detach before it ends.
        vm->DetachCurrentThread();
    });
    // Frames on this thread, each changing the page the natives read.
    for (int frame = 0; frame < 300 || answers.load() < 50; ++frame) {
        engine::JavaRenderer::post([checking, frame] {
            checking->inFrame = true;
            // The page alternates, so NOW and LATER are both acceptable answers, and the checks
            // below reject anything else. The short sleep widens the stretch in which an unguarded
            // read would be noticed.
            checking->page = frame % 2 ? std::string("shop") : std::string("settings");
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            checking->inFrame = false;
        });
        engine::JavaRenderer::frame();
        if (frame > 20000) break;
    }
    stop = true;
    other.join();
    engine::JavaRenderer::frame();  // what the other thread queued last
    EXPECT_GE(answers.load(), 50);
    EXPECT_EQ(checking->overlaps.load(), 0);
    EXPECT_EQ(wrongAnswers.load(), 0);
    // The reward was credited once, by a frame on this thread.
    EXPECT_EQ(checking->diamonds, 1);
    // Shows that the native's work was carried out on the frame thread although another thread
    // asked for it.
    EXPECT_EQ(checking->creditThread, std::this_thread::get_id());
    // Puts back the state in which no thread is the renderer's, so that natives in later tests
    // again run where they are called.
    engine::JavaRenderer::forgetRendererThreadForTesting();
}

}  // namespace
