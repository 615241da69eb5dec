#include "platform/VyrNotificationsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/DebugManager.h"
#include "foundation/FileUtil.h"
#include "foundation/LanguageManager.h"
#include "foundation/NumberUtil.h"
#include "platform/PlatformUtils.h"
#include "tests/foundation/FileTestSupport.h"

namespace {

constexpr std::int64_t kNow = 1700000000;

class NotificationStore : public ::testing::Test {
protected:
    void SetUp() override {
        VyrNotificationsManager::destroyForTesting();
        VyrNotificationsManager::READY = false;
        VyrNotificationsManager::setCrateTimesSource(nullptr);
        devTools_ = DebugManager::DEBUG_SHOW_DEV_TOOLS;
        DebugManager::DEBUG_SHOW_DEV_TOOLS = false;
        NumberUtil::setFixedTime(kNow);
    }
    void TearDown() override {
        VyrNotificationsManager::destroyForTesting();
        VyrNotificationsManager::setCrateTimesSource(nullptr);
        VyrNotificationsManager::READY = false;
        DebugManager::DEBUG_SHOW_DEV_TOOLS = devTools_;
        NumberUtil::useRealTime();
    }
    std::string storeFile() const { return folders_.writable + VyrNotificationsManager::FILE_NAME; }

    FreshFolders folders_;
    bool devTools_ = false;
};

TEST_F(NotificationStore, MissingFileLoadsEmpty) {
    VyrNotificationsManager* store = VyrNotificationsManager::sharedManager();
    EXPECT_TRUE(store->isLoaded());
    EXPECT_EQ(store->size(), 0u);
    EXPECT_FALSE(store->needsFlush());
}

TEST_F(NotificationStore, FileEntriesBecomeTheStore) {
    writeWholeFile(storeFile(), "{\"first_reward_reminder\":\"1700021600\",\"other\":\"5\"}");
    VyrNotificationsManager* store = VyrNotificationsManager::sharedManager();
    EXPECT_TRUE(store->isLoaded());
    EXPECT_EQ(store->getLongValueForKey("first_reward_reminder"), 1700021600);
    EXPECT_EQ(store->getLongValueForKey("other"), 5);
    EXPECT_EQ(store->getLongValueForKey("missing"), 0);
}

TEST_F(NotificationStore, FileThatIsNotAnObjectIsReadAgainOnNextAccess) {
    writeWholeFile(storeFile(), "[1,2]");
    EXPECT_FALSE(VyrNotificationsManager::sharedManager()->isLoaded());
    writeWholeFile(storeFile(), "{\"a\":\"7\"}");
    VyrNotificationsManager* store = VyrNotificationsManager::sharedManager();
    EXPECT_TRUE(store->isLoaded());
    EXPECT_EQ(store->getLongValueForKey("a"), 7);
}

// A store longer than its few due times could make is no file of the game's: it is set aside
// unread and the store starts empty; one at the bound is read.
TEST_F(NotificationStore, AFilePastItsBoundIsSetAsideAndTheStoreStartsEmpty) {
    for (const std::size_t bytes : {VyrNotificationsManager::MAX_FILE_BYTES, VyrNotificationsManager::MAX_FILE_BYTES + 1}) {
        VyrNotificationsManager::destroyForTesting();
        std::string text = "{\"first_reward_reminder\":\"1700021600\",\"pad\":\"";
        text += std::string(bytes - text.size() - 2, 'x') + "\"}";
        writeWholeFile(storeFile(), text);
        FileUtil::purgeCachedEntries();
        const bool fits = bytes <= VyrNotificationsManager::MAX_FILE_BYTES;
        VyrNotificationsManager* store = VyrNotificationsManager::sharedManager();
        EXPECT_TRUE(store->isLoaded()) << bytes;
        EXPECT_EQ(store->getLongValueForKey("first_reward_reminder"), fits ? 1700021600 : 0) << bytes;
        EXPECT_EQ(fileExists(storeFile()), fits) << bytes;
        EXPECT_EQ(fits ? std::string() : readWholeFile(storeFile() + ".unreadable"), fits ? std::string() : text) << bytes;
    }
}

TEST_F(NotificationStore, FlushWritesWhatTheNextProcessReads) {
    VyrNotificationsManager* store = VyrNotificationsManager::sharedManager();
    store->setNotificationTimestamp("second_reward_reminder", 259200);
    EXPECT_TRUE(store->needsFlush());
    ASSERT_TRUE(store->flushIfNecessary());
    EXPECT_FALSE(store->needsFlush());
    EXPECT_EQ(readWholeFile(storeFile()), "{\"second_reward_reminder\":\"1700259200\"}");
    VyrNotificationsManager::destroyForTesting();
    EXPECT_EQ(VyrNotificationsManager::sharedManager()->getLongValueForKey("second_reward_reminder"), kNow + 259200);
}

TEST_F(NotificationStore, SameTextChangesNothing) {
    VyrNotificationsManager* store = VyrNotificationsManager::sharedManager();
    store->setStringValueForKey("12", "k");
    ASSERT_TRUE(store->flush());
    store->setStringValueForKey("12", "k");
    EXPECT_FALSE(store->needsFlush());
    store->removeValueForKey("k");
    EXPECT_TRUE(store->needsFlush());
    EXPECT_FALSE(store->contains("k"));
}

TEST_F(NotificationStore, ClearingKeepsTheRemindersDueTimesAndNothingIsLastTapped) {
    VyrNotificationsManager* store = VyrNotificationsManager::sharedManager();
    store->setNotificationTimestamp(VyrNotificationsManager::FIRST_REWARD_REMINDER, -10);
    store->clearNotifications();
    EXPECT_EQ(store->getLongValueForKey(VyrNotificationsManager::FIRST_REWARD_REMINDER), kNow - 10);
    EXPECT_EQ(store->getLastNotificationData(), "");
    store->handleLocalNotification(VyrNotificationsManager::FIRST_REWARD_REMINDER);
    EXPECT_EQ(store->getLongValueForKey(VyrNotificationsManager::FIRST_REWARD_REMINDER), kNow - 10);
}

struct CrateCase {
    std::vector<long> slots;
    long expectedDue;  // 0: no crate reminder
};

class CrateReminder : public NotificationStore, public ::testing::WithParamInterface<CrateCase> {};

TEST_P(CrateReminder, FirstSlotWithMoreThanFifteenSecondsIsReminded) {
    const CrateCase& c = GetParam();
    VyrNotificationsManager::setCrateTimesSource([c] { return c.slots; });
    VyrNotificationsManager* store = VyrNotificationsManager::sharedManager();
    store->scheduleReminders();
    EXPECT_EQ(store->getLongValueForKey(VyrNotificationsManager::CRATE_READY_REMINDER),
              c.expectedDue == 0 ? 0 : kNow + c.expectedDue);
}

INSTANTIATE_TEST_SUITE_P(Slots, CrateReminder,
                         ::testing::Values(CrateCase{{10, 500}, 500}, CrateCase{{15}, 0}, CrateCase{{16}, 16},
                                           CrateCase{{0, 300, 900}, 300}, CrateCase{{}, 0}));

TEST_F(NotificationStore, RewardRemindersAreDueInSixHoursAndThreeDays) {
    VyrNotificationsManager* store = VyrNotificationsManager::sharedManager();
    store->scheduleReminders();
    EXPECT_TRUE(VyrNotificationsManager::READY);
    EXPECT_EQ(store->getLongValueForKey(VyrNotificationsManager::FIRST_REWARD_REMINDER), kNow + 21600);
    EXPECT_EQ(store->getLongValueForKey(VyrNotificationsManager::SECOND_REWARD_REMINDER), kNow + 259200);
}

TEST_F(NotificationStore, DeveloperToolsBringTheFirstReminderToAMinute) {
    DebugManager::DEBUG_SHOW_DEV_TOOLS = true;
    VyrNotificationsManager* store = VyrNotificationsManager::sharedManager();
    store->scheduleReminders();
    EXPECT_EQ(store->getLongValueForKey(VyrNotificationsManager::FIRST_REWARD_REMINDER), kNow + 60);
}

}  // namespace

namespace {

TEST(NotificationStoreWrite, FailedWriteKeepsTheStoreMarkedChanged) {
    FileUtil::resetForTesting();  // no folders: every write is refused
    VyrNotificationsManager::destroyForTesting();
    VyrNotificationsManager* store = VyrNotificationsManager::sharedManager();
    store->setStringValueForKey("1", "k");
    EXPECT_FALSE(store->flushIfNecessary());
    EXPECT_TRUE(store->needsFlush());
    VyrNotificationsManager::destroyForTesting();
}

}  // namespace
