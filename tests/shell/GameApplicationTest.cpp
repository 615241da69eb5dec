/*
 * Tests the application object's start-up and life-cycle duties: classing the device by its
 * window, seeding the random generator, applying development options, saving and scheduling
 * reminders on pause and resume, and setting up native memory. Almost everything it touches is
 * static or belongs to the process, such as configuration, debug switches, managers and the C
 * library's generator. The tests therefore put that state into a known condition first, and most
 * restore it afterwards.
 */
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <string>

#include "engine/core/Application.h"
#include "engine/jni/JavaRenderer.h"
#include "foundation/DebugManager.h"
#include "foundation/FileUtil.h"
#include "foundation/GameConfig.h"
#include "foundation/NumberUtil.h"
#include "platform/PlatformUtils.h"
#include "platform/VyrNotificationsManager.h"
#include "shell/GameApplication.h"
#include "state/KUserManager.h"
#include "tests/foundation/FileTestSupport.h"

namespace {

// One window and what it should lead to. The margins are not a real rectangle: the origin's x and
// the width carry the two insets, and the other two fields stay 0.
struct DeviceCase {
    int kind;
    float width;
    float height;
    float deviceSize;
    engine::Rect margins;
};

// Begins from size 3.5 and empty margins, the values that rows without a special class or insets
// expect. TearDown repeats this because GameConfig is shared by the whole process.
class GameApplicationDevice : public ::testing::TestWithParam<DeviceCase> {
protected:
    void SetUp() override {
        GameConfig::DEVICE_SIZE = 3.5f;
        GameConfig::MARGINS = engine::Rect();
    }
    void TearDown() override { SetUp(); }
};

TEST_P(GameApplicationDevice, TakesItsSizeClassAndMarginsFromTheWindow) {
    const DeviceCase& c = GetParam();
    GameApplication::classifyDevice(c.kind, c.width, c.height);
    EXPECT_FLOAT_EQ(GameConfig::DEVICE_SIZE, c.deviceSize);
    EXPECT_FLOAT_EQ(GameConfig::MARGINS.origin.x, c.margins.origin.x);
    EXPECT_FLOAT_EQ(GameConfig::MARGINS.size.width, c.margins.size.width);
    EXPECT_FLOAT_EQ(GameConfig::MARGINS.origin.y, 0.0f);
    EXPECT_FLOAT_EQ(GameConfig::MARGINS.size.height, 0.0f);
}

// For Android the insets depend on height over width and the large class also on the width. 2220 /
// 1080 = 2.06 gets both; 1440 / 720 = 2.0 is above 1.96 but only 720 wide, so it gets the insets
// and keeps 3.5. The Mac rows differ the same way, 812 / 375 = 2.17 against 667 / 375 = 1.78, and
// Linux gets neither whatever its shape.
INSTANTIATE_TEST_SUITE_P(
    Windows, GameApplicationDevice,
    ::testing::Values(
        // A tall Android phone of 1080 points: the large class and both insets.
        DeviceCase{engine::Application::kAndroid, 1080, 2220, 6.0f, engine::Rect(32, 0, 40, 0)},
        // 16:9 (1.78 is not above 1.96): the default class, no insets.
        DeviceCase{engine::Application::kAndroid, 720, 1280, 3.5f, engine::Rect()},
        // Exactly 1000 points is not wider than 1000.
        DeviceCase{engine::Application::kAndroid, 1000, 1600, 3.5f, engine::Rect()},
        DeviceCase{engine::Application::kAndroid, 720, 1440, 3.5f, engine::Rect(32, 0, 40, 0)},
        DeviceCase{engine::Application::kIPad, 768, 1024, 9.7f, engine::Rect()},
        DeviceCase{engine::Application::kMac, 375, 812, 0.0f, engine::Rect(44, 0, 34, 0)},
        DeviceCase{engine::Application::kMac, 375, 667, 0.0f, engine::Rect()},
        DeviceCase{engine::Application::kLinux, 1080, 2220, 3.5f, engine::Rect()}));

// What `std::rand` gives next after seeding with t mod 4096 and discarding `draws` values.
int nextAfter(long long t, int draws) {
    // For t = 4101 the seed is 5, because 4101 - 4096 = 5.
    std::srand(static_cast<unsigned>(t % 4096));
    for (int i = 0; i < draws; ++i) (void)std::rand();
    return std::rand();
}

// The first three rows start from a multiple of 64, so their remainders are 0, 1 and 63. Remainder
// 0 is raised to one draw, and 4101 leaves 5 both as seed and as number of draws.
TEST(GameApplicationSeed, DiscardsTheTimeModulo64DrawsButAtLeastOne) {
    struct Case {
        long long t;
        int draws;
    };
    for (Case c : {Case{1700000000LL - 1700000000LL % 64, 1}, Case{1700000000LL - 1700000000LL % 64 + 1, 1},
                   Case{1700000000LL - 1700000000LL % 64 + 63, 63}, Case{4096 + 5, 5}}) {
        // Worked out before seedRandom runs, because both use the same global generator. Computing
        // it afterwards would disturb the sequence that the last check reads from.
        const int expected = nextAfter(c.t, c.draws);
        EXPECT_EQ(GameApplication::seedRandom(c.t), c.draws) << c.t;
        EXPECT_EQ(std::rand(), expected) << c.t;
    }
    // One draw more or less would give another sequence.
    EXPECT_NE(nextAfter(4096 + 5, 4), nextAfter(4096 + 5, 5));
}

// The desktop's options before the start: without --dev the visible development switches are off.
TEST(GameApplicationOptions, ThePlayersFlavourTurnsTheVisibleDevelopmentSwitchesOff) {
    if (!DebugManager::DEBUG_ENABLED) GTEST_SKIP() << "release builds have every development switch off";
    // The switches are static, so their values are kept here and put back at the end. The checks
    // in between are EXPECTs, which let a failing run still reach those lines.
    const bool tools = DebugManager::DEBUG_SHOW_DEV_TOOLS;
    const bool ids = DebugManager::DEBUG_LANGUAGE_IDS;
    const bool crates = DebugManager::DEBUG_MORE_CRATES;
    const int intro = DebugManager::DEBUG_SKIP_INTRO;
    // All switches go on first, so that any found off later was turned off by
    // applyDevelopmentOptions.
    DebugManager::DEBUG_SHOW_DEV_TOOLS = DebugManager::DEBUG_LANGUAGE_IDS = DebugManager::DEBUG_MORE_CRATES = true;
    DebugManager::DEBUG_SKIP_INTRO = 1;
    engine::JavaRenderer::setOption("flavour", "development");
    // The development flavour leaves the switches as it finds them.
    GameApplication::applyDevelopmentOptions();
    EXPECT_TRUE(DebugManager::DEBUG_SHOW_DEV_TOOLS);
    EXPECT_TRUE(DebugManager::DEBUG_LANGUAGE_IDS);
    EXPECT_TRUE(DebugManager::DEBUG_MORE_CRATES);
    EXPECT_EQ(DebugManager::DEBUG_SKIP_INTRO, 1);

    engine::JavaRenderer::setOption("flavour", "player");
    GameApplication::applyDevelopmentOptions();
    EXPECT_FALSE(DebugManager::DEBUG_SHOW_DEV_TOOLS);
    EXPECT_FALSE(DebugManager::DEBUG_LANGUAGE_IDS);
    EXPECT_FALSE(DebugManager::DEBUG_MORE_CRATES);
    EXPECT_EQ(DebugManager::DEBUG_SKIP_INTRO, 0);
    // An intro switch given with it still holds.
    engine::JavaRenderer::setOption("skip_intro", "2");
    // The player flavour alone gives 0, as checked above; the explicit option must win over it and
    // give 2.
    GameApplication::applyDevelopmentOptions();
    EXPECT_EQ(DebugManager::DEBUG_SKIP_INTRO, 2);

    engine::JavaRenderer::setOption("flavour", "");
    engine::JavaRenderer::setOption("skip_intro", "");
    DebugManager::DEBUG_SHOW_DEV_TOOLS = tools;
    DebugManager::DEBUG_LANGUAGE_IDS = ids;
    DebugManager::DEBUG_MORE_CRATES = crates;
    DebugManager::DEBUG_SKIP_INTRO = intro;
}

// Starts each test without a user or notifications manager and with the resume count cleared, so
// that one test's player, reminders or resumes don't show up in the next.
class GameApplicationLifeCycle : public ::testing::Test {
protected:
    void SetUp() override {
        KUserManager::resetForTesting();
        VyrNotificationsManager::destroyForTesting();
        PlatformUtils::destroyForTesting();
        // With no asynchronous writer set, a save is expected to be in its file by the time the
        // call returns.
        FileUtil::setAsyncWriter(nullptr);
        GameApplication::resetForTesting();
        VyrNotificationsManager::READY = false;
    }
    void TearDown() override {
        KUserManager::resetForTesting();
        VyrNotificationsManager::destroyForTesting();
        GameApplication::resetForTesting();
        VyrNotificationsManager::READY = false;
    }

