#include "platform/VyrNotificationsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/DebugManager.h"
#include "foundation/LanguageManager.h"
#include "foundation/NumberUtil.h"
#include "platform/PlatformUtils.h"
#include "tests/engine/jni/TestJvm.h"
#include "tests/platform/AnalyticsTestSupport.h"

namespace {

class NotificationsJvm : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformUtils::destroyForTesting();
        LanguageManager::destroyForTesting();
        VyrNotificationsManager::destroyForTesting();
        VyrNotificationsManager::READY = false;
        devTools_ = DebugManager::DEBUG_SHOW_DEV_TOOLS;
        DebugManager::DEBUG_SHOW_DEV_TOOLS = false;
        NumberUtil::setFixedTime(1700000000);
    }
    void TearDown() override {
        PlatformUtils::sharedUtils()->clearNotifications();  // the Java list outlives the test
        VyrNotificationsManager::setCrateTimesSource(nullptr);
        VyrNotificationsManager::destroyForTesting();
        LanguageManager::destroyForTesting();
        PlatformUtils::destroyForTesting();
        DebugManager::DEBUG_SHOW_DEV_TOOLS = devTools_;
        NumberUtil::useRealTime();
    }
    std::vector<JavaRecord> scheduled() const {
        std::vector<JavaRecord> result;
        for (const JavaRecord& r : readJavaRecords(folders_.writable + "platform.log")) {
            if (r.call == "scheduleNotification" || r.call == "clearNotifications") result.push_back(r);
        }
        return result;
    }

    FreshFolders folders_;
    bool devTools_ = false;
};

TEST_F(NotificationsJvm, SchedulingClearsThenRemindsOfTheCrateAndCallsBack) {
    START_TEST_JVM(env, TestJvm::jarPath());
    ASSERT_TRUE(recordJavaCallsInto(env, folders_.writable));
    VyrNotificationsManager::setCrateTimesSource([] { return std::vector<long>{10, 500}; });
    VyrNotificationsManager::sharedManager()->scheduleReminders();

    std::vector<JavaRecord> calls = scheduled();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].call, "clearNotifications");
    struct Expected {
        const char* id;
        const char* text;
        const char* delay;
    } expected[] = {
        {"crate_ready_reminder", "You have crates ready and waiting.  Open to collect your rewards now!", "500"},
        {"first_reward_reminder", "The Gladions are waiting for you!  Return to the fight and claim your reward.", "21600"},
        {"second_reward_reminder", "Take action now and claim your reward!  The gladions urgently need your help!", "259200"},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i + 1].key, expected[i].id);
        EXPECT_EQ(calls[i + 1].value, expected[i].text);
        EXPECT_EQ(calls[i + 1].delay, expected[i].delay);
    }
}

TEST_F(NotificationsJvm, TranslatedTextReplacesTheEnglishDefault) {
    START_TEST_JVM(env, TestJvm::jarPath());
    ASSERT_TRUE(recordJavaCallsInto(env, folders_.writable));
    LanguageManager::sharedManager()->addTextForKey("Die Gladions warten!", "notifications.first_reward_reminder");
    VyrNotificationsManager::sharedManager()->scheduleReminders();

    std::vector<JavaRecord> calls = scheduled();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].key, "first_reward_reminder");
    EXPECT_EQ(calls[1].value, "Die Gladions warten!");
    EXPECT_EQ(calls[2].key, "second_reward_reminder");
}

}  // namespace
