#include "platform/VyrEventTrackingManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/DeepLinkingUtil.h"
#include "foundation/FileUtil.h"
#include "foundation/NumberUtil.h"
#include "platform/PlatformUtils.h"
#include "shell/DebugManager.h"
#include "shell/GamePlatformHost.h"
#include "state/KUserManager.h"
#include "tests/engine/jni/TestJvm.h"
#include "tests/platform/AnalyticsTestSupport.h"

namespace {

constexpr std::int64_t kNow = 1700000000;

class AnalyticsJvm : public ::testing::Test {
protected:
    void SetUp() override {
        KUserManager::resetForTesting();
        PlatformHost::install(std::make_unique<GamePlatformHost>());
        FileUtil::setAsyncWriter(nullptr);
        VyrEventTrackingManager::destroyForTesting();
        VyrEventTrackingManager::setPlayerFacts(facts());
        DeepLinkingUtil::DEEP_LINK_URL_PATH.clear();
        NumberUtil::setFixedTime(kNow);
    }
    void TearDown() override {
        VyrEventTrackingManager::destroyForTesting();
        VyrEventTrackingManager::setPlayerFacts({});
        PlatformHost::install(nullptr);
        KUserManager::resetForTesting();
        DeepLinkingUtil::DEEP_LINK_URL_PATH.clear();
        DebugManager::DEBUG_NO_REWARD_LIMITS = false;
        NumberUtil::useRealTime();
    }

    VyrEventTrackingManager::PlayerFacts facts() {
        VyrEventTrackingManager::PlayerFacts f;
        f.statisticText = [this](int id) { return statistics_[id]; };
        f.setStatisticText = [this](int id, const std::string& text) { statistics_[id] = text; };
        f.rank = [] { return 4; };
        f.carbonDiamonds = [] { return std::int64_t{12}; };
        f.stage = [] { return std::int64_t{37}; };
        f.islandItemsOwned = [] { return 3; };
        f.islandTotalBonus = [] { return 250; };
        f.iamRewardedByPeriodHrs = [this](int type, int hours) { return hours == 168 ? rewarded_[type] : -1; };
        return f;
    }

    bool start(JNIEnv* env) { return recordJavaCallsInto(env, folders_.writable); }
    std::vector<JavaRecord> records() const { return readJavaRecords(folders_.writable + "analytics.log"); }
    std::vector<JavaRecord> recordsOf(const std::string& service) const {
        std::vector<JavaRecord> result;
        for (const JavaRecord& r : records()) {
            if (r.service == service) result.push_back(r);
        }
        return result;
    }
    // The first record of the service under `key`; one with an empty call when there is none.
    JavaRecord find(const std::string& service, const std::string& key) const {
        for (const JavaRecord& r : recordsOf(service)) {
            if (r.key == key) return r;
        }
        return JavaRecord{};
    }

    FreshFolders folders_;
    std::map<int, std::string> statistics_;
    std::map<int, int> rewarded_;
};

TEST_F(AnalyticsJvm, AttributeWithoutBrazeNameReachesBrazeWithAnEmptyName) {
    START_TEST_JVM(env, TestJvm::jarPath());
    ASSERT_TRUE(start(env));
    VyrEventTrackingManager::sharedManager()->updateBoolUserAttribute("notifications", true, false);
    std::vector<JavaRecord> all = records();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].service, "braze");
    EXPECT_EQ(all[0].call, "updateBrazeBoolUserAttribute");
    EXPECT_EQ(all[0].key, "");
    EXPECT_EQ(all[0].value, "true");
    EXPECT_EQ(all[1].service, "amplitude");
    EXPECT_EQ(all[1].call, "updateBoolUserAttributeForKey");
    EXPECT_EQ(all[1].key, "notifications");
}

TEST_F(AnalyticsJvm, BrazeKeepsAttributesUnderItsOwnNameUnlessForced) {
    START_TEST_JVM(env, TestJvm::jarPath());
    ASSERT_TRUE(start(env));
    VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager();
    tracking->updateIntegerUserAttribute("pp_spent_SU", 9000000000LL, false);
    tracking->updateIntegerUserAttribute("prestige", 3, true);
    std::vector<JavaRecord> all = records();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].key, "prestige_points_spent_SU");
    EXPECT_NE(all[0].line.find("\"value\":9000000000}"), std::string::npos);
    EXPECT_EQ(all[1].key, "pp_spent_SU");
    EXPECT_NE(all[1].line.find("\"value\":9000000000}"), std::string::npos);
    EXPECT_EQ(all[2].key, "prestige");
    EXPECT_EQ(all[3].key, "prestige");
}

