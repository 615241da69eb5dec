/*
 * Exercises the island items' catalogue parser, their owned and soft counts and the bonus ratios
 * built from them. The fixture parses a small in-memory catalogue into a fresh manager, while the
 * counts live in the KUserManager store under keys the manager hands out. Tests either write that
 * store directly or go through the manager's increment and decrement calls, and the difference
 * matters because the ratios are cached. The last test swaps the small catalogue for the one
 * packaged with the game.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FileUtil.h"
#include "foundation/NumberUtil.h"
#include "state/KUserManager.h"
#include "state/VyrIslandManager.h"
#include "tests/state/RulesTestSupport.h"

namespace {

// Two small items: earth 0.1 and fire 0.05 on three copies; wind and water 0.1 on two.
const char* const kCatalogue =
    ",_version,1\n"
    "+7\n"
    "name,Old Oak\n"
    "deadName,Stump\n"
    "description,A bright, shiny thing\n"
    "element,0.1,0.05,,,\n"
    "quantityForReference,3\n"
    "cost,25\n"
    "+9\r\n"
    "name,Twin Well\r\n"
    "deadName,Dry Hole\r\n"
    "description,\"Say \"\"hi\"\"\"\r\n"
    "element,,,0.1,0.1,\r\n"
    "quantityForReference,2\r\n"
    "cost,10\r\n"
    "+12\n"
    "name,Bare Rock\n"
    "deadName,Rock\n"
    "description,\"A \"\"\"\"B\"\n"
    "element,0,0,0,0,0\n"
    "quantityForReference,1\n"
    "cost,5\n"
    "checked_by_tech,TRUE\n";

// Gives each test a newly built manager holding items 7, 9 and 12, on top of the player state that
// RulesFixture prepares.
class VyrIslandManagerTest : public RulesFixture {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        // The manager is a singleton, so an instance left from an earlier test would still hold
        // that test's items and cached ratios.
        VyrIslandManager::destroyForTesting();
        island = VyrIslandManager::sharedManager();
        island->parseCatalogue(kCatalogue);
        // Drops whatever was aggregated before the parse, so the first ratio a test reads is
        // computed from this catalogue.
        island->invalidate();
    }
    void TearDown() override {
        // Goes before the base teardown, in reverse order of SetUp.
        VyrIslandManager::destroyForTesting();
        RulesFixture::TearDown();
    }
    // Writes the count straight into the store, value first and key second. The manager is not
    // told, so a ratio it has already cached stays as it was until invalidate() or a change made
    // through the manager.
    void own(int id, int count) { KUserManager::sharedManager()->setIntValueForKey(count, VyrIslandManager::ownedKey(id)); }
    int stored(const std::string& key) { return KUserManager::sharedManager()->getIntValueForKey(key); }
    VyrIslandManager* island = nullptr;
};

// The three records cover different text forms. Item 7 has an unquoted comma, which splits the
// description; the pieces are joined again without it. Item 9 uses CRLF line ends, and its names
// must come out without the carriage return. Item 12 holds a run of four quotes that reads back as
// one.
TEST_F(VyrIslandManagerTest, readsRecordsWithTheirQuotedAndSplitDescriptions) {
    // The flag comes from the checked_by_tech line after the last record.
    EXPECT_TRUE(island->isCatalogueChecked());
    EXPECT_EQ(island->getAllItemIds(), (std::vector<int>{7, 9, 12}));
    EXPECT_EQ(island->getDescriptionById(7), "A bright shiny thing");
    EXPECT_EQ(island->getDescriptionById(9), "Say \"hi\"");
    EXPECT_EQ(island->getDescriptionById(12), "A \"B");
    EXPECT_EQ(island->getDeadNameById(9), "Dry Hole");
    EXPECT_EQ(island->getUntranslatedNameById(9), "Twin Well");
    EXPECT_EQ(island->getNameById(7), "Old Oak");
    // Zeros that are written out still list their elements, so an item can list five and yet have
    // no strongest one.
    EXPECT_EQ(island->getElementsById(12), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(VyrIslandManagerTest, unknownIdsAnswerTheirDefaults) {
    EXPECT_EQ(island->getItemInfoById(3), nullptr);
    EXPECT_EQ(island->getNameById(3), "unknown");
    EXPECT_EQ(island->getDescriptionById(3), "unknown");
    // The cost default is 25, not 0. Item 7 happens to cost the same, but id 3 has no record to
    // take it from.
    EXPECT_EQ(island->getCostById(3), 25);
    EXPECT_EQ(island->getQuantityById(3), 0);
    EXPECT_EQ(island->getElementById(3), -1);
    EXPECT_FLOAT_EQ(island->getElementValueById(3), 0.0f);
    EXPECT_TRUE(island->getElementValuesById(3).empty());
}

TEST_F(VyrIslandManagerTest, strongestElementAndHeroCount) {
    EXPECT_EQ(island->getElementById(7), 1);
    EXPECT_FLOAT_EQ(island->getElementValueById(7), 0.1f);
    EXPECT_EQ(island->getElementById(9), 3);  // wind before water at equal values
    EXPECT_EQ(island->getGladionCountById(9), 2);
    // A value of 0 does not count as a bonus: with five zeros there is no strongest element and no
    // hero is helped.
    EXPECT_EQ(island->getElementById(12), -1);
    EXPECT_EQ(island->getGladionCountById(12), 0);
}

TEST_F(VyrIslandManagerTest, bonusCountsOwnedCopiesUpToTheMapsQuantity) {
    own(7, 5);
    island->invalidate();
    EXPECT_NEAR(island->getBonusByElement(1), 0.3f, 1e-6);
    EXPECT_NEAR(island->getBonusByElement(2), 0.15f, 1e-6);
    EXPECT_NEAR(island->getFinalRatioByGladion(1), 1.3f, 1e-6);
    EXPECT_NEAR(island->getFinalRatioByGladion(2), 1.15f, 1e-6);
    EXPECT_FLOAT_EQ(island->getFinalRatioByGladion(3), 1.0f);
    EXPECT_EQ(island->getItemsTotalBonus(), 45);
    // The owned count is not capped the way the bonus is.
    EXPECT_EQ(island->getItemsOwnedCount(), 5);
    // Hero 0 does not exist and gets 0, not the neutral 1 of a hero without a bonus.
    EXPECT_FLOAT_EQ(island->getFinalRatioByGladion(0), 0.0f);
}

TEST_F(VyrIslandManagerTest, ratiosStayCachedUntilAnItemChanges) {
    // This read fills the cache that the next lines rely on.
    EXPECT_FLOAT_EQ(island->getFinalRatioByGladion(3), 1.0f);
    own(9, 1);  // behind the manager's back: the cache still answers
    EXPECT_FLOAT_EQ(island->getFinalRatioByGladion(3), 1.0f);
    // Adds to the stored count of 1 and refreshes the ratios, so the copy written directly counts
    // now too: 1 + 2 * 0.1 = 1.2.
    island->incrementItemById(9);
    EXPECT_EQ(island->getOwnedById(9), 2);
    EXPECT_NEAR(island->getFinalRatioByGladion(3), 1.2f, 1e-6);
    EXPECT_NEAR(island->getFinalRatioByGladion(4), 1.2f, 1e-6);
}

TEST_F(VyrIslandManagerTest, decrementsNeverGoBelowZeroAndLeaveCropsAlone) {
    island->decrementItemById(7);
    // A decrement at zero must not write at all; the key stays absent.
    EXPECT_FALSE(KUserManager::sharedManager()->contains(VyrIslandManager::ownedKey(7)));
    own(7, 1);
    KUserManager::sharedManager()->setIntValueForKey(3, VyrIslandManager::softCountKey(7));
    island->decrementItemById(7);
    // The stored soft count may exceed the owned count after a decrement. The getter limits it to
    // the copies owned, here 0, and leaves the stored 3 in place.
    EXPECT_EQ(stored(VyrIslandManager::softCountKey(7)), 3);
    EXPECT_EQ(island->getSoftCountById(7), 0);
}

TEST_F(VyrIslandManagerTest, softCountsFollowTheOwnedCount) {
    own(7, 1);
    KUserManager::sharedManager()->setIntValueForKey(3, VyrIslandManager::softCountKey(7));
    // The stored 3 is first cut to the one owned copy and then lowered, giving 0 and not 2.
    island->decrementSoftCountById(7);
    EXPECT_EQ(stored(VyrIslandManager::softCountKey(7)), 0);
    own(7, 2);
    KUserManager::sharedManager()->setIntValueForKey(5, VyrIslandManager::softCountKey(7));
    // Incrementing is capped in the same way: a stored 5 with two copies owned ends at 2.
    island->incrementSoftCountById(7);
    EXPECT_EQ(stored(VyrIslandManager::softCountKey(7)), 2);
}

TEST_F(VyrIslandManagerTest, transformsOfThePlacementTables) {
    const struct {
        int id;
        // Ids 0, 100 and -3 have no placement and get the neutral transform, offset 0 and scale 1.
        // Id 20 has scale 0, which tells it apart from those.
        float x, y, scale;
    } cases[] = {{0, 0, 0, 1}, {100, 0, 0, 1}, {-3, 0, 0, 1}, {20, 0, 0, 0}, {9, 1, 0, 0.33f}, {44, 1, 1, 0.43f}, {52, 0, 0, 0.38f}};
    for (const auto& c : cases) {
        const IslandItemTransform t = island->getTransformById(c.id);
        EXPECT_FLOAT_EQ(t.x, c.x) << c.id;
        EXPECT_FLOAT_EQ(t.y, c.y) << c.id;
        EXPECT_FLOAT_EQ(t.scaleX, c.scale) << c.id;
        EXPECT_FLOAT_EQ(t.scaleY, c.scale) << c.id;
    }
}

TEST_F(VyrIslandManagerTest, cropsGrowOnePerTwentySecondsOnFreeCopies) {
    own(7, 2);
    own(9, 1);
    KUserManager* store = KUserManager::sharedManager();
    // Never granted before: every free copy gets one.
    island->generateCrops();
    EXPECT_EQ(island->getSoftCountById(7) + island->getSoftCountById(9), 3);
    EXPECT_EQ(store->getLongValueForKey(VyrIslandManager::LAST_CROP_TIME), kNow);

    // Frees one copy of each item: 7 goes from 2 to 1 and 9 from 1 to 0, leaving a sum of 1.
    island->decrementSoftCountById(7);
    island->decrementSoftCountById(9);
    // One second short of an interval grants nothing, yet the timer still moves to the current
    // time, so these 19 seconds are not carried over.
    NumberUtil::setFixedTime(kNow + 19);
    island->generateCrops();
    EXPECT_EQ(island->getSoftCountById(7) + island->getSoftCountById(9), 1);
    EXPECT_EQ(store->getLongValueForKey(VyrIslandManager::LAST_CROP_TIME), kNow + 19);

    // Counted from the moved timer, 59 seconds hold two full intervals, enough for the two free
    // copies: 1 + 2 = 3.
    NumberUtil::setFixedTime(kNow + 19 + 59);
    island->generateCrops();
    EXPECT_EQ(island->getSoftCountById(7) + island->getSoftCountById(9), 3);

    // A clock set back grants nothing and restarts the timer.
    island->decrementSoftCountById(7);
    NumberUtil::setFixedTime(kNow);
    island->generateCrops();
    EXPECT_EQ(island->getSoftCountById(7) + island->getSoftCountById(9), 2);
    EXPECT_EQ(store->getLongValueForKey(VyrIslandManager::LAST_CROP_TIME), kNow);
}

TEST_F(VyrIslandManagerTest, aLaterRecordWithTheSameIdReplacesTheEarlier) {
    island->parseCatalogue(
        "+7\nname,New Oak\ndeadName,Stump\ndescription,Fresh\nelement,0.2,,,,\nquantityForReference,1\ncost,3\n");
    EXPECT_EQ(island->getUntranslatedNameById(7), "New Oak");
    EXPECT_EQ(island->getCostById(7), 3);
    // The old fire value 0.05 is gone, so the record is replaced as a whole and not merged. Blank
    // cells add no value to the list.
    EXPECT_EQ(island->getElementValuesById(7), (std::vector<float>{0.2f}));
}

TEST_F(VyrIslandManagerTest, aggregatesSkipIdsAboveTheBoundAndItemsWithoutCopies) {
    island->parseCatalogue(
        "+300\nname,Far\ndeadName,Far\ndescription,Far\nelement,1,,,,\nquantityForReference,1\ncost,3\n"
        "+0\nname,Zero\ndeadName,Zero\ndescription,Zero\nelement,0.5,,,,\nquantityForReference,1\ncost,3\n"
        "+8\nname,None\ndeadName,None\ndescription,None\nelement,1,,,,\nquantityForReference,0\ncost,3\n");
    own(300, 1);
    own(0, 1);
    own(8, 1);
    // Item 300 is left out for its id and item 8 for its quantity of 0, while id 0 is a valid
    // item. A lookup by id still finds 300.
    EXPECT_EQ(island->getAllItemIds(), (std::vector<int>{0, 7, 9, 12}));
    EXPECT_EQ(island->getUntranslatedNameById(300), "Far");
    // Only item 0 contributes, 1 * 0.5; items 300 and 8 would each have added to earth.
    EXPECT_NEAR(island->getBonusByElement(1), 0.5f, 1e-6);
    EXPECT_EQ(island->getItemsOwnedCount(), 1);
}

TEST_F(VyrIslandManagerTest, thePackagedCatalogueMatchesTheArt) {
    // The instance from SetUp holds the test catalogue. It has to go before the path is set, so
    // that the next sharedManager() loads the packaged file.
    VyrIslandManager::destroyForTesting();
    FileUtil::setBundlePath(std::string(SOLVANE_SOURCE_DIR) + "/assets/data/");
    island = VyrIslandManager::sharedManager();
    EXPECT_TRUE(island->isCatalogueChecked());
    std::vector<int> expected;
    // The ids have a gap from 19 to 27, so they are listed as two ranges.
    for (int id = 1; id <= 18; ++id) expected.push_back(id);
    for (int id = 28; id <= 52; ++id) expected.push_back(id);
    EXPECT_EQ(island->getAllItemIds(), expected);
    for (int id : expected) {
        const IslandItemInfo* info = island->getItemInfoById(id);
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(info->verify()) << id;
        // At least 1 means each packaged item has an element with a bonus; -1 would mean none.
        EXPECT_GE(island->getElementById(id), 1) << id;
    }
}

}  // namespace