    // The time the first reward reminder is due, read from the notifications manager's stored
    // values; 0 means that none is scheduled.
    std::int64_t reminderDue() {
        return VyrNotificationsManager::sharedManager()->getLongValueForKey(VyrNotificationsManager::FIRST_REWARD_REMINDER);
    }

    // Being a member, this is constructed before SetUp runs, so managers made during a test work
    // on fresh folders.
    FreshFolders folders_;
};

TEST_F(GameApplicationLifeCycle, TheFirstResumeSchedulesNothingAndLaterOnesReschedule) {
    GameApplication app;
    app.onWillEnterForeground();
    EXPECT_EQ(GameApplication::getResumeCount(), 1);
    // The first resume is counted but leaves the reminder alone; only from the second on does a
    // resume set a time in the future.
    EXPECT_EQ(reminderDue(), 0);
    app.onWillEnterForeground();
    EXPECT_EQ(GameApplication::getResumeCount(), 2);
    EXPECT_GT(reminderDue(), NumberUtil::getCurrentTime());
}

TEST_F(GameApplicationLifeCycle, GoingToTheBackgroundSavesThePlayerAndSchedulesTheReminders) {
    KUserManager::READY = true;
    KUserManager* users = KUserManager::sharedManager();
    ASSERT_NE(users, nullptr);
    users->setStringValueForKey("kept through a kill", "probe");
    // Checked beforehand, so that the clean state after the call shows a save took place.
    ASSERT_TRUE(users->isDirty());
    GameApplication app;
    app.onEnteredBackground();
    EXPECT_FALSE(users->isDirty());
    // The cleared dirty flag alone would not prove a write, so the saved file is searched for the
    // text.
    EXPECT_NE(readWholeFile(folders_.writable + "_user.json").find("kept through a kill"), std::string::npos);
    // SetUp left this false, so going to the background must have set it.
    EXPECT_TRUE(VyrNotificationsManager::READY);
    EXPECT_GT(reminderDue(), NumberUtil::getCurrentTime());
}

// The native memory settings: the software rasteriser on the game thread unless asked otherwise,
// and a large block's memory back with the system once it is freed, even after a larger block
// came and went (which raises glibc's own threshold, leaving later pictures in the heap).
TEST(GameApplicationNativeMemory, RasterisesOnTheGameThreadAndGivesLargeBlocksBack) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator replaces glibc's";
#endif
    // Removes a value inherited from the environment, so the one found below was set by
    // holdNativeMemory.
    unsetenv("LP_NUM_THREADS");
    GameApplication::holdNativeMemory();
    ASSERT_NE(std::getenv("LP_NUM_THREADS"), nullptr);
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "0");

    // Writes one byte in every 4096, so that each page is really backed by memory. The volatile
    // pointer keeps the compiler from dropping these writes, and the block with them.
    auto touched = [](std::size_t bytes) {
        auto* block = static_cast<volatile char*>(std::malloc(bytes));
        for (std::size_t i = 0; i < bytes; i += 4096) block[i] = 1;
        return block;
    };
    // 16 MiB taken and freed, the larger block that would raise the threshold above the 1 MiB
    // picture that follows.
    std::free(const_cast<char*>(touched(16u << 20)));
    // hblkhd counts only the bytes in blocks mapped directly from the system. A picture placed in
    // the heap would not move it.
    const std::size_t before = mallinfo2().hblkhd;
    volatile char* picture = touched(1u << 20);
    const std::size_t during = mallinfo2().hblkhd;
    std::free(const_cast<char*>(picture));
    // At least, not exactly, because a mapping is rounded up to whole pages and includes the
    // allocator's header.
    EXPECT_GE(during, before + (1u << 20));
    // Back to the exact earlier figure: the block was unmapped when freed and not kept for reuse.
    EXPECT_EQ(mallinfo2().hblkhd, before);
}

}  // namespace
