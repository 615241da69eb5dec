/*
 * Checks the crate rules from the balancing text to the prize in the player's account. Most cases
 * feed parseBalancing a small section built for one rule, then ask the shared manager for a cost,
 * a duration or a generated reward; others read the packaged table and compare it with the
 * published rates. Rewards pass through drawing, sanitising and applying, and these steps are
 * tested both alone and together. Stage, owned shards and stored crates change the results, so
 * each case sets those it relies on first. Static hooks and flags are put back by the test that
 * sets them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "foundation/LanguageManager.h"
#include "foundation/StringUtil.h"
#include "state/CrateBalancingInfo.h"
#include "tests/state/RulesTestSupport.h"

namespace {

// The path starts from the source directory set at build time, so the result doesn't depend on
// where the test is run from.
std::string packagedRates() { return readWholeFile(std::string(SOLVANE_SOURCE_DIR) + "/assets/data/gatcha_rates.csv"); }

// Wraps the rows in a complete file: version row, section start and review mark. Each row must
// bring its own line end, or the mark would run into the last one. Two results can be joined to
// give two sections.
std::string section(const std::string& name, const std::string& rows) {
    return ",_version,1\n+" + name + "\n" + rows + "checked_by_tech,TRUE\n";
}

class Crates : public RulesFixture {
protected:
    VyrCrateManager* crates() { return VyrCrateManager::sharedManager(); }
};

TEST_F(Crates, KindsHaveTheirNamesFlagsAndIcons) {
    EXPECT_EQ("crateNames.0004", crates()->getNameByType(4).key);
    EXPECT_EQ("Drone", crates()->getNameByType(4).englishDefault);
    EXPECT_EQ("Quiz Crate", crates()->getNameByType(8).englishDefault);
    // Kind 14 has an internal name, "shards", but no display name, so it answers "Unknown" here
    // and is still found below.
    EXPECT_EQ("Unknown", crates()->getNameByType(14).key);
    EXPECT_EQ("Unknown", crates()->getNameByType(5).englishDefault);
    EXPECT_EQ("shards", crates()->getInternalNameByType(14));
    EXPECT_EQ("unknown", crates()->getInternalNameByType(7));
    EXPECT_EQ(CrateTypeNS::NONE, crates()->getTypeByInternalName("Wooden"));
    EXPECT_EQ(CrateTypeNS::WOODEN, crates()->getTypeByInternalName("wooden"));
    EXPECT_EQ("not_implemented", VyrCrateManager::getStrForType(4));
    EXPECT_EQ("Cosmic", VyrCrateManager::getStrForType(11));
    EXPECT_EQ("icon_elite_crate.png", crates()->getIconFileNameByType(10));
    EXPECT_EQ("icon_unknown_crate.png", crates()->getIconFileNameByType(99));
    for (int type : {1, 2, 3}) EXPECT_TRUE(crates()->isUnlockableByType(type)) << type;
    for (int type : {4, 8, 9, 10, 11, 14, 99}) EXPECT_FALSE(crates()->isUnlockableByType(type)) << type;
    EXPECT_TRUE(VyrCrateManager::getIsPremium(10));
    EXPECT_FALSE(VyrCrateManager::getIsPremium(3));
    EXPECT_TRUE(VyrCrateManager::isMystery(4));
    const std::vector<CrateTypeNS::CrateType> quest = {CrateTypeNS::WOODEN, CrateTypeNS::STEEL, CrateTypeNS::BOSS};
    EXPECT_EQ(quest, VyrCrateManager::getObjectivesCrateTypes());
}

TEST_F(Crates, ARewardPrintsWhatItHolds) {
    CrateReward empty;
    EXPECT_EQ("{\n}", empty.toString());
    CrateReward credits;
    // Credits are text, so "0" is a value and is printed, while an empty string is left out.
    // Diamonds and prestige are numbers and are left out at 0.
    credits.credits = "0";
    EXPECT_EQ("{\n\tcredits: 0\n}", credits.toString());
    CrateReward full;
    full.diamonds = 3;
    full.prestige = 2;
    EXPECT_EQ("{\n\tdiamonds: 3\n\tprestige: 2\n}", full.toString());
}

TEST_F(Crates, TheBalancingFileReadsItsSectionsWhateverTheLineEnds) {
    // The empty cell ends the items row, so PP after it is dropped and two items stand against two
    // weights and two quantities.
    const std::string text = section("wooden", "drops,2\nitems,SC,HC,,PP\nweights,3,1\nquantities,10,2\ncost,15\ntime,10\n");
    for (const std::string& variant : {text, StringUtil::replaceAll(text, "\n", "\r\n")}) {
        crates()->parseBalancing(variant);
        const CrateBalancingInfo* info = crates()->getBalancingInfo(1);
        ASSERT_NE(nullptr, info);
        EXPECT_EQ(std::vector<std::string>({"SC", "HC"}), info->items);
        EXPECT_EQ(std::vector<int>({3, 1}), info->weights);
        EXPECT_TRUE(info->findFaults().empty());
        EXPECT_TRUE(crates()->getBalancingWasReviewed());
        // The table holds minutes and the manager answers in seconds: 10 becomes 600.
        EXPECT_EQ(600, crates()->getDurationForCrateByType(1));
        EXPECT_EQ(15, crates()->getOriginalCostByType(1));
        EXPECT_EQ(2, crates()->getDropsByType(1));
        EXPECT_EQ(0, crates()->getDiamondsByType(1));
    }
    // The text has no steel section, so these are the fallback answers: no duration, no cost, one
    // draw and one diamond.
    EXPECT_EQ(-1, crates()->getDurationForCrateByType(2));
    EXPECT_EQ(0, crates()->getOriginalCostByType(2));
    EXPECT_EQ(1, crates()->getDropsByType(2));
    EXPECT_EQ(1, crates()->getDiamondsByType(2));
}

TEST_F(Crates, RowsOutsideSectionsUnknownItemsAndMarksAreHandledByTheirRules) {
    // The drops row before the first section belongs to no kind. The mark is written in lower case
    // at the end, and only "TRUE" counts as reviewed.
    crates()->parseBalancing(
        ",_version,1\ndrops,9\n_versionX,5\nx_version,3\n+steel\nitems,SC,Gold,PP\nweights,1,2\nquantities,4,5\n"
        "drops,2\ncost,30\ntime,0\n+steel\ndrops,7\nitems,SC\nweights,1\nquantities,1\ncost,1\ntime,1\nchecked_by_tech,true\n");
    EXPECT_FALSE(crates()->getBalancingWasReviewed());
    const CrateBalancingInfo* info = crates()->getBalancingInfo(2);
    ASSERT_NE(nullptr, info);
    // The later section of a kind replaces the earlier one.
    EXPECT_EQ(7, info->drops);

    CrateBalancingInfo first;
    first.internalName = "steel";
    first.type = CrateTypeNS::STEEL;
    // "Gold" is no known item and is skipped. That leaves two items for two weights, so the fault
    // list below has no entry about their counts.
    first.add({"items", "SC", "Gold", "PP"});
    first.add({"weights", "1", "2"});
    first.add({"quantities", "0", "5"});
    first.add({"time", "0"});
    // A row with a name and no value leaves the drops below 1, which is the first fault reported.
    first.add({"drops"});
    EXPECT_EQ(std::vector<std::string>({"SC", "PP"}), first.items);
    const std::vector<std::string> faults = {"drops < 1", "cost == 0", "timeInMinutes == 0",
                                             "it shouldn't be possible to pull an item of quantity 0"};
    EXPECT_EQ(faults, first.findFaults());
    // Within one section a repeated row adds to the list instead of replacing it. Three weights
    // now face two items, and that fault comes ahead of the others.
    first.add({"weights", "3"});
    EXPECT_EQ(std::vector<int>({1, 2, 3}), first.weights);
    EXPECT_EQ("numWeights != numItems", first.findFaults().front());
}

TEST_F(Crates, ThePackagedTableIsSoundAndInProportionToThePublishedRates) {
    crates()->parseBalancing(packagedRates());
    EXPECT_TRUE(crates()->getBalancingWasReviewed());
    for (int type : {1, 2, 3, 4, 8, 9, 10, 11, 14}) {
        const CrateBalancingInfo* info = crates()->getBalancingInfo(type);
        ASSERT_NE(nullptr, info) << type;
        EXPECT_TRUE(info->findFaults().empty()) << type;
    }
    // Each kind's weights stand to one another as the published chances do.
    const char* items[] = {"2*", "3*", "4*", "5*", "SC", "HC", "PP"};
    // Each key stands at the same position as its item name above. The first number is the stars
    // of a card, the second the currency: 1 for SC, 2 for HC, 3 for PP.
    const RewardInfo keys[] = {{2, 0}, {3, 0}, {4, 0}, {5, 0}, {0, 1}, {0, 2}, {0, 3}};
    for (int type : {1, 2, 3, 9, 10, 11}) {
        const CrateBalancingInfo* info = crates()->getBalancingInfo(type);
        double weightSum = 0;
        double chanceSum = 0;
        for (int w : info->weights) weightSum += w;
        // Weights and chances are on different scales, so each is divided by its own sum before
        // the two are compared.
        for (const RewardInfo& key : keys) chanceSum += crates()->getDropRateInfo(type, key).chance;
        for (int i = 0; i < 7; ++i) {
            double weight = 0;
            for (std::size_t p = 0; p < info->items.size(); ++p) {
                // An item may stand at several positions of a section, so its weights are added up
                // before the comparison.
                if (info->items[p] == items[i]) weight += info->weights[p];
            }
            EXPECT_NEAR(crates()->getDropRateInfo(type, keys[i]).chance / chanceSum, weight / weightSum, 1e-4)
                << "kind " << type << " item " << items[i];
        }
    }
}

// A weighted draw over 100,000 openings of one draw each must follow the shipped weights.
TEST_F(Crates, DrawsFollowThePublishedRatesOverManyOpenings) {
    crates()->parseBalancing(packagedRates());
    setStage(1);
    for (int type : {1, 3, 11}) {
        const CrateBalancingInfo* shipped = crates()->getBalancingInfo(type);
        ASSERT_NE(nullptr, shipped);
        // Same items and weights, one draw, and a distinct amount per position so a reward tells
        // which position was drawn.
        std::unique_ptr<CrateBalancingInfo> probe(new CrateBalancingInfo(*shipped));
        probe->drops = 1;
        // Quantities run from 1 upwards, so a card or credit reward can be turned back into its
        // position by subtracting 1.
        for (std::size_t p = 0; p < probe->quantities.size(); ++p) probe->quantities[p] = static_cast<int>(p) + 1;
        if (type == CrateTypeNS::COSMIC) probe->type = CrateTypeNS::BOSS;  // no guaranteed draw
        // The lists and the kind are copied now because the move below leaves probe empty.
        const std::vector<std::string> itemsOf = probe->items;
        const std::vector<int> weights = probe->weights;
        const int key = probe->type;
        crates()->addBalancingInfo(std::move(probe));
        // A fixed seed makes the draws repeat from run to run, so the bound below doesn't fail by
        // chance now and then.
        std::srand(20261228);
        std::vector<double> counts(itemsOf.size(), 0.0);
        const int openings = 100000;
        // Credits pay the quantity times the credits of a stage 1 enemy; dividing by this unit and
        // rounding gives the quantity back.
        const double unitCredits = balance()->getCreditsForEnemy(1)->getApproximateValue();
        for (int i = 0; i < openings; ++i) {
            CrateReward reward = crates()->generateRewardByType(key);
            int position = -1;
            if (!reward.abilities.empty()) position = reward.abilities.front().quantity - 1;
            else if (!reward.credits.empty()) position = static_cast<int>(std::lround(BigNumber::create(reward.credits)->getApproximateValue() / unitCredits)) - 1;
            else if (reward.diamonds > 0 || reward.prestige > 0) {
                // Diamonds and prestige don't grow in step with the quantity, so the amount can't
                // tell the position and the item name is looked up instead. The last match wins,
                // which is exact only while HC and PP each stand once in the section.
                const std::string item = reward.diamonds > 0 ? "HC" : "PP";
                for (std::size_t p = 0; p < itemsOf.size(); ++p) if (itemsOf[p] == item) position = static_cast<int>(p);
            }
            // An empty reward leaves the position at -1, which would index outside the counts.
            ASSERT_GE(position, 0);
            counts[static_cast<std::size_t>(position)] += 1;
        }
        double total = 0;
        for (int w : weights) total += w;
        double chiSquare = 0;
        for (std::size_t p = 0; p < counts.size(); ++p) {
            const double expected = openings * weights[p] / total;
            // A position of weight 0 has an expected count of 0 and would divide by zero, so it
            // adds nothing to the sum.
            if (expected > 0) chiSquare += (counts[p] - expected) * (counts[p] - expected) / expected;
        }
        // The 0.1% bound of the chi-square distribution for six degrees of freedom.
        EXPECT_LT(chiSquare, 22.46) << "kind " << type;
        // The probe has taken the place of a shipped section in the shared manager, so the
        // packaged table is loaded again before the next kind.
        crates()->reloadDropRates();
        crates()->parseBalancing(packagedRates());
    }
}

TEST_F(Crates, PremiumCratesGuaranteeTheirBestCardDraw) {
    // The card has weight 0 and could not come from the weighted draw. It still takes the only
    // draw, with its quantity of 5, and no credits are paid.
    crates()->parseBalancing(section("massive", "drops,1\nitems,SC,3*\nweights,100,0\nquantities,1,5\ncost,1\ntime,1\n"));
    setStage(1);
    for (int i = 0; i < 20; ++i) {
        CrateReward reward = crates()->generateRewardByType(CrateTypeNS::MASSIVE);
        ASSERT_EQ(1u, reward.abilities.size());
        EXPECT_EQ(5, reward.abilities.front().quantity);
        EXPECT_TRUE(reward.credits.empty());
    }
    // All weights 0: the first position every time.
    crates()->parseBalancing(section("wooden", "drops,3\nitems,HC,PP\nweights,0,0\nquantities,4,4\ncost,1\ntime,1\n"));
    CrateReward zeros = crates()->generateRewardByType(CrateTypeNS::WOODEN);
    // One HC draw of quantity 4 pays 3 diamonds, so three draws at the first position pay 9 and PP
    // is never reached.
    EXPECT_EQ(9, zeros.diamonds);
    EXPECT_EQ(0, zeros.prestige);
    EXPECT_TRUE(crates()->generateRewardByType(CrateTypeNS::ELITE).credits.empty());
}

TEST_F(Crates, CurrencyDrawsScaleWithTheMegaBossStage) {
    crates()->parseBalancing(section("wooden", "drops,1\nitems,HC\nweights,1\nquantities,4\ncost,1\ntime,1\n"));
    EXPECT_EQ(3, crates()->generateRewardByType(1).diamonds);
    crates()->parseBalancing(section("wooden", "drops,1\nitems,PP\nweights,1\nquantities,4\ncost,1\ntime,1\n"));
    EXPECT_EQ(2, crates()->generateRewardByType(1).prestige);
    // A larger quantity pays less here: one HC draw at 4 gives 3, while two draws at 20 give 2
    // altogether. The sum is tested because either currency may be drawn.
    crates()->parseBalancing(section("wooden", "drops,2\nitems,HC,PP\nweights,1,1\nquantities,20,20\ncost,1\ntime,1\n"));
    CrateReward small = crates()->generateRewardByType(1);
    EXPECT_EQ(2, small.diamonds + small.prestige);
}

TEST_F(Crates, EliteCreditsAreCappedPerDrawAndWoodenAreNot) {
    setStage(200);
    crates()->parseBalancing(section("elite", "drops,2\nitems,SC\nweights,1\nquantities,1000\ncost,1\ntime,1\n") +
                             section("wooden", "drops,2\nitems,SC\nweights,1\nquantities,1000\ncost,1\ntime,1\n"));
    // The cap applies to each draw, so two draws give twice one billion. The expected value goes
    // through BigNumber so that both strings are formatted alike.
    EXPECT_EQ(BigNumber::create("2B")->toString(), crates()->generateRewardByType(CrateTypeNS::ELITE).credits);
    BigNumber* wooden = BigNumber::create(crates()->generateRewardByType(CrateTypeNS::WOODEN).credits);
    EXPECT_TRUE(wooden->isGreaterThan(BigNumber::create("1T")));
}

TEST_F(Crates, SanitisingMergesCardsAndPaysTheExcessInOtherCurrencies) {
    setStage(1);
    VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
    // This small catalogue puts a card in the two-star and in the five-star list, so both ways of
    // paying for excess shards can be tested.
    abilities->parseAbilities(
        "{\"abilities\":{\"EarthUppercut\":{\"element\":\"Earth\",\"stars\":2},"
        "\"HeartBirds\":{\"element\":\"Heart\",\"stars\":5}}}");
    std::vector<int> low = abilities->getAbilitiesByRarity(2);
    std::vector<int> high = abilities->getAbilitiesByRarity(5);
    ASSERT_FALSE(low.empty());
    ASSERT_FALSE(high.empty());
    const int card = low.front();
    const int rare = high.front();
    // With 60 shards owned, each card can take 4 more before it reaches its limit of 64.
    abilities->addShards(card, 60, true);
    abilities->addShards(rare, 60, true);
    CrateReward reward;
    // Each card is listed twice, out of order, and adds up to 10 shards. Merging gives one entry
    // per card, sorted by card number; 4 of the 10 fit and 6 are excess.
    reward.abilities = {{rare, 4}, {card, 7}, {rare, 6}, {card, 3}};
    CrateReward premium = crates()->sanitiseReward(reward, true);
    ASSERT_EQ(2u, premium.abilities.size());
    EXPECT_EQ(std::min(card, rare), premium.abilities.front().ability);
    for (const AbilityReward& entry : premium.abilities) EXPECT_EQ(4, entry.quantity);
    // The six excess shards of the five-star card become prestige in a premium crate and diamonds
    // in a plain one.
    EXPECT_EQ(6, premium.prestige);
    EXPECT_EQ(0, premium.diamonds);
    // Excess shards of the two-star card pay 10,000 credits each at this stage: six give 60,000,
    // and the five of the unlocked card below give 50,000.
    EXPECT_NEAR(1000.0 * 60, BigNumber::create(premium.credits)->getApproximateValue(), 1e-6);
    // The same reward goes in again and gives the same excess, so sanitising neither changes its
    // input nor adds shards to the player.
    CrateReward plain = crates()->sanitiseReward(reward, false);
    EXPECT_EQ(6, plain.diamonds);
    EXPECT_EQ(0, plain.prestige);

    // An unlocked card leaves the list entirely.
    abilities->setLevel(card, 1);
    CrateReward unlocked = crates()->sanitiseReward(CrateReward{{{card, 5}}, "", 0, 0}, false);
    EXPECT_TRUE(unlocked.abilities.empty());
    EXPECT_NEAR(1000.0 * 50, BigNumber::create(unlocked.credits)->getApproximateValue(), 1e-6);
}

TEST_F(Crates, TheSteelCrateGivesItsBoosterUntilHalfOfItIsOwned) {
    crates()->parseBalancing(section("steel", "drops,2\nitems,SC\nweights,1\nquantities,1\ncost,30\ntime,30\n"));
    setStage(1);
    VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
    abilities->parseAbilities("{\"abilities\":{\"" + abilities->getInternalName(AbilityNS::WATER_SOLO_DPS_BOOST) +
                              "\":{\"element\":\"Water\",\"stars\":3}}}");
    // 31 is one below half of the 64 shards, the last count at which the booster is still given.
    // The 32 added make 63, so the next crate brings credits only.
    abilities->addShards(AbilityNS::WATER_SOLO_DPS_BOOST, 31, true);
    CrateReward reward = crates()->convertCrateTypeToReward(CrateTypeNS::STEEL, 0, false, true);
    ASSERT_EQ(1u, reward.abilities.size());
    EXPECT_EQ(AbilityNS::WATER_SOLO_DPS_BOOST, reward.abilities.front().ability);
    EXPECT_EQ(32, reward.abilities.front().quantity);
    EXPECT_EQ(63, abilities->getShards(AbilityNS::WATER_SOLO_DPS_BOOST));
    EXPECT_EQ(CrateTypeNS::STEEL, crates()->getLastOpenedType());
    CrateReward later = crates()->convertCrateTypeToReward(CrateTypeNS::STEEL, 0, false, true);
    EXPECT_TRUE(later.abilities.empty());
    EXPECT_FALSE(later.credits.empty());
}

TEST_F(Crates, ApplyingARewardCreditsEveryPart) {
    setStage(1);
    CrateReward reward;
    reward.credits = "1500";
    reward.diamonds = 7;
    reward.prestige = 3;
    // Diamonds are compared with the balance before the call, while credits and prestige are
    // expected to start from nothing.
    const std::int64_t diamonds = user()->getTotalDiamonds();
    crates()->applyReward(reward, "crate_wooden");
    EXPECT_NEAR(1500.0, user()->getTotalCredits()->getApproximateValue(), 1e-6);
    EXPECT_EQ(diamonds + 7, user()->getTotalDiamonds());
    EXPECT_EQ(3, user()->getTotalPrestigePoints());
}

TEST_F(Crates, OpeningASlotRemovesTheCrateAndCountsIt) {
    crates()->parseBalancing(packagedRates());
    setStage(1);
    ASSERT_EQ(0, user()->addCrate(CrateTypeNS::WOODEN));
    ASSERT_EQ(1, user()->addCrate(CrateTypeNS::BOSS));
    // Slots count from 1 while addCrate returns positions from 0, so slot 1 is the wooden crate at
    // position 0.
    crates()->convertCrateToReward(1, true, true);
    EXPECT_EQ(std::vector<int>({CrateTypeNS::BOSS}), user()->getCrates());
    EXPECT_EQ(1, stats()->getLongValueForStat(StatTypeNS::CRATES_OPENED));
    EXPECT_EQ(1, stats()->getLongValueForStat(StatTypeNS::CRATES_OPENED_FOR_RUN));
    EXPECT_EQ(1, stats()->getLongValueForStat(StatTypeNS::member(StatTypeNS::CRATE_OPENED_BY_TYPE, 1)));
    EXPECT_EQ(0, stats()->getLongValueForStat(StatTypeNS::member(StatTypeNS::CRATE_OPENED_BY_TYPE, 3)));
}

TEST_F(Crates, PublishedRatesAnswerOnlyForTheirKeys) {
    struct Case {
        int type;
        RewardInfo key;
        float shards;
        float chance;
    };
    const Case cases[] = {
        {9, {3, 0}, 14.0f, 44.5f},  {1, {0, 2}, -1.0f, 14.2f}, {3, {0, 3}, -1.0f, 9.1f}, {11, {5, 0}, 2.0f, 16.2f},
        {1, {9, 0}, -1.0f, -1.0f},  {1, {1, 0}, -1.0f, -1.0f}, {1, {6, 0}, -1.0f, -1.0f}, {1, {8, 0}, -1.0f, -1.0f},
        {1, {2, 4}, -1.0f, -1.0f},  {1, {-3, 1}, -1.0f, -1.0f}, {4, {2, 0}, 0.0f, 0.0f},  {8, {0, 1}, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        DropRateInfo info = crates()->getDropRateInfo(c.type, c.key);
        EXPECT_FLOAT_EQ(c.shards, info.shardsPerDraw) << c.type << " " << c.key.stars << " " << c.key.currency;
        EXPECT_FLOAT_EQ(c.chance, info.chance) << c.type << " " << c.key.stars << " " << c.key.currency;
    }
}

TEST_F(Crates, FallingCratesComeThreeTimesInFourCountdowns) {
    VyrCrateManager* manager = crates();
    EXPECT_EQ(-1, manager->getSpawnTimer());
    EXPECT_EQ(0, manager->getCurrentCrateType());
    manager->update(1.0f / 60);
    // The first update starts the countdown. At 60 updates a second, 3600 to 5399 steps are
    // between 60 and 90 seconds.
    EXPECT_GE(manager->getSpawnTimer(), 3600);
    EXPECT_LT(manager->getSpawnTimer(), 5400);
    int started = 1;
    int due = 0;
    bool dueLastFrame = false;
    // The loop stops as the thirteenth countdown starts, when three whole groups of four have
    // ended. Stopping inside a group would make the count depend on where its miss falls.
    while (started < 13) {
        const int before = manager->getSpawnTimer();
        manager->update(1.0f / 60);
        // A timer that has gone up marks a new countdown. A miss restarts at once and is never
        // seen at 0, so it raises this count but not the one for due crates.
        if (manager->getSpawnTimer() > before) ++started;
        // A due crate is reported by the call right after the countdown, and only by it.
        if (dueLastFrame) {
            EXPECT_EQ(0, manager->getCurrentCrateType());
        }
        dueLastFrame = manager->getSpawnTimer() == 0;
        if (dueLastFrame) {
            ++due;
            EXPECT_NE(0, manager->getCurrentCrateType());
        }
    }
    // Twelve countdowns have ended: three bags of three crates and one miss.
    EXPECT_EQ(9, due);
}

TEST_F(Crates, TheSpawnOrderIsFixedPerPlayerAndRunOfTen) {
    const std::string uuid = KUserManager::sharedManager()->getUserFileUUID();
    // The seed uses the first four characters of the player's file id, which must therefore be at
    // least that long.
    const int codes = uuid[0] + uuid[1] + uuid[2] + uuid[3];
    setStat(StatTypeNS::CRATES_SPAWNED, 17);
    // 17 crates spawned are in the second run of ten, so 17 / 10 gives 1; adding 1 and the
    // character codes gives the seed.
    EXPECT_EQ(1 + 1 + codes, crates()->getSeed());
    crates()->updateChoreographyIfNecessary();
    std::vector<int> order = crates()->getChoreography();
    // The shuffle is repeatable only from the same starting order, so this list must match the
    // manager's own, with two of kind 1, seven of kind 4 and one of kind 8.
    std::vector<int> expected = {1, 1, 4, 4, 4, 4, 4, 4, 4, 8};
    NumberUtil::shuffle(expected, 2 + codes);
    EXPECT_EQ(expected, order);
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::vector<int>({1, 1, 4, 4, 4, 4, 4, 4, 4, 8}), sorted);
    // 19 is still in the same run of ten, so the order must stay; at 20 the seed goes up by one
    // and a fresh list is shuffled, not the previous order.
    setStat(StatTypeNS::CRATES_SPAWNED, 19);
    crates()->updateChoreographyIfNecessary();
    EXPECT_EQ(order, crates()->getChoreography());
    setStat(StatTypeNS::CRATES_SPAWNED, 20);
    EXPECT_EQ(2 + 1 + codes, crates()->getSeed());
    crates()->updateChoreographyIfNecessary();
    std::vector<int> next = {1, 1, 4, 4, 4, 4, 4, 4, 4, 8};
    NumberUtil::shuffle(next, 3 + codes);
    EXPECT_EQ(next, crates()->getChoreography());
}

TEST_F(Crates, SlotCostsFollowTheTimeLeft) {
    crates()->parseBalancing(section("wooden", "drops,1\nitems,SC\nweights,1\nquantities,1\ncost,30\ntime,100\n") +
                             section("steel", "drops,1\nitems,SC\nweights,1\nquantities,1\ncost,45\ntime,100\n") +
                             section("boss", "drops,1\nitems,SC\nweights,1\nquantities,1\ncost,3\ntime,100\n"));
    EXPECT_EQ(0, crates()->getTypeForSlot(0));
    // Slots run from 1 to 3; 0 and 4 lie just outside and answer like an empty slot.
    EXPECT_EQ(0, crates()->getTypeForSlot(4));
    EXPECT_EQ(0, crates()->getStateForSlot(1));
    EXPECT_EQ(0, crates()->getUnlockAllCratesCost());
    user()->addCrate(CrateTypeNS::WOODEN);
    user()->addCrate(CrateTypeNS::STEEL);
    EXPECT_EQ(1, crates()->getStateForSlot(1));
    EXPECT_EQ(30, crates()->getUnlockCostForSlot(1));
    // Unlocking all together costs three quarters of the sum, rounded down: 30 + 45 = 75 gives
    // 56.25, so 56. Once the wooden crate is done, only steel counts: 33.75 becomes 33.
    EXPECT_EQ(56, crates()->getUnlockAllCratesCost());

    // Half the 6000 s left costs half; 1% left costs the 20% floor; done costs nothing.
    user()->setStartTimeForCrateByIndex(0, kNow - 3000);
    EXPECT_EQ(2, crates()->getStateForSlot(1));
    EXPECT_EQ(15, crates()->getUnlockCostForSlot(1));
    user()->setStartTimeForCrateByIndex(0, kNow - 5940);
    EXPECT_EQ(6, crates()->getUnlockCostForSlot(1));
    user()->setStartTimeForCrateByIndex(0, kNow - 7000);
    EXPECT_EQ(3, crates()->getStateForSlot(1));
    EXPECT_EQ(0, crates()->getUnlockCostForSlot(1));
    EXPECT_EQ(33, crates()->getUnlockAllCratesCost());

    user()->addCrate(CrateTypeNS::BOSS);
    user()->setStartTimeForCrateByIndex(2, kNow - 5999);
    // One second is left, so the floor of 20% applies to a cost of 3. That is 0.6, and the price
    // comes out as 1, not as free.
    EXPECT_EQ(1, crates()->getUnlockCostForSlot(3));
    crates()->removeBySlot(1);
    // Removing a slot moves the later crates down by one.
    EXPECT_EQ(CrateTypeNS::STEEL, crates()->getTypeForSlot(1));
}

// The receiver is a plain function pointer and can't capture anything, so it leaves what it was
// given in these globals.
int g_revealedType = 0;
CrateReward g_revealed;
void reveal(int type, const CrateReward& reward) {
    g_revealedType = type;
    g_revealed = reward;
}

TEST_F(Crates, TheRevealIsHandedEachOpenedPrize) {
    crates()->parseBalancing(section("quiz", "drops,2\nitems,HC\nweights,1\nquantities,4\ncost,5\ntime,1\n"));
    VyrCrateManager::setRevealReceiver(&reveal);
    CrateReward reward = crates()->convertCrateTypeToReward(CrateTypeNS::QUIZ, 0, false, false);
    // The receiver is static, so it is taken out before other crates are opened; the cosmic crate
    // below opens without one.
    VyrCrateManager::setRevealReceiver(nullptr);
    EXPECT_EQ(CrateTypeNS::QUIZ, g_revealedType);
    EXPECT_EQ(6, g_revealed.diamonds);
    EXPECT_EQ(reward.diamonds, g_revealed.diamonds);
    // A kind without a section still opens, empty.
    CrateReward empty = crates()->convertCrateTypeToReward(CrateTypeNS::COSMIC, 0, true, true);
    EXPECT_TRUE(empty.abilities.empty());
    EXPECT_EQ(0, empty.diamonds);
    EXPECT_EQ(CrateTypeNS::COSMIC, crates()->getLastOpenedType());
}

int checkedCrate() { return CrateTypeNS::ELITE; }

TEST_F(Crates, TheLanguageCheckerStandsInForAMissingKind) {
    VyrCrateManager::setLanguageCheckerCrate(&checkedCrate);
    // Setting the hook alone changes nothing: kind 0 stays unknown and slot 1 stays empty until
    // the two flags below are on.
    EXPECT_EQ("Unknown", crates()->getNameByType(0).key);
    EXPECT_EQ(0, crates()->getTypeForSlot(1));
    LanguageManager::LOGCSV = true;
    // The flags are shared by the whole program, so the debug value is kept here and put back at
    // the end.
    const bool development = DebugManager::DEBUG_ENABLED;
    DebugManager::DEBUG_ENABLED = true;
    EXPECT_EQ("Elite Crate", crates()->getNameByType(0).englishDefault);
    EXPECT_EQ(CrateTypeNS::ELITE, crates()->getTypeForSlot(1));
    EXPECT_EQ(0, crates()->getTypeForSlot(4));
    DebugManager::DEBUG_ENABLED = development;
    LanguageManager::LOGCSV = false;
    VyrCrateManager::setLanguageCheckerCrate(nullptr);
}

}  // namespace
