/*
 * Tests the player statistics and the three quest slots built on them. A statistic is a number
 * under its own key, and its id decides whether a new value is added, kept when higher or simply
 * stored. Starting a quest notes a baseline or target in the slot's JSON record; updateObjective()
 * then compares the statistics with it and moves the slot through open, completed, waiting and
 * closed. A closed slot is refilled from the tutorial list and later from the loop list, steered
 * by a running uid. Tests therefore set statistics before a start to shape the baseline, and after
 * it to make progress.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/JSONObject.h"
#include "foundation/LanguageManager.h"
#include "tests/state/RulesTestSupport.h"

namespace {

// Needs nothing beyond RulesFixture; the separate name keeps these tests apart from those of the
// quests.
class Statistics : public RulesFixture {};

TEST_F(Statistics, ANewPlayerReadsZeroEverywhere) {
    // Mixes plain ids, id 46, which has no table row, and members of families, so a missing key
    // has to read as zero for each kind.
    for (int id : {1, 2, 6, 17, 46, 55, 10107, 30205}) {
        EXPECT_TRUE(stats()->getValueForStat(static_cast<StatTypeNS::StatType>(id))->isEqualToZero()) << id;
    }
    EXPECT_EQ(0, stats()->getLongValueForStat(StatTypeNS::PRESTIGE_COUNT));
}

TEST_F(Statistics, EachIdAppliesItsOwnOperation) {
    stats()->addToValueForStat(5, StatTypeNS::ENEMIES_DEFEATED);
    // Zero and negative amounts are ignored by an adding statistic, so the total stays 5 and can't
    // be lowered this way.
    stats()->addToValueForStat(0, StatTypeNS::ENEMIES_DEFEATED);
    stats()->addToValueForStat(-5, StatTypeNS::ENEMIES_DEFEATED);
    EXPECT_EQ(5, stats()->getLongValueForStat(StatTypeNS::ENEMIES_DEFEATED));

    stats()->setHighestValueForStat(12, StatTypeNS::HIGHEST_DAMAGE);
    stats()->setHighestValueForStat(10, StatTypeNS::HIGHEST_DAMAGE);
    EXPECT_EQ(12, stats()->getLongValueForStat(StatTypeNS::HIGHEST_DAMAGE));
    // Setting the value directly gets round the highest rule and lowers 12 to 9. The 10 refused a
    // moment ago is then accepted.
    setStat(StatTypeNS::HIGHEST_DAMAGE, 9);
    stats()->setHighestValueForStat(10, StatTypeNS::HIGHEST_DAMAGE);
    EXPECT_EQ(10, stats()->getLongValueForStat(StatTypeNS::HIGHEST_DAMAGE));

    stats()->setCurrentValueForStat(12, StatTypeNS::CURRENT_DAMAGE);
    stats()->setCurrentValueForStat(3, StatTypeNS::CURRENT_DAMAGE);
    EXPECT_EQ(3, stats()->getLongValueForStat(StatTypeNS::CURRENT_DAMAGE));

    // A setter of the wrong kind still applies the id's own operation.
    stats()->addToValueForStat(4, StatTypeNS::CURRENT_DAMAGE);
    // The result is 4 and not 3 + 4 = 7, because the id's operation decides and not the method
    // called.
    EXPECT_EQ(4, stats()->getLongValueForStat(StatTypeNS::CURRENT_DAMAGE));
    stats()->onObjectiveCompleted();
    EXPECT_EQ(1, stats()->getLongValueForStat(StatTypeNS::OBJECTIVES_COMPLETED));
}

TEST_F(Statistics, FamiliesKeepTheirOwnKeysAndShareTheirOperation) {
    // Builds the id of one member: family ENEMY_DEFEATED_BY_TYPE with kind 205 gives 30205. Name
    // and operation come from the family, while the value has a key of its own.
    const StatTypeNS::StatType grub = StatTypeNS::member(StatTypeNS::ENEMY_DEFEATED_BY_TYPE, 205);
    EXPECT_EQ(30205, grub);
    EXPECT_EQ("stat_30205", VyrObjectivesManager::getKey(grub));
    EXPECT_EQ(VyrObjectivesManager::OPERATION_ADD, stats()->getOperation(grub));
    EXPECT_EQ("EnemyDefeatedByType", stats()->getStatName(grub));
    stats()->addToValueForStat(2, grub);
    stats()->addToValueForStat(3, grub);
    // Values are kept as text in the store.
    EXPECT_EQ("5", KUserManager::sharedManager()->getStringValueForKey("stat_30205"));
    // The family id is no total of its members and stays at 0.
    EXPECT_EQ(0, stats()->getLongValueForStat(StatTypeNS::ENEMY_DEFEATED_BY_TYPE));
    EXPECT_EQ(VyrObjectivesManager::OPERATION_HIGHEST, stats()->getOperation(StatTypeNS::NESSA_HIGHEST_LEVEL));
    EXPECT_EQ(VyrObjectivesManager::OPERATION_CURRENT, stats()->getOperation(StatTypeNS::PEMO_CURRENT_LEVEL));
}

TEST_F(Statistics, IdsWithoutARowAddAndStartAtZero) {
    const StatTypeNS::StatType unlisted = static_cast<StatTypeNS::StatType>(46);
    // Adding is the default operation, so an id can be counted before it has a row; only its name
    // is empty.
    EXPECT_EQ(VyrObjectivesManager::OPERATION_ADD, stats()->getOperation(unlisted));
    EXPECT_EQ("", stats()->getStatName(unlisted));
    EXPECT_EQ(0, stats()->getLongValueForStat(unlisted));
    stats()->addToValueForStat(2, unlisted);
    EXPECT_EQ(2, stats()->getLongValueForStat(unlisted));
}

TEST_F(Statistics, ATimestampKeepsAllItsDigits) {
    // A value of this size loses its last digits in a float, so it must not pass through one on
    // its way to the store and back.
    stats()->setCurrentValueForStat(kNow, StatTypeNS::LAST_MEGA_BOSS_ICON_SHOWN_TIMESTAMP);
    EXPECT_EQ(kNow, stats()->getLongValueForStat(StatTypeNS::LAST_MEGA_BOSS_ICON_SHOWN_TIMESTAMP));
    // Larger than 2147483647, so a signed 32-bit step would change it.
    const std::int64_t late = 4102444800;  // past the 32-bit range
    stats()->setHighestValueForStat(late, StatTypeNS::PRESTIGE_RUN_TIME_SECONDS_MAX);
    EXPECT_EQ(late, stats()->getLongValueForStat(StatTypeNS::PRESTIGE_RUN_TIME_SECONDS_MAX));
    BigNumber* huge = BigNumber::create("12.5omg");
    // The BigNumber overload has to keep mantissa and suffix through the text form.
    stats()->setHighestValueForStat(huge, StatTypeNS::HIGHEST_CREDITS);
    EXPECT_TRUE(stats()->getValueForStat(StatTypeNS::HIGHEST_CREDITS)->equals(huge));
}

// The quests, slot by slot.
class Quests : public RulesFixture {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        VyrEnemyManager* enemies = VyrEnemyManager::sharedManager();
        // Gives the enemy behind id 102 the display name and type that the "Trash Bag" titles
        // below expect.
        enemies->setNameByInternalName("Trash", "Trash Bag");
        enemies->setTypeByInternalName("Trash", "Normal");
    }
    // Returns the slot's live record: values set through it are what the manager reads next.
    JSONObject* slot(int id) { return stats()->getObjectiveById(id); }
    // Puts a template into a slot as the refill would.
    void start(int id, ObjectiveInfo info) {
        JSONObject* objectives = stats()->getJSON();
        // Removes the old record whole, so that no baseline, hero or crate of the previous quest
        // leaks into the new one. Memory of earlier picks, such as last_gladion_level_reached,
        // sits beside the slots and survives.
        objectives->removeValueForKey("objective_" + std::to_string(id));
        // Uses the record that getObjectiveById() supplies for the slot just emptied. Type and
        // state are filled in before startObjective() adds the baseline and target.
        slot(id)->setIntValueForKey(info.type, "type");
        slot(id)->setIntValueForKey(0, "state");
        stats()->startObjective(id, info);
        // The first update writes the title and may already complete or close the quest. The uid
        // counter is not touched by any of this.
        stats()->updateObjective(id);
    }
};

TEST_F(Quests, ANewPlayerGetsTheFirstThreeTutorialQuests) {
    EXPECT_EQ(ObjectiveTypeNS::UNLOCK_GLADION_BY_NAME, slot(1)->intValueForKey("type"));
    EXPECT_EQ(ObjectiveTypeNS::DEFEAT_ENEMIES, slot(2)->intValueForKey("type"));
    EXPECT_EQ(ObjectiveTypeNS::REACH_GLADION_LEVEL_BY_NAME, slot(3)->intValueForKey("type"));
    for (int id = 1; id <= 3; ++id) {
        // The uid counts quests handed out, while slotId is the place. They agree only because
        // these are the first three.
        EXPECT_EQ(id, stats()->getUID(id));
        EXPECT_EQ(id, slot(id)->intValueForKey("slotId"));
    }
    EXPECT_EQ(3, stats()->getJSON()->intValueForKey("uid"));
    EXPECT_EQ(nullptr, stats()->getObjectiveById(0));
    // Slot 4 does not exist: the state is -1 and the XP an empty text, whereas the name of a
    // missing slot is a single blank.
    EXPECT_EQ(-1, stats()->getState(4));
    EXPECT_EQ("", stats()->getXP(4));
    EXPECT_EQ(" ", stats()->getObjectiveName(0));
}

TEST_F(Quests, TheSequenceMovesOnFromTheTutorialToTheLoop) {
    const std::vector<ObjectiveInfo> tutorial = stats()->getTutorialChoreography();
    ASSERT_EQ(16u, tutorial.size());
    const std::vector<ObjectiveInfo> loop = stats()->getLoopChoreography();
    ASSERT_EQ(25u, loop.size());
    // The uid serves as index of the next quest. After the 16 tutorial rows, 16 is the first loop
    // row and 40 is row 40 - 16 = 24, the last.
    stats()->getJSON()->setIntValueForKey(16, "uid");
    EXPECT_EQ(loop[0], stats()->getChoreographyObjectiveType());
    stats()->getJSON()->setIntValueForKey(40, "uid");
    EXPECT_EQ(loop[24], stats()->getChoreographyObjectiveType());
    // A negative uid lies outside both lists and gets a fixed quest to defeat 50 enemies.
    stats()->getJSON()->setIntValueForKey(-2, "uid");
    EXPECT_EQ((ObjectiveInfo{3, 0, 50, 1500, 0}), stats()->getChoreographyObjectiveType());
    // After a prestige the list is built again without its first row.
    setStat(StatTypeNS::PRESTIGE_COUNT, 1);
    // Drops the list built for prestige count 0. The new one no longer starts with the hero unlock
    // but still has 16 rows.
    stats()->invalidate();
    EXPECT_EQ(ObjectiveTypeNS::DEFEAT_ENEMIES, stats()->getTutorialChoreography().front().type);
    EXPECT_EQ(16u, stats()->getTutorialChoreography().size());
}

TEST_F(Quests, DefeatEnemiesCountsFromItsStart) {
    // The 1200 enemies from before the start become the baseline and must not count for the quest.
    setStat(StatTypeNS::ENEMIES_DEFEATED, 1200);
    start(2, {ObjectiveTypeNS::DEFEAT_ENEMIES, 0, 50, 1500, 0});
    EXPECT_FLOAT_EQ(0.0f, stats()->getProgress(2));
    setStat(StatTypeNS::ENEMIES_DEFEATED, 1230);
    stats()->updateObjective(2);
    EXPECT_EQ("Defeat 50 Enemies (30/50)", slot(2)->stringValueForKey("name"));
    // (1230 - 1200) / 50 = 0.6.
    EXPECT_FLOAT_EQ(0.6f, stats()->getProgress(2));
    EXPECT_EQ(VyrObjectivesManager::STATE_OPEN, stats()->getState(2));
    EXPECT_EQ("Defeat 50 Enemies (30/50)", stats()->getObjectiveName(2));
    setStat(StatTypeNS::ENEMIES_DEFEATED, 1260);
    stats()->updateObjective(2);
    EXPECT_EQ(VyrObjectivesManager::STATE_COMPLETED, stats()->getState(2));
    // This update runs with the state already completed, and the stored name then has no counter.
    stats()->updateObjective(2);
    EXPECT_EQ("Defeat 50 Enemies", slot(2)->stringValueForKey("name"));
    // Progress is not capped at 1: 60 of 50 gives 1.2, so a caller drawing a bar has to limit it.
    EXPECT_FLOAT_EQ(1.2f, stats()->getProgress(2));
}

TEST_F(Quests, UpgradeGladionsCountsLockedHeroesAsOneLevel) {
    setHeroLevel(1, 20);
    setHeroLevel(2, 17);
    // 20 + 17 + three locked heroes at 1.
    start(1, {ObjectiveTypeNS::UPGRADE_GLADIONS, 0, 10, 450, 0});
    // The level field holds the sum at the start. Counting a locked hero as 1 means that unlocking
    // one at level 1 adds no progress.
    EXPECT_EQ(40, slot(1)->longValueForKey("level"));
    setHeroLevel(1, 25);
    setHeroLevel(3, 5);
    stats()->updateObjective(1);
    // 25 + 17 + 5 + 1 + 1 = 49, which is 9 above the baseline of 40. One more level makes 50 and
    // completes the ten.
    EXPECT_EQ(VyrObjectivesManager::STATE_OPEN, stats()->getState(1));
    EXPECT_EQ("Upgrade Gladions 10 times (9/10)", slot(1)->stringValueForKey("name"));
    setHeroLevel(3, 6);
    stats()->updateObjective(1);
    EXPECT_EQ(VyrObjectivesManager::STATE_COMPLETED, stats()->getState(1));
    EXPECT_FLOAT_EQ(1.0f, stats()->getProgress(1));
}

TEST_F(Quests, IncreaseMaxDamageAimsAtAShareOfTheHighestDamage) {
    setStat(StatTypeNS::HIGHEST_DAMAGE, 2000);
    // The third value is a percentage of the highest damage at the start: 150% of 2000 is 3000.
    // The target is fixed then and does not move when the damage grows.
    start(3, {ObjectiveTypeNS::INCREASE_MAX_DAMAGE, 0, 150, 1500, 25});
    EXPECT_NEAR(3000.0, BigNumber::create(slot(3)->stringValueForKey("damage"))->getApproximateValue(), 1e-6);
    // The expected text is built with the same formatter, so the test does not depend on how large
    // numbers are printed.
    EXPECT_EQ("Deal " + BigNumber::create("3000")->toPrettyString() + " Max Damage Per Second",
              slot(3)->stringValueForKey("name"));
    setStat(StatTypeNS::HIGHEST_DAMAGE, 2999);
    stats()->updateObjective(3);
    EXPECT_EQ(VyrObjectivesManager::STATE_OPEN, stats()->getState(3));
    // Reaching the target exactly is enough.
    setStat(StatTypeNS::HIGHEST_DAMAGE, 3000);
    stats()->updateObjective(3);
    EXPECT_EQ(VyrObjectivesManager::STATE_COMPLETED, stats()->getState(3));
}

TEST_F(Quests, ReachLevelPicksAnotherHeroThanLastTime) {
    setHeroLevel(1, 4);
    setHeroLevel(2, 6);
    // Pretends that the last quest of this type asked for hero 1, which rules that hero out while
    // another is unlocked.
    stats()->getJSON()->setIntValueForKey(1, "last_gladion_level_reached");
    start(1, {ObjectiveTypeNS::REACH_GLADION_LEVEL_BY_NAME, 0, 10, 825, 5});
    EXPECT_EQ(2, slot(1)->intValueForKey("gladion"));
    // The target is the hero's level at the start plus the amount, 6 + 10 = 16, stored as text.
    EXPECT_EQ("16", slot(1)->stringValueForKey("level"));
    EXPECT_EQ(2, stats()->getJSON()->intValueForKey("last_gladion_level_reached"));
    EXPECT_EQ("Brant Reach Lvl 16 (6/16)", slot(1)->stringValueForKey("name"));
    // With only hero 1 unlocked it is asked for again.
    setHeroLevel(2, 0);
    stats()->getJSON()->setIntValueForKey(1, "last_gladion_level_reached");
    start(1, {ObjectiveTypeNS::REACH_GLADION_LEVEL_BY_NAME, 0, 10, 825, 5});
    EXPECT_EQ(1, slot(1)->intValueForKey("gladion"));
    EXPECT_EQ(VyrObjectivesManager::STATE_OPEN, stats()->getState(1));
}

TEST_F(Quests, UsePowerByNameClosesWithoutAnUnlockedPower) {
    start(2, {ObjectiveTypeNS::USE_POWER_BY_NAME, 0, 3, 500, 0});
    // Without a power to ask for, the quest could not be finished. It closes at once, which leaves
    // the slot free for a refill.
    EXPECT_EQ(VyrObjectivesManager::STATE_CLOSED, stats()->getState(2));
    EXPECT_EQ(0, slot(2)->intValueForKey("power"));
}

TEST_F(Quests, UnlockGladionCompletesWhenTheHeroArrives) {
    start(3, {ObjectiveTypeNS::UNLOCK_GLADION_BY_NAME, 3, 0, 1000, 0});
    EXPECT_EQ("Unlock Nessa", slot(3)->stringValueForKey("name"));
    // Remembers the hero after this one as the next to ask for, 3 + 1 = 4.
    EXPECT_EQ(4, stats()->getJSON()->intValueForKey("unlock_gladion"));
    EXPECT_EQ(VyrObjectivesManager::STATE_OPEN, stats()->getState(3));
    EXPECT_FLOAT_EQ(0.0f, stats()->getProgress(3));
    setHeroLevel(3, 1);
    stats()->updateObjective(3);
    EXPECT_EQ(VyrObjectivesManager::STATE_COMPLETED, stats()->getState(3));
    // An unlock has no partial count, so progress stays at 0 even when completed; the state is
    // what tells.
    EXPECT_FLOAT_EQ(0.0f, stats()->getProgress(3));
    // There are only five heroes, so a quest for number 6 closes instead of waiting for ever.
    start(3, {ObjectiveTypeNS::UNLOCK_GLADION_BY_NAME, 6, 0, 1000, 0});
    EXPECT_EQ(VyrObjectivesManager::STATE_CLOSED, stats()->getState(3));
}

TEST_F(Quests, PerKindQuestsCountTheirOwnFamilyMember) {
    start(1, {ObjectiveTypeNS::DEFEAT_ENEMY_BY_TYPE, 102, 20, 500, 0});
    stats()->addToValueForStat(5, StatTypeNS::member(StatTypeNS::ENEMY_DEFEATED_BY_TYPE, 102));
    // Progress made with another enemy kind must not count: the title shows 5, not 14.
    stats()->addToValueForStat(9, StatTypeNS::member(StatTypeNS::ENEMY_DEFEATED_BY_TYPE, 101));
    stats()->updateObjective(1);
    EXPECT_EQ("Defeat 20 Trash Bag Enemies (5/20)", slot(1)->stringValueForKey("name"));
    // A crate type of 0 lets the manager choose one of the three, and an amount of 0 asks for one
    // crate.
    start(2, {ObjectiveTypeNS::COLLECT_CRATE_BY_TYPE, 0, 0, 450, 0});
    // The choice can vary, so the test reads it back and counts the crate that was picked.
    const int crate = slot(2)->intValueForKey("crate");
    EXPECT_TRUE(crate >= 1 && crate <= 3) << crate;
    stats()->addToValueForStat(1, StatTypeNS::member(StatTypeNS::CRATE_COLLECTED_BY_TYPE, crate));
    stats()->updateObjective(2);
    EXPECT_EQ(VyrObjectivesManager::STATE_COMPLETED, stats()->getState(2));
    // The next quest of the type asks for another crate.
    start(2, {ObjectiveTypeNS::COLLECT_CRATE_BY_TYPE, 0, 2, 450, 0});
    EXPECT_NE(crate, slot(2)->intValueForKey("crate"));
}

TEST_F(Quests, ACollectedQuestRestsSixHoursAndMakesWayForTheNext) {
    start(2, {ObjectiveTypeNS::CLEAR_AREAS, 0, 3, 1500, 0});
    stats()->addToValueForStat(3, StatTypeNS::AREAS_COMPLETED);
    // No update was called after the count changed, yet the reward is already available.
    EXPECT_TRUE(stats()->getCanCollectReward(2));
    EXPECT_EQ(6, stats()->getSkipCost(2));
    const std::int64_t xp = user()->getCurrentXP();
    stats()->doCollect(2);
    // Once the XP total reaches 1000, that amount is taken off: starting from 0, the reward of
    // 1500 leaves 500.
    EXPECT_EQ(xp + 1500 - (xp + 1500 >= 1000 ? 1000 : 0), user()->getCurrentXP());
    EXPECT_EQ(VyrObjectivesManager::STATE_WAITING, stats()->getState(2));
    EXPECT_FLOAT_EQ(0.0f, stats()->getProgress(2));
    // The time field holds the moment the rest ends, not its length.
    const std::int64_t wait = slot(2)->longValueForKey("time") - kNow;
    // Six hours are 6 * 3600 = 21600 seconds; debug builds wait only 5.
    EXPECT_EQ(DebugManager::DEBUG_ENABLED ? 5 : 21600, wait);
    stats()->updateObjective(2);
    // While waiting, the slot shows the remaining time in place of a title.
    EXPECT_EQ(NumberUtil::formatTimeScoreHoursMinutesSeconds(static_cast<int>(wait)), stats()->getObjectiveName(2));
    // The rest is over at the exact second, not one later.
    NumberUtil::setFixedTime(kNow + wait);
    stats()->updateObjective(2);
    EXPECT_EQ(VyrObjectivesManager::STATE_CLOSED, stats()->getState(2));
    // The expired slot only closes; the refill is a separate step. The new quest has uid 4 because
    // the first three slots used 1 to 3.
    stats()->updateImmediately();
    EXPECT_EQ(VyrObjectivesManager::STATE_OPEN, stats()->getState(2));
    EXPECT_EQ(4, stats()->getUID(2));
}

TEST_F(Quests, SkippingIsPaidAndOnlyForOpenQuests) {
    start(1, {ObjectiveTypeNS::DEFEAT_BOSSES, 0, 3, 3250, 100});
    // A fifth value other than 0 is the skip price itself. With 0 the price is derived: 2 for this
    // 400 XP quest, 6 for the 1500 XP one above.
    EXPECT_EQ(100, stats()->getSkipCost(1));
    start(1, {ObjectiveTypeNS::DEFEAT_BOSSES, 0, 3, 400, 0});
    EXPECT_EQ(2, stats()->getSkipCost(1));
    const std::int64_t diamonds = user()->getTotalDiamonds();
    // Empties the purse whatever the starting balance was, so the first purchase must fail and
    // leave the quest open.
    user()->removeFromTotalDiamonds(diamonds, "");
    stats()->doBuy(1, false);
    EXPECT_EQ(VyrObjectivesManager::STATE_OPEN, stats()->getState(1));
    user()->addToTotalDiamonds(5, "");
    stats()->doBuy(1, false);
    EXPECT_EQ(VyrObjectivesManager::STATE_COMPLETED, stats()->getState(1));
    // 5 - 2 = 3 diamonds remain. The second call finds a completed quest and must not charge
    // again.
    EXPECT_EQ(3, user()->getTotalDiamonds());
    stats()->doBuy(1, false);
    EXPECT_EQ(3, user()->getTotalDiamonds());
}

TEST_F(Quests, TypeTablesNameEveryType) {
    EXPECT_EQ("UnlockCrateByType", stats()->getTypeName(15));
    EXPECT_EQ("Unknown", stats()->getTypeName(0));
    // Types run from 1 to 15, so 0 and 16 test both edges of the table.
    EXPECT_EQ("Unknown", stats()->getTypeName(16));
    EXPECT_EQ("Waiting", stats()->getStateName(3));
    EXPECT_EQ("questNames.0005", stats()->getQuestNameInfo(ObjectiveTypeNS::REACH_GLADION_LEVEL_BY_NAME).key);
    // The placeholders are filled per type: here [x] becomes the hero's name and [y] the level to
    // reach.
    EXPECT_EQ("[x] Reach Lvl [y]", stats()->getQuestNameInfo(ObjectiveTypeNS::REACH_GLADION_LEVEL_BY_NAME).englishDefault);
    EXPECT_EQ("Unknown", stats()->getQuestNameInfo(static_cast<ObjectiveTypeNS::ObjectiveType>(20)).key);
    EXPECT_EQ("defeatEnemyByType", stats()->getTrackingNameForType(13));
    EXPECT_EQ("", stats()->getTrackingNameForType(0));
    // A type with a name but no handlers could be handed out and never progress, so each of the 15
    // is checked.
    for (int type = 1; type <= 15; ++type) EXPECT_TRUE(stats()->hasHandlers(type)) << type;
    EXPECT_FALSE(stats()->hasHandlers(0));
}

// ----- Quest titles -----

TEST_F(Quests, TitlesFillTheirPlaceholdersAndShowProgressWhileOpen) {
    LanguageManager* language = LanguageManager::sharedManager();
    // Names are looked up the way the titles do it, so the expected texts hold for whatever the
    // language tables contain.
    const std::string tavo = language->getText(heroes()->getName(GladionNS::TAVO).key,
                                               heroes()->getName(GladionNS::TAVO).englishDefault);
    const LocalisationInfo wooden = VyrCrateManager::sharedManager()->getNameByType(CrateTypeNS::WOODEN);
    const std::string crate = language->getText(wooden.key, wooden.englishDefault);
    setHeroLevel(1, 3);
    // Counts from before the start: a title that ignored its baseline would show 1200/50 or 4/3
    // instead of zero.
    setStat(StatTypeNS::ENEMIES_DEFEATED, 1200);
    setStat(StatTypeNS::AREAS_COMPLETED, 4);
    struct Case {
        ObjectiveInfo info;
        std::string title;
    };
    // The level title is the exception to starting at zero: it shows the hero's real level, 3 of 3
    // + 10 = 13. The unlock title has no counter.
    const Case cases[] = {
        {{ObjectiveTypeNS::DEFEAT_ENEMIES, 0, 50, 1500, 0}, "Defeat 50 Enemies (0/50)"},
        {{ObjectiveTypeNS::CLEAR_AREAS, 0, 3, 300, 0}, "Clear 3 Areas (0/3)"},
        {{ObjectiveTypeNS::REACH_GLADION_LEVEL_BY_NAME, 1, 10, 975, 10}, tavo + " Reach Lvl 13 (3/13)"},
        {{ObjectiveTypeNS::COLLECT_CRATE_BY_TYPE, 1, 0, 450, 0}, "Collect 1 " + crate + " (0/1)"},
        {{ObjectiveTypeNS::UNLOCK_CRATE_BY_TYPE, 1, 2, 400, 0}, "Unlock 2 " + crate + " (0/2)"},
        {{ObjectiveTypeNS::DEFEAT_ENEMY_BY_TYPE, 102, 20, 500, 0}, "Defeat 20 Trash Bag Enemies (0/20)"},
        {{ObjectiveTypeNS::UNLOCK_GLADION_BY_NAME, 1, 0, 1000, 0}, "Unlock " + tavo},
    };
    for (const Case& c : cases) {
        // Each case reuses slot 1, which works because start() discards the previous record.
        start(1, c.info);
        EXPECT_EQ(stats()->getObjectiveName(1), c.title) << c.info.type;
    }
    start(2, {ObjectiveTypeNS::DEFEAT_ENEMIES, 0, 50, 1500, 0});
    setStat(StatTypeNS::ENEMIES_DEFEATED, 1212);
    stats()->updateObjective(2);
    // 1212 - 1200 = 12 since the start.
    EXPECT_EQ(stats()->getObjectiveName(2), "Defeat 50 Enemies (12/50)");
    // A completed quest shows its title alone.
    setStat(StatTypeNS::ENEMIES_DEFEATED, 1300);
    stats()->updateObjective(2);
    EXPECT_EQ(stats()->getState(2), VyrObjectivesManager::STATE_COMPLETED);
    EXPECT_EQ(stats()->getObjectiveName(2), "Defeat 50 Enemies");
}

TEST_F(Quests, ATypeWithoutATitleShowsABlank) {
    start(1, {ObjectiveTypeNS::CLEAR_AREAS, 0, 3, 300, 0});
    // Changes the type in the stored record itself, as if the saved data held a type that the
    // tables do not know.
    slot(1)->setIntValueForKey(42, "type");
    // The result is a single blank, not an empty text and not the "Unknown" of the name table.
    EXPECT_EQ(" ", stats()->getObjectiveName(1));
    slot(1)->setIntValueForKey(0, "type");
    EXPECT_EQ(" ", stats()->getObjectiveName(1));
}

}  // namespace
