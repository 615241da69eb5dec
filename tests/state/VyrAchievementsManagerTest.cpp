/*
 * Checks when achievements are earned, how they are reported and how the achievement file controls
 * them. A test changes the player's state, calls update until a checking pass has run, and
 * compares the ids stored in the user manager with the reports caught through the link. The
 * manager ignores its first calls, so a fresh one needs the full round of pass, while one that has
 * already run needs a single update. Expected id lists are in alphabetical order, whatever the
 * order of earning.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/state/PlayerStateTestSupport.h"

namespace {

class Achievements : public PlayerStateFixture {
protected:
    // The link records each report in this fixture, so teardown clears it before the fixture is
    // destroyed.
    void SetUp() override {
        PlayerStateFixture::SetUp();
        VyrAchievementsManager::Links links;
        links.reportAchievement = [this](const std::string& id, bool show) { reports.emplace_back(id, show); };
        VyrAchievementsManager::setLinks(links);
    }
    void TearDown() override {
        VyrAchievementsManager::setLinks({});
        PlayerStateFixture::TearDown();
    }
    VyrAchievementsManager* achievements() { return VyrAchievementsManager::sharedManager(); }
    // Runs the skipped calls and one pass.
    void pass() {
        // The bound is inclusive: the skipped calls plus one that checks. On a manager already
        // past its skipped calls, each round of the loop is a full pass.
        for (int call = 0; call <= VyrAchievementsManager::CALLS_TO_SKIP; ++call) achievements()->update(1.0f);
    }
    std::vector<std::string> earned() {
        std::vector<std::string> ids;
        for (const auto& entry : user()->getAchievements()) ids.push_back(entry.first);
        return ids;
    }

    std::vector<std::pair<std::string, bool>> reports;
};

// Beating a boss before the first call shows that the wait, and not a missing condition, holds the
// achievement back until the sixth call.
TEST_F(Achievements, TheFirstFiveCallsCheckNothing) {
    user()->incAchievementKeyBossesBeaten();
    for (int call = 0; call < VyrAchievementsManager::CALLS_TO_SKIP; ++call) achievements()->update(1.0f);
    EXPECT_TRUE(earned().empty());
    achievements()->update(1.0f);
    EXPECT_EQ(earned(), (std::vector<std::string>{"drovasz"}));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, achievements()->getAchievementServerIDFromLocalIDAndroid("drovasz"));
    EXPECT_TRUE(reports[0].second);
    // Earned once, never checked or reported again.
    achievements()->update(1.0f);
    EXPECT_EQ(reports.size(), 1u);
}

// Level 20 meets both thresholds at once, and one pass must grant both, with bronze reported
// first.
TEST_F(Achievements, OneHeroAtLevelTwentyEarnsBronzeThenSilverInOnePass) {
    setHeroLevel(4, 20);
    pass();
    EXPECT_EQ(earned(), (std::vector<std::string>{"level_up_bronze", "level_up_silver"}));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(achievements()->getAchievementLocalIDFromServerIDAndroid(reports[0].first), "level_up_bronze");
}

TEST_F(Achievements, CreditMilestonesAreLargeNumberComparisons) {
    struct Case {
        double highest;
        std::vector<std::string> earned;
    };
    // The rows ascend, so an achievement that the save carries over a restart is also expected by
    // the later rows. 999999 is one credit below the first milestone.
    const Case cases[] = {{999999, {}},
                          {1000000, {"millionaire"}},
                          {1e9, {"billionaire", "millionaire"}},
                          {1e12, {"billionaire", "millionaire", "trillionaire"}}};
    for (const Case& c : cases) {
        restart();
        VyrAchievementsManager::destroyForTesting();
        setStat(StatTypeNS::HIGHEST_CREDITS, c.highest);
        pass();
        EXPECT_EQ(earned(), c.earned) << c.highest;
    }
}

TEST_F(Achievements, EachCheckPassesOnItsOwnCondition) {
    struct Case {
        const char* id;
        std::function<void()> reach;
    };
    // Each entry pairs an achievement with the smallest action the test uses to reach it, such as
    // 100 recycled things, 100 lifetime prestige points or two powers active at the same time.
    const std::vector<Case> cases = {
        {"recycling_champ", [this] { for (int i = 0; i < 100; ++i) user()->incAchievementKeyThingsRecycled(); }},
        {"defeater_of_pollution", [this] { setStat(StatTypeNS::PRESTIGE_COUNT, 1); }},
        {"loot_boss", [this] { setStat(StatTypeNS::CRATES_OPENED, 1); }},
        {"orvenas_helper", [this] { setStat(StatTypeNS::LIFETIME_PRESTIGE_POINTS, 100); }},
        {"hacker", [this] { setStat(StatTypeNS::DRONES_DECODED_WITH_SUCCESS, 1); }},
        {"master_recycler", [this] { user()->incAchievementKeyClearJunkInUnder10Seconds(); }},
        {"yelkori", [this] { user()->incAchievementKeyDefeatBossInUnder5Seconds(); }},
        {"enlightened", [this] { user()->incAchievementKeyPSACount(); }},
        {"knowledgable", [this] { user()->incAchievementKeyQuizesAnsweredCorrect(); }},
        {"level_up_gold", [this] { setHeroLevel(1, 50); }},
        {"kelmiraun",
         [] {
             VyrAbilityManager::sharedManager()->setAbilityActive(101, true);
             VyrAbilityManager::sharedManager()->setAbilityActive(203, true);
         }},
    };
    for (const Case& c : cases) {
        restart();
        VyrAchievementsManager::destroyForTesting();
        // This pass uses up the skipped calls and records what is already earned, so the single
        // update below can be credited to the action alone.
        pass();
        const std::vector<std::string> before = earned();
        c.reach();
        achievements()->update(1.0f);
        EXPECT_EQ(std::find(before.begin(), before.end(), c.id), before.end()) << c.id;
        EXPECT_TRUE(user()->hasAchievement(c.id)) << c.id;
    }
}

TEST_F(Achievements, PowerAchievementsFollowThePowersLevels) {
    VyrAbilityManager* powers = VyrAbilityManager::sharedManager();
    pass();
    EXPECT_TRUE(earned().empty());
    // One power at level 1 earns the first badge.
    powers->setLevel(104, 1);
    achievements()->update(1.0f);
    EXPECT_EQ(earned(), (std::vector<std::string>{"vantrel"}));
    // Together with 104 this puts one power of each of the five heroes at level 2, which earns the
    // other three in a single pass.
    for (int power : {203, 306, 401, 501}) powers->setLevel(power, 2);
    powers->setLevel(104, 2);
    achievements()->update(1.0f);
    EXPECT_EQ(earned(), (std::vector<std::string>{"ostrevan", "supercharged", "ultracharged", "vantrel"}));
}

TEST_F(Achievements, RanksAndHeroCountsEarnTheirBadges) {
    // Writes the player's rank straight under its save key; rank 10 brings both questing badges,
    // and five heroes at level 1 bring the third.
    user()->setLongValueForKey(10, "level");
    for (int hero = 1; hero <= 5; ++hero) setHeroLevel(hero, 1);
    pass();
    EXPECT_EQ(earned(), (std::vector<std::string>{"gladions_assemble", "questing_champion", "questing_royalty"}));
}

// The owned item 4 has 0.00005 for its last element, too little to count as help, and item 1 helps
// all five but is not owned. Owning item 1 as well completes the condition.
TEST_F(Achievements, AnIslandItemHelpingAllFiveElementsEarnsTheRebuilder) {
    VyrAchievementsManager::Links links;
    links.islandItemIds = [] { return std::vector<int>{1, 4}; };
    links.islandOwnedById = [](int id) { return id == 4 ? 1 : 0; };
    links.islandElementValuesById = [](int id) {
        return id == 1 ? std::vector<float>{1, 1, 1, 1, 1} : std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f, 0.00005f};
    };
    VyrAchievementsManager::setLinks(links);
    pass();
    EXPECT_FALSE(user()->hasAchievement("rebuilder_of_hope"));
    links.islandOwnedById = [](int) { return 1; };
    // Changing the local links has no effect on the checks until they are handed over again.
    VyrAchievementsManager::setLinks(links);
    achievements()->update(1.0f);
    EXPECT_TRUE(user()->hasAchievement("rebuilder_of_hope"));
}

TEST_F(Achievements, TheFileDecidesWhichAchievementsExist) {
    FileUtil::setBundlePath(folders.writable);
    // Three kinds of entry: a known id, an id without a check, and a value that is not an object.
    // The last is dropped, leaving two infos; the second can be looked up but is not earned.
    writeWholeFile(folders.writable + "achievements.json",
                   R"({"achievements":{"drovasz":{"title":"D","android_id":"G1"},"made_up":{"android_id":"G2"},)"
                   R"("broken":5}})");
    user()->incAchievementKeyBossesBeaten();
    user()->incAchievementKeyPSACount();
    pass();
    EXPECT_EQ(earned(), (std::vector<std::string>{"drovasz"}));
    EXPECT_EQ(achievements()->getAchievementInfos().size(), 2u);
    EXPECT_EQ(achievements()->getAchievementLocalIDFromServerIDAndroid("G2"), "made_up");
    EXPECT_EQ(achievements()->getAchievementLocalIDFromServerIDAndroid("nobody"), "");
    // This player meets the condition for "enlightened", but the file does not list it, so it has
    // no server id and is not earned.
    EXPECT_EQ(achievements()->getAchievementServerIDFromLocalIDAndroid("enlightened"), "");
    // The entry gives no more than a title and an id, and its report then carries false for the
    // show flag.
    EXPECT_FALSE(reports.empty() || reports[0].second);
}

TEST_F(Achievements, WithoutTheFileNothingIsEarnedAndLoadingIsRetried) {
    FileUtil::setBundlePath(folders.writable);
    user()->incAchievementKeyBossesBeaten();
    pass();
    EXPECT_TRUE(earned().empty());
    writeWholeFile(folders.writable + "achievements.json", R"({"achievements":{"drovasz":{}}})");
    // The earlier failed lookup must be forgotten, or the new file might not be found. An entry
    // without any fields is enough to earn the achievement.
    FileUtil::invalidatePath(folders.writable + "achievements.json");
    achievements()->update(1.0f);
    EXPECT_EQ(earned(), (std::vector<std::string>{"drovasz"}));
}

TEST_F(Achievements, ThePackagedFileHoldsTheTwentyFiveChecks) {
    // Loads the infos directly, without waiting for a checking pass.
    achievements()->initAchievementInfos();
    const auto& infos = achievements()->getAchievementInfos();
    EXPECT_EQ(infos.size(), 25u);
    // Walks from the checks to the file, so a check without an entry, with a different function or
    // without a server id is named in the failure.
    for (const auto& entry : achievements()->getAchievementCommandMap()) {
        const auto found = infos.find(entry.first);
        ASSERT_NE(found, infos.end()) << entry.first;
        EXPECT_EQ(found->second.check, entry.second) << entry.first;
        EXPECT_FALSE(found->second.androidId.empty()) << entry.first;
    }
}

}  // namespace
