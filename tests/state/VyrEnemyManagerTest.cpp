/*
 * Checks the enemy manager's catalogue, stage sequences, location tables and boss rotation, and
 * then the stage kept by the game manager. Counting fakes stand in for the actors, so a test can
 * tell from the number alive who still holds a reference. A sequence depends on the stage and
 * current location, or on a stored list of kinds, so these are set before it is generated. The
 * factories and links are installed on the manager's class, which is why the fixture or the test
 * takes them out again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {

// Stands in for an enemy class: the manager only keeps, counts and hands out its actors.
class FakeEnemy : public engine::Object {
public:
    // The counter moves only here and in the destructor and is not set back between tests, so the
    // exact counts expected below need the actors of earlier tests to be gone.
    explicit FakeEnemy(int kind) : kind(kind) { ++alive; }
    ~FakeEnemy() override { --alive; }
    int kind;
    static int alive;
};
int FakeEnemy::alive = 0;

// The new object's only reference goes to the autorelease pool, so a fake that nobody retains dies
// at the next drain. The same pointer is returned twice, once as the handle and once as the object
// whose references can be counted. The cast does not make it a real AbstractEnemy, so nothing may
// be called through the handle.
VyrEnemyManager::Built buildFake(int kind) {
    auto* enemy = new FakeEnemy(kind);
    enemy->autorelease();
    // An opaque handle: the manager never looks inside an actor.
    return {reinterpret_cast<AbstractEnemy*>(enemy), enemy};
}

class Enemies : public PlayerStateFixture {
protected:
    void SetUp() override {
        PlayerStateFixture::SetUp();
        // Registers a class for each kind before every test, so a test may remove single factories
        // without putting them back.
        for (int kind : VyrEnemyManagerTestKinds()) VyrEnemyManager::registerEnemyFactory(kind, &buildFake);
    }
    void TearDown() override {
        // A null factory means that the kind has no class, which the tests below also use on
        // purpose for 103 and 304.
        for (int kind : VyrEnemyManagerTestKinds()) VyrEnemyManager::registerEnemyFactory(kind, nullptr);
        PlayerStateFixture::TearDown();
    }
    // The three ranges include both ends and give 8, 5 and 24 kinds, 37 in all. A kind outside
    // them gets no fake and so can't be built here through this fixture.
    static std::vector<int> VyrEnemyManagerTestKinds() {
        std::vector<int> kinds;
        for (int kind = 101; kind <= 108; ++kind) kinds.push_back(kind);
        for (int kind = 201; kind <= 205; ++kind) kinds.push_back(kind);
        for (int kind = 301; kind <= 324; ++kind) kinds.push_back(kind);
        return kinds;
    }
    VyrEnemyManager* enemies() { return VyrEnemyManager::sharedManager(); }
    void setPrestigeCount(double count) { setStat(StatTypeNS::PRESTIGE_COUNT, count); }
};

TEST_F(Enemies, TheCatalogueNamesAndRanksEveryKind) {
    EXPECT_TRUE(enemies()->isBalancingReviewed());
    EXPECT_EQ(enemies()->getEnemyByInternalName("Can"), 101);
    // Names are matched with their case, and a name that is not found gives kind 0.
    EXPECT_EQ(enemies()->getEnemyByInternalName("can"), 0);
    EXPECT_EQ(enemies()->getInternalNameByEnemy(324), "ToxicSlime");
    // The two fallbacks differ: the internal name is lower case "unknown", the display key is
    // "Unknown".
    EXPECT_EQ(enemies()->getInternalNameByEnemy(999), "unknown");
    EXPECT_EQ(enemies()->getNameForEnemy(101).key, "enemyNames.0101");
    EXPECT_EQ(enemies()->getNameForEnemy(999).key, "Unknown");
    for (int boss : {301, 302, 303, 304, 307, 308, 309, 310, 312, 313, 316}) {
        EXPECT_EQ(enemies()->getTypeForEnemy(boss), EnemyTypeNS::BOSS) << boss;
    }
    for (int mini : {104, 201, 202, 321, 322, 324}) EXPECT_TRUE(enemies()->isMiniBossForEnemy(mini)) << mini;
    EXPECT_EQ(enemies()->getTypeForEnemy(101), EnemyTypeNS::NORMAL);
    EXPECT_EQ(enemies()->getTypeForEnemy(999), 0);
}

TEST_F(Enemies, ARowWithoutARankNamesTheKindButLeavesItUnranked) {
    // "Trash" is the internal name of kind 102, and its row stops after the display name. The
    // version rows, the unknown "Nobody" and the closing check row surround it to show that they
    // don't disturb the parsing.
    enemies()->parseEnemyBalancing(",_version,1\nTrash,Rubbish\n_version,9,9\nNobody,X,Boss\nchecked_by_tech,TRUE\n");
    EXPECT_EQ(enemies()->getNameForEnemy(102).englishDefault, "Rubbish");
    // An unranked kind reads as 0, the same answer as for a kind the catalogue doesn't have.
    EXPECT_EQ(enemies()->getTypeForEnemy(102), 0);
}

TEST_F(Enemies, TheStageListEndsWithTheLocationsBossOrMiniBoss) {
    struct Case {
        std::int64_t stage;
        int location;
        std::set<int> junk;
        int last;
        std::size_t count;
    };
    // From the stage before the final villain's (10 without a prestige) every boss is the mega boss.
    const Case cases[] = {{5, 1, {107, 102, 105}, 304, 8}, {7, 3, {106, 107, 103}, 321, 8},
                          {46, 7, {101, 107, 102, 106}, 104, 15}, {60, 7, {101, 107, 102, 106}, 301, 15}};
    // Stages 5 and 60 end with a boss, stages 7 and 46 with the location's mini boss. Location 7
    // has 302 as its own boss, yet stage 60 expects 301, because that stage lies past the mega
    // boss's first one and 301 is the boss for no prestige.
    for (const Case& c : cases) {
        setStage(c.stage);
        user()->setCurrentLocation(c.location);
        enemies()->generateChoreographedEnemySequence();
        const std::vector<int> kinds = enemies()->getChoreographedEnemyKinds();
        ASSERT_EQ(kinds.size(), c.count) << c.stage;
        EXPECT_EQ(kinds.back(), c.last) << c.stage;
        // The loop stops before the last entry, which is the boss or mini boss. The others only
        // have to belong to the location's junk; their order and mix are left open.
        for (std::size_t i = 0; i + 1 < kinds.size(); ++i) EXPECT_EQ(c.junk.count(kinds[i]), 1u) << c.stage;
        EXPECT_EQ(VyrGameManager::sharedManager()->getPositionInStage(), 0);
    }
}

TEST_F(Enemies, TheMegaBossStageBringsTheRotationsBoss) {
    setPrestigeCount(2);
    // Two prestiges put the final villain at stage 21, so stage 20 is the first to bring the mega
    // boss and stage 15 still has location 1's own boss, 304.
    EXPECT_EQ(VyrBalancingManager::getMurkhulStage(), 21);
    user()->setCurrentLocation(1);
    setStage(20);
    EXPECT_EQ(enemies()->getBoss(), 319);
    setStage(15);
    EXPECT_EQ(enemies()->getBoss(), 304);
    // Ranking 319 as a mini boss separates rank from role: at stage 20 it counts as a boss only
    // through being the mega boss. At stage 25 that no longer holds, although getBoss still names
    // it.
    enemies()->setTypeByInternalName("OozmundSprayFace", "MiniBoss");
    setStage(20);
    EXPECT_TRUE(enemies()->isMegaBossForEnemy(319));
    EXPECT_TRUE(enemies()->isBossForEnemy(319));
    setStage(25);
    EXPECT_FALSE(enemies()->isBossForEnemy(319));
    EXPECT_EQ(enemies()->getBoss(), 319);
    // The rotation repeats: 27 prestiges give the same boss as the 2 set above. A negative count
    // still gets a boss instead of 0.
    EXPECT_EQ(enemies()->getBossForPrestige(27), 319);
    EXPECT_EQ(enemies()->getBossForPrestige(0), 301);
    EXPECT_EQ(enemies()->getBossForPrestige(-1), 318);
}

TEST_F(Enemies, AStoredSequenceIsRebuiltSkippingKindsWithoutAClass) {
    VyrEnemyManager::registerEnemyFactory(103, nullptr);
    // A stored sequence is used in place of one made from stage and location. Its order is kept,
    // and the four kinds shrink to three actors.
    user()->setSequence({101, 103, 305, 108});
    enemies()->generateChoreographedEnemySequence();
    // 305 resumes as junk 102; 103 has no class.
    EXPECT_EQ(enemies()->getChoreographedEnemyKinds(), (std::vector<int>{101, 102, 108}));
}

TEST_F(Enemies, TheListHandsOutItsFrontActorAndReleasesTheRestOnReset) {
    setStage(2);
    user()->setCurrentLocation(2);
    enemies()->generateChoreographedEnemySequence();
    // Draining drops the pool's references, so the seven fakes alive afterwards are held by the
    // list itself.
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(FakeEnemy::alive, 7);
    AbstractEnemy* front = enemies()->removeEnemyFromChoreographedEnemySequence();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(enemies()->getChoreographedEnemyCount(), 6u);
    // Taking an actor also moves the position in the stage, which generating had set to 0.
    EXPECT_EQ(VyrGameManager::sharedManager()->getPositionInStage(), 1);
    // Handed over for the frame: still alive until the pool drains.
    EXPECT_EQ(FakeEnemy::alive, 7);
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(FakeEnemy::alive, 6);
    // The six actors still listed die at once without another drain, so the list held their last
    // references.
    enemies()->reset();
    EXPECT_EQ(FakeEnemy::alive, 0);
    EXPECT_EQ(enemies()->removeEnemyFromChoreographedEnemySequence(), nullptr);
}

TEST_F(Enemies, KindsWithoutAClassBuildNothing) {
    VyrEnemyManager::registerEnemyFactory(304, nullptr);
    EXPECT_EQ(enemies()->createByType(304), nullptr);
    // Three ways lead to null: a factory that was removed, kind 0, and a location without any junk
    // to choose from.
    EXPECT_EQ(enemies()->createByType(0), nullptr);
    EXPECT_NE(enemies()->createByType(101), nullptr);
    EXPECT_EQ(enemies()->createRandomEnemyForLocation(42), nullptr);
}

TEST_F(Enemies, TheLocationTablesAnswerTheirNeutralValuesOutsideThem) {
    struct Case {
        int location;
        int miniBoss;
        int boss;
        std::size_t junk;
    };
    // Locations 1 to 13 have entries. Outside them the mini boss falls back to 201, while the boss
    // is 0 and the junk list is empty, so callers must be ready for both.
    const Case cases[] = {{1, 104, 304, 3}, {2, 324, 303, 3}, {3, 321, 307, 3}, {4, 201, 301, 3},
                          {5, 202, 310, 3}, {6, 104, 302, 3}, {7, 104, 302, 4}, {8, 322, 309, 3},
                          {9, 201, 312, 3}, {10, 104, 302, 3}, {11, 201, 308, 6}, {12, 201, 316, 6},
                          {13, 201, 313, 6}, {0, 201, 0, 0},   {99, 201, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(VyrEnemyManager::getMiniBossTypeForLocation(c.location), c.miniBoss) << c.location;
        EXPECT_EQ(VyrEnemyManager::getBossForLocation(c.location), c.boss) << c.location;
        EXPECT_EQ(VyrEnemyManager::getEnemyInfosByLocation(c.location).size(), c.junk) << c.location;
    }
    // All three junk kinds of location 4 weigh the same, so none is favoured over the others.
    for (const EnemyInfo& info : VyrEnemyManager::getEnemyInfosByLocation(4)) EXPECT_EQ(info.weight, 4);
}

TEST_F(Enemies, EveryBossHasAVillainAndALair) {
    struct Case {
        int kind;
        int parent;
        int lair;
    };
    // Some villains are their own parent, such as 304, while 316 and 323 both lead to 306. The
    // lairs are locations 11 to 13, and even the normal kind 101 gets a parent and a lair.
    const Case cases[] = {{201, 301, 12}, {202, 305, 13}, {302, 302, 11}, {303, 303, 12}, {304, 304, 11},
                          {306, 306, 13}, {316, 306, 12}, {319, 305, 12}, {323, 306, 11}, {101, 301, 13}};
    for (const Case& c : cases) {
        EXPECT_EQ(VyrEnemyManager::getParent(c.kind), c.parent) << c.kind;
        EXPECT_EQ(VyrEnemyManager::getLairForEnemy(c.kind), c.lair) << c.kind;
    }
}

TEST_F(Enemies, QuestsMayNameTheJunkOfTheBattlesLocationOnly) {
    EXPECT_TRUE(enemies()->getObjectivesEnemyTypes().empty());
    VyrEnemyManager::Links links;
    // Without this link no battle location is known and the list is empty. Location 7 then gives
    // its four junk kinds, in the order of its table.
    links.battleLocation = [] { return 7; };
    VyrEnemyManager::setLinks(links);
    EXPECT_EQ(enemies()->getObjectivesEnemyTypes(), (std::vector<int>{101, 107, 102, 106}));
    // Empty links take the lambda out again, so that later tests don't see a battle at location 7.
    VyrEnemyManager::setLinks({});
}

// ----- The current stage -----

class CurrentStage : public PlayerStateFixture {};

TEST_F(CurrentStage, TheNextStageCountsAnAreaAndRaisesTheHighest) {
    setStage(9);
    // Only the increment counts an area as completed; the plain setStage calls before and after
    // leave that count at 1. Going back to stage 4 doesn't lower the highest area either.
    VyrGameManager::sharedManager()->incrementStage();
    EXPECT_EQ(VyrGameManager::sharedManager()->getStage(), 10);
    EXPECT_GE(stats()->getLongValueForStat(StatTypeNS::HIGHEST_AREA), 10);
    EXPECT_EQ(stats()->getLongValueForStat(StatTypeNS::AREAS_COMPLETED), 1);
    setStage(4);
    EXPECT_EQ(VyrGameManager::sharedManager()->getStage(), 4);
    EXPECT_EQ(stats()->getLongValueForStat(StatTypeNS::HIGHEST_AREA), 10);
}

TEST_F(CurrentStage, AResetKeepsTheLastStage) {
    setStage(33);
    // The stage returns to 1, not 0, and the stage left behind stays readable.
    VyrGameManager::sharedManager()->reset();
    EXPECT_EQ(VyrGameManager::sharedManager()->getStage(), 1);
    EXPECT_EQ(VyrGameManager::sharedManager()->getLastStage(), 33);
}

TEST_F(CurrentStage, TheSavedStageIsReadAtFirstUse) {
    // The save holds the stage as text. It must be written before the restart, since the managers
    // read it when they are next used.
    writeSave(R"({"stage":"12","last_save_timestamp":"1699999999"})");
    restart();
    EXPECT_EQ(VyrGameManager::sharedManager()->getStage(), 12);
    // A null stage is ignored and 12 stays in place.
    VyrGameManager::sharedManager()->setStage(nullptr);
    EXPECT_EQ(VyrGameManager::sharedManager()->getStage(), 12);
}

TEST_F(CurrentStage, RaisingAHeroGrowsItsDamageAndLevel) {
    setHeroLevel(2, 1);
    // The index 2 and GladionNS::BRANT address the same hero, so its level and its damage can be
    // read through either.
    VyrGameManager::sharedManager()->incrementGladion(2);
    EXPECT_EQ(heroes()->getLevelForGladion(GladionNS::BRANT), 2);
    EXPECT_DOUBLE_EQ(user()->getBaseDPSForGladion(2)->getApproximateValue(), 150.0);
    EXPECT_TRUE(VyrGameManager::sharedManager()->calculateCreditsForPrestiging()->isEqualToBigNumber(BigNumber::create()));
    // The 24 hour figure is 1 even here, where the prestige credits still equal a default
    // BigNumber.
    EXPECT_DOUBLE_EQ(VyrGameManager::sharedManager()->calculateCreditsFor24Hours()->getApproximateValue(), 1.0);
    EXPECT_TRUE(VyrGameManager::sharedManager()->getRemainingHealthForEnemy()->isEqualToBigNumber(BigNumber::create()));
}

}  // namespace