TEST_F(AnalyticsJvm, IntegerUpdatesStopWhenDropRatesAreNotSimulated) {
    START_TEST_JVM(env, TestJvm::jarPath());
    ASSERT_TRUE(start(env));
    VyrEventTrackingManager::PlayerFacts f = facts();
    f.dropRatesSimulated = [] { return false; };
    VyrEventTrackingManager::setPlayerFacts(f);
    VyrEventTrackingManager::sharedManager()->updateIntegerUserAttribute("prestige", 3, false);
    EXPECT_TRUE(records().empty());
}

TEST_F(AnalyticsJvm, AccountAgeStartsAtOneFullDay) {
    START_TEST_JVM(env, TestJvm::jarPath());
    ASSERT_TRUE(start(env));
    KUserManager::sharedManager()->setLongValueForKey(kNow - 86399, "first_session");
    VyrEventTrackingManager::sharedManager()->updateSessionUserAttributes();
    EXPECT_TRUE(find("amplitude", "account_age").call.empty());

    KUserManager::sharedManager()->setLongValueForKey(kNow - 86400, "first_session");
    VyrEventTrackingManager::sharedManager()->updateSessionUserAttributes();
    JavaRecord age = find("amplitude", "account_age");
    ASSERT_FALSE(age.call.empty());
    EXPECT_EQ(age.value, "1");
}

TEST_F(AnalyticsJvm, SessionGapInWholeDaysAndTheFirstSessionIsStored) {
    START_TEST_JVM(env, TestJvm::jarPath());
    ASSERT_TRUE(start(env));
    KUserManager::sharedManager()->setLongValueForKey(kNow - 3 * 86400 - 5, "last_session");
    VyrEventTrackingManager::sharedManager()->updateSessionUserAttributes();
    JavaRecord gap = find("amplitude", "last_session");
    ASSERT_FALSE(gap.call.empty());
    EXPECT_EQ(gap.value, "3");
    EXPECT_EQ(KUserManager::sharedManager()->getLongValueForKey("last_session"), kNow);
    EXPECT_EQ(KUserManager::sharedManager()->getLongValueForKey("first_session"), kNow);
    JavaRecord first = find("amplitude", "first_session");
    ASSERT_FALSE(first.call.empty());
    EXPECT_EQ(first.value, NumberUtil::getDateFromTimestampWithFormat(kNow, "%H:%M %d/%m/%y"));
}

TEST_F(AnalyticsJvm, SameDaySessionsCountTheStreak) {
    START_TEST_JVM(env, TestJvm::jarPath());
    ASSERT_TRUE(start(env));
    statistics_[55] = "01_01";
    statistics_[54] = "4";
    VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager();
    tracking->updateSessionUserAttributes();
    EXPECT_EQ(statistics_[54], "0");
    tracking->updateSessionUserAttributes();
    tracking->updateSessionUserAttributes();
    EXPECT_EQ(statistics_[54], "2");
    EXPECT_EQ(tracking->lastSessionDay(), NumberUtil::getDateFromTimestampWithFormat(kNow, "%d_%m"));
}

TEST_F(AnalyticsJvm, BrazeEventIsDroppedWhileADeepLinkIsPending) {
    START_TEST_JVM(env, TestJvm::jarPath());
    ASSERT_TRUE(start(env));
    DeepLinkingUtil::DEEP_LINK_URL_PATH = {"shop"};
    VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager();
    tracking->trackBrazeEventWithParameters("game_open", {{"area", "5"}});
    tracking->trackEventWithParameters("game_open", {{"area", "5"}});
    std::vector<JavaRecord> all = records();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].service, "amplitude");
    EXPECT_EQ(all[0].key, "game_open");
    EXPECT_EQ(all[0].value, "[{\"area\":\"5\"}]");

    DeepLinkingUtil::DEEP_LINK_URL_PATH.clear();
    tracking->trackBrazeEventWithParameters("game_open", {});
    tracking->trackBrazePurchaseEvent("com.solvane.diamonds1");
    ASSERT_EQ(recordsOf("braze").size(), 2u);
    EXPECT_EQ(recordsOf("braze")[0].key, "game_open");
    EXPECT_EQ(recordsOf("braze")[1].key, "com.solvane.diamonds1");
}

struct LimitCase {
    int diamonds;
    int prestigePoints;
    bool noLimits;
    const char* folium;
    const char* diamond;
};

class WeeklyLimits : public AnalyticsJvm, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(WeeklyLimits, LimitsAreReachedAtFiftyPointsAndThreeHundredDiamonds) {
    START_TEST_JVM(env, TestJvm::jarPath());
    ASSERT_TRUE(start(env));
    const LimitCase& c = GetParam();
    rewarded_[2] = c.diamonds;
    rewarded_[3] = c.prestigePoints;
    DebugManager::DEBUG_NO_REWARD_LIMITS = c.noLimits;
    VyrEventTrackingManager::sharedManager()->updatePeriodicBrazeAttributes();
    std::vector<JavaRecord> braze = recordsOf("braze");
    ASSERT_EQ(braze.size(), 2u);
    EXPECT_EQ(braze[0].key, "weekly_folium_reward_limit_hit");
    EXPECT_EQ(braze[0].value, c.folium);
    EXPECT_EQ(braze[1].key, "weekly_diamond_reward_limit_hit");
    EXPECT_EQ(braze[1].value, c.diamond);
}

INSTANTIATE_TEST_SUITE_P(Rewards, WeeklyLimits,
                         ::testing::Values(LimitCase{0, 50, false, "true", "false"},
                                           LimitCase{0, 49, false, "false", "false"},
                                           LimitCase{300, 0, false, "false", "true"},
                                           LimitCase{299, 0, false, "false", "false"},
                                           LimitCase{300, 50, true, "false", "false"}));

TEST_F(AnalyticsJvm, FirstRunSendsTheStartUpSetOnceInOrder) {
    START_TEST_JVM(env, TestJvm::jarPath());
    ASSERT_TRUE(start(env));
    KUserManager* store = KUserManager::sharedManager();
    store->setStringValueForKey("1234", "lifetime_diamonds_spent");
    store->setLongValueForKey(499, "highest_usd_cost");
    store->setIntValueForKey(2, "number_of_purchases");
    store->setLongValueForKey(998, "sum_of_purchases");
    store->setIntValueForKey(7, "number_video_watched");
    store->setLongValueForKey(kNow, "first_session");
    statistics_[1] = "41";
    statistics_[2] = "5";
    VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager();
    tracking->firstRun();
    tracking->firstRun();

    struct Expected {
        const char* key;
        const char* value;
    } expected[] = {
        {"first_session", nullptr}, {"notifications", "true"},     {"hard_currency_spent", "1234"},
        {"prestige", "5"},          {"shield_level", "4"},         {"carbon_bank", "12"},
        {"area_current", "37"},     {"area_highest", "41"},        {"highest_iap", nullptr},
        {"island_items_owned", "3"}, {"island_total_bonus", "250"}, {"purchases", "2"},
        {"payer", "true"},          {"spend", nullptr},            {"videos", "7"},
    };
    std::vector<JavaRecord> amplitude = recordsOf("amplitude");
    ASSERT_EQ(amplitude.size(), sizeof(expected) / sizeof(expected[0]));
    for (size_t i = 0; i < amplitude.size(); ++i) {
        EXPECT_EQ(amplitude[i].key, expected[i].key) << i;
        if (expected[i].value) {
            EXPECT_EQ(amplitude[i].value, expected[i].value) << i;
        }
    }
    EXPECT_NEAR(std::stod(amplitude[8].value), 4.99, 1e-5);
    EXPECT_NEAR(std::stod(amplitude[13].value), 9.98, 1e-5);
    // Unforced, "payer" has no Braze name here; the purchase grants send it forced.
    bool payerWithEmptyName = false;
    for (const JavaRecord& r : recordsOf("braze")) {
        if (r.call == "updateBrazeBoolUserAttribute" && r.value == "true" && r.key.empty()) payerWithEmptyName = true;
    }
    EXPECT_TRUE(payerWithEmptyName);
    EXPECT_EQ(find("braze", "total_purchases").value, "2");
}

}  // namespace
