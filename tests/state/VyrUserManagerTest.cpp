/*
 * Checks the player state's rules for currencies, purchases, old-save migration, settings, run
 * progress, prestige, sessions and the save file. A test either changes the live manager or writes
 * a save text and calls restart() to load it, then reads back through getters, raw keys,
 * statistics or the file on disk. Time is fixed at kNow until a test moves it, so periods are
 * tested to the second. Calls out to the game are watched by copying the Links struct, replacing
 * one callback and setting the struct again, which leaves the other links in place.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "foundation/HttpClient.h"
#include "foundation/JSONUtil.h"
#include "foundation/StringUtil.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {

// Products are recognised by their full id: the daily-pack check further down refuses the bare
// name "blazingheart".
const std::string kPrefix = "com.halvard.solvane.";

class PlayerCurrencies : public PlayerStateFixture {};

TEST_F(PlayerCurrencies, CreditsClampAtZeroAndAffordWithinHalfACredit) {
    // With 100 credits a price of 100.49 passes and 100.5 does not, so the tolerance stops just
    // short of half a credit. Removing 250 then stores zero, not -150.
    user()->addToTotalCredits(number(100), "");
    EXPECT_TRUE(user()->getCanAffordCredits(number(100.49)));
    EXPECT_FALSE(user()->getCanAffordCredits(number(100.5)));
    user()->removeFromTotalCredits(number(250));
    EXPECT_EQ(user()->getStringValueForKey("user_credits"), BigNumber::create()->toString());
    // A non-positive amount changes nothing.
    user()->addToTotalCredits(number(0), "");
    user()->addToTotalCredits(number(-5), "");
    EXPECT_TRUE(user()->getTotalCredits()->isEqualToBigNumber(BigNumber::create()));
}

TEST_F(PlayerCurrencies, CreditsRaiseTheHighestCreditsStatistic) {
    // The balance runs 1000, 600, 700. The statistic stays at 1000, so it is a high-water mark and
    // neither the latest balance nor the 1100 added in total.
    user()->addToTotalCredits(number(1000), "");
    user()->removeFromTotalCredits(number(400));
    user()->addToTotalCredits(number(100), "");
    EXPECT_EQ(stats()->getLongValueForStat(StatTypeNS::HIGHEST_CREDITS), 1000);
}

TEST_F(PlayerCurrencies, InAppMessageDiamondsCountInTheirTallyAndTutorialOnesDoNot) {
    // Both grants reach the balance, giving 10, while the source text decides whether the tally
    // moves as well.
    user()->addToTotalDiamonds(5, "tutorial");
    EXPECT_EQ(stats()->getLongValueForStat(StatTypeNS::HC_IAM_REWARDED), 0);
    user()->addToTotalDiamonds(5, "IAM.reward");
    EXPECT_EQ(stats()->getLongValueForStat(StatTypeNS::HC_IAM_REWARDED), 5);
    EXPECT_EQ(user()->getTotalDiamonds(), 10);
}

TEST_F(PlayerCurrencies, TrackedSpendsCountAsLifetimeSpend) {
    user()->addToTotalDiamonds(100, "");
    // The three spends take 50 from the balance, but the lifetime figure counts just the 30 of
    // "quest_skip"; the sources "tutorial" and "x" are left out of it.
    user()->removeFromTotalDiamonds(10, "tutorial");
    user()->removeFromTotalDiamonds(10, "x");
    user()->removeFromTotalDiamonds(30, "quest_skip");
    EXPECT_EQ(user()->getTotalDiamonds(), 50);
    EXPECT_EQ(user()->getLifetimeDiamondsSpent(), 30);
}

TEST_F(PlayerCurrencies, PrestigePointsCountTheirSpendAndMayBeOwed) {
    // 40 - 15 leaves 25, and the grant of 0 changes nothing. Taking 100 more gives -75, which is
    // stored as it is: unlike credits, these points are not clamped at zero. The later 6 pay off
    // part of the debt, giving -69.
    user()->addToTotalPrestigePoints(40, TrackingSourceNS::Boss);
    user()->addToTotalPrestigePoints(0, TrackingSourceNS::Boss);
    user()->removeFromTotalPrestigePoints(15, TrackingSourceNS::PowerUpgrade);
    EXPECT_EQ(user()->getTotalPrestigePoints(), 25);
    EXPECT_EQ(stats()->getLongValueForStat(StatTypeNS::PRESTIGE_POINTS_SPENT), 15);
    user()->removeFromTotalPrestigePoints(100, TrackingSourceNS::Other);
    EXPECT_EQ(user()->getTotalPrestigePoints(), -75);
    EXPECT_EQ(user()->getLongValueForKey("user_prestige"), -75);
    user()->addToTotalPrestigePoints(6, TrackingSourceNS::InAppMessage);
    EXPECT_EQ(user()->getTotalPrestigePoints(), -69);
    EXPECT_EQ(stats()->getLongValueForStat(StatTypeNS::PP_IAM_REWARDED), 6);
}

TEST_F(PlayerCurrencies, DiamondBalanceKeepsWhatThePlayerOwes) {
    // Diamonds may be owed too, and a later grant reduces the debt: -300 + 20 is -280. A negative
    // amount is applied here, giving -290, where addToTotalCredits ignores one.
    user()->removeFromTotalDiamonds(100, "");
    EXPECT_EQ(user()->getTotalDiamonds(), -100);
    user()->setLongValueForKey(-300, "user_diamonds");
    EXPECT_EQ(user()->getTotalDiamonds(), -300);
    user()->addToTotalDiamonds(20, "");
    EXPECT_EQ(user()->getTotalDiamonds(), -280);
    user()->addToTotalDiamonds(-10, "");
    EXPECT_EQ(user()->getLongValueForKey("user_diamonds"), -290);
    user()->updateTotalDiamondsSynced();
    EXPECT_EQ(user()->getTotalDiamondsSynced(), -290);
    // A damaged file at the edge of the range stays there instead of wrapping round.
    user()->setLongValueForKey(std::numeric_limits<std::int64_t>::max(), "user_diamonds");
    // The sum has to saturate: max + 10 stays at max, and below min + 5 - 10 stays at min. Plain
    // signed arithmetic would overflow, which is undefined behaviour in C++.
    user()->addToTotalDiamonds(10, "");
    EXPECT_EQ(user()->getTotalDiamonds(), std::numeric_limits<std::int64_t>::max());
    user()->setLongValueForKey(std::numeric_limits<std::int64_t>::min() + 5, "user_diamonds");
    user()->removeFromTotalDiamonds(10, "");
    EXPECT_EQ(user()->getTotalDiamonds(), std::numeric_limits<std::int64_t>::min());
}

TEST_F(PlayerCurrencies, WhatThePlayerCanAffordFollowsTheTallyBelowZeroToo) {
    struct Case {
        std::int64_t balance;
        std::int64_t price;
        bool affordable;
    };
    // The rule is balance >= price with no special case for debt. At -97 a price of -97 passes and
    // -96 fails, and even a price of 0 is out of reach.
    const Case cases[] = {{-97, -96, false}, {-97, -97, true}, {-97, -98, true}, {-97, 0, false},
                          {0, 0, true},      {5, 6, false},    {5, 5, true},     {-1, 1, false}};
    for (const Case& c : cases) {
        user()->setLongValueForKey(c.balance, "user_diamonds");
        EXPECT_EQ(user()->getCanAffordDiamonds(c.price), c.affordable) << c.balance << " for " << c.price;
    }
}

// ----- Purchases -----

class PlayerPurchases : public PlayerStateFixture {};

TEST_F(PlayerPurchases, TheFirstPurchaseOfAPackBringsItsBonusFigure) {
    // The bonus figure replaces the pack's amount and is not added to it: the first purchase pays
    // 625, the second the plain 500, together 1125. getIAPShards() counts the plain amounts, 500 +
    // 500.
    user()->addIAP(kPrefix + "streamdiamonds", "t1", 500);
    EXPECT_EQ(user()->getTotalDiamonds(), 625);
    user()->addIAP(kPrefix + "streamdiamonds", "t2", 500);
    EXPECT_EQ(user()->getTotalDiamonds(), 1125);
    EXPECT_EQ(user()->getIAPShards(), 1000);
}

TEST_F(PlayerPurchases, ASaleIdGetsNoBonusButEndsTheRegularPacksBonus) {
    // The sale id pays its plain 500, yet it marks the same index, 2, as the regular pack. That is
    // why the regular pack's bonus drops from 625 to 0 although that id was not bought.
    EXPECT_EQ(user()->getFirstPurchaseBonusForIAP(kPrefix + "streamdiamonds"), 625);
    EXPECT_EQ(user()->getFirstPurchaseBonusForIAP(kPrefix + "streamdiamondssale"), 0);
    user()->addIAP(kPrefix + "streamdiamondssale", "sale", 500);
    EXPECT_EQ(user()->getTotalDiamonds(), 500);
    EXPECT_TRUE(user()->getHasBoughtIAP(2));
    EXPECT_EQ(user()->getFirstPurchaseBonusForIAP(kPrefix + "streamdiamonds"), 0);
}

TEST_F(PlayerPurchases, ATransactionIsCreditedOnceAndItsRecordIsSaved) {
    // 4875 is one first purchase with its bonus. Had the repeated id been credited again, the
    // balance would be 2000 higher.
    user()->addIAP(kPrefix + "oceandiamonds", "same", 2000);
    user()->addIAP(kPrefix + "oceandiamonds", "same", 2000);
    EXPECT_EQ(user()->getTotalDiamonds(), 4875);
    EXPECT_TRUE(user()->getHasTransactionAlreadyBeenHandled("same"));
    EXPECT_EQ(user()->getStringValueForKey("egg_same").size(), 32u);
    // addIAP() saves by itself: nothing here calls flushIfNecessary(), yet the state is clean and
    // both record keys are in the file.
    EXPECT_FALSE(user()->isDirty());
    EXPECT_TRUE(savedHas("egg_same"));
    EXPECT_TRUE(savedHas("nest_same"));
}

TEST_F(PlayerPurchases, ThePurchaseDropsEveryFlushReasonAndSaves) {
    // With two reasons registered, an ordinary save would be held back. The purchase clears both,
    // so its record reaches the file at once and not at some later save point.
    user()->disableFlush(FlushReasonNS::Prestige, true);
    user()->disableFlush(FlushReasonNS::CloudSync, true);
    user()->addIAP(kPrefix + "tricklediamonds", "held", 150);
    EXPECT_EQ(user()->isFlushDisabled(), FlushReasonNS::None);
    EXPECT_TRUE(savedHas("egg_held"));
}

TEST_F(PlayerPurchases, TheCarbonBankEmptiesTheCarbonAndPaysItsDiamonds) {
    // The 2 passed in as the amount matches 25 carbon at ten to a diamond, rounded down; the same
    // rate gives 500 for a full 5000. The carbon left over goes too, since the key is removed.
    for (int i = 0; i < 25; ++i) user()->incrementCarbonCount();
    user()->addIAP(kPrefix + "carbonbank", "carbon", 2);
    EXPECT_FALSE(user()->contains("carbon"));
    EXPECT_EQ(user()->getTotalDiamonds(), 2);
    // Repeatable: a second bank may be bought.
    EXPECT_TRUE(user()->getCanPurchaseProduct(kPrefix + "carbonbank"));
}

TEST_F(PlayerPurchases, TheStarterPackPaysItsRewardOnlyOnce) {
    int popups = 0;
    CrateReward shown;
    // The callback captures locals by reference, so it must not be called once the test body has
    // ended.
    VyrUserManager::Links links = VyrUserManager::getLinks();
    links.showCrateReward = [&](int type, const CrateReward& reward) {
        EXPECT_EQ(type, 10);
        shown = reward;
        ++popups;
    };
    VyrUserManager::setLinks(links);
    EXPECT_TRUE(user()->getCanPurchaseProduct(kPrefix + "starterpack"));
    user()->addIAP(kPrefix + "starterpack", "s1", 200);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(shown.prestige, 100);
    // The pack holds at least its 200 diamonds, but the exact sum is not fixed here, so the
    // balance is compared with the reward that the popup was given.
    EXPECT_GE(shown.diamonds, 200);
    EXPECT_EQ(user()->getTotalPrestigePoints(), 100);
    EXPECT_EQ(user()->getTotalDiamonds(), shown.diamonds);
    EXPECT_EQ(VyrAbilityManager::sharedManager()->getShards(306), 64);
    EXPECT_FALSE(user()->getCanPurchaseProduct(kPrefix + "starterpack"));
    EXPECT_FALSE(user()->getCanShowStarterPack());
    // A second one pays its diamonds as a plain pack, without the reward.
    const std::int64_t diamonds = user()->getTotalDiamonds();
    user()->addIAP(kPrefix + "starterpack", "s2", 200);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(user()->getTotalDiamonds(), diamonds + 200);
    EXPECT_EQ(user()->getTotalPrestigePoints(), 100);
    EXPECT_TRUE(user()->getHasTransactionAlreadyBeenHandled("s2"));
    // The repeat of "s2" adds nothing: the plain path records its transaction just as the rewarded
    // one does.
    user()->addIAP(kPrefix + "starterpack", "s2", 200);
    EXPECT_EQ(user()->getTotalDiamonds(), diamonds + 200);
}

TEST_F(PlayerPurchases, DailyPacksNameTheirTwoPowers) {
    struct Case {
        const char* pack;
        int first;
        int second;
    };
    const Case cases[] = {{"blazingheart", 507, 205},   {"stormyseas", 401, 305},  {"forestdefenders", 102, 502},
                          {"primalrage", 204, 504},     {"heartofthestorm", 506, 101}, {"furiousfrost", 307, 403},
                          {"flameandice", 201, 407},    {"dualpowerpack", 107, 203}};
    for (const Case& c : cases) {
        EXPECT_TRUE(VyrUserManager::getIsDailyPackIdentifier(kPrefix + c.pack)) << c.pack;
        // The two powers may stand anywhere in the reward's list, so each is searched for and not
        // compared by position.
        const CrateReward reward = user()->getDailyPackRewardFromProductId(kPrefix + c.pack);
        std::vector<int> powers;
        for (const AbilityReward& entry : reward.abilities) powers.push_back(entry.ability);
        EXPECT_NE(std::find(powers.begin(), powers.end(), c.first), powers.end()) << c.pack;
        EXPECT_NE(std::find(powers.begin(), powers.end(), c.second), powers.end()) << c.pack;
    }
    EXPECT_FALSE(VyrUserManager::getIsDailyPackIdentifier(kPrefix + "starterpack"));
    EXPECT_FALSE(VyrUserManager::getIsDailyPackIdentifier("blazingheart"));
}

TEST_F(PlayerPurchases, ARestartInTheMiddleOfAGrantCreditsItExactlyOnce) {
    // Something in the grant saves half-way (the reward popup's wiring, say) and the process dies
    // there: the file must hold all of the grant or none of it.
    std::string fileMidGrant;
    VyrUserManager::Links links = VyrUserManager::getLinks();
    // purchaseComplete is called from within addIAP(), so this flush is a save attempt in the
    // middle of the grant, and the text read afterwards is what a process dying there would leave
    // on disk.
    links.purchaseComplete = [&](const std::string&) {
        VyrUserManager::sharedManager()->flushIfNecessary();
        fileMidGrant = savedText();
    };
    VyrUserManager::setLinks(links);
    // The 7 diamonds are saved first, so that a file exists during the grant; the text taken then
    // must be that older state without either record key.
    user()->addToTotalDiamonds(7, "");
    user()->flushIfNecessary();
    user()->addIAP(kPrefix + "eruptiondiamonds", "crash", 1000);
    ASSERT_FALSE(fileMidGrant.empty());
    EXPECT_EQ(fileMidGrant.find("nest_crash"), std::string::npos);
    EXPECT_EQ(fileMidGrant.find("egg_crash"), std::string::npos);

    // The process died with that file on disk; the store delivers the transaction again.
    writeSave(fileMidGrant);
    links.purchaseComplete = nullptr;
    VyrUserManager::setLinks(links);
    // After loading the mid-grant file, the redelivered transaction must pay in full, with the
    // first-purchase figure of 1650: 7 + 1650. Had the file kept a record of the purchase, it
    // would pay less or nothing.
    restart()->addIAP(kPrefix + "eruptiondiamonds", "crash", 1000);
    EXPECT_EQ(user()->getTotalDiamonds(), 7 + 1650);
    // This restart loads the file that the finished purchase wrote, so the same id is known and
    // adds nothing.
    restart()->addIAP(kPrefix + "eruptiondiamonds", "crash", 1000);
    EXPECT_EQ(user()->getTotalDiamonds(), 7 + 1650);
}

TEST_F(PlayerPurchases, TheStarterPackWindowOpensAtItsFirstQuery) {
    // The query itself starts the 48 hours (172800 s), so it has to come before the clock is
    // moved. The last second still counts: the pack shows at +172800 and is gone at +172801.
    EXPECT_EQ(user()->getStarterPackExpireDate(), kNow + 172800);
    NumberUtil::setFixedTime(kNow + 172800);
    EXPECT_TRUE(user()->getCanShowStarterPack());
    NumberUtil::setFixedTime(kNow + 172801);
    EXPECT_FALSE(user()->getCanShowStarterPack());
}

// ----- First run -----

class PlayerMigration : public PlayerStateFixture {};

TEST_F(PlayerMigration, VersionTwoLocksItsPowersAndTakesBackDiamondsUpToTheBalance) {
    // Here the balance of 300 alone is under the limit of 500, but the 400 under "nest_a" is
    // counted with it. The full 500 is therefore taken, leaving -200.
    writeSave(R"({"balancing_version":2,"ability_level_101":3,"ability_level_104":2,"gladion_ability_1":101,)"
              R"("user_diamonds":"300","nest_a":400,"gladion_level_1":"7","gladion_dps_1":"500",)"
              R"("gladion_level_2":"0","stage_dps":"9"})");
    restart()->firstRun();
    // Power 101 is locked in the user state and in the ability manager alike, and it is also taken
    // off the hero that carried it. Power 104 keeps its level 2.
    EXPECT_EQ(user()->getLevelForAbility(101), 0);
    EXPECT_EQ(VyrAbilityManager::sharedManager()->getLevel(101), 0);
    EXPECT_EQ(user()->getLevelForAbility(104), 2);
    EXPECT_EQ(user()->getGladionAbility(1), 0);
    EXPECT_FALSE(user()->contains("gladion_ability_1"));
    // The claw-back leaves what the player no longer has as a debt.
    EXPECT_EQ(user()->getTotalDiamonds(), -200);
    EXPECT_EQ(user()->getIntValueForKey("balancing_version"), 3);
    // Hero 1 had level 7 and restarts at 1. Hero 2, stored at level 0, loses its key, and the
    // stored damage values go as well, since they belonged to the old levels.
    EXPECT_EQ(user()->getLevelForGladion(1), 1);
    EXPECT_FALSE(user()->contains("gladion_level_2"));
    EXPECT_FALSE(user()->contains("gladion_dps_1"));
    EXPECT_FALSE(user()->contains("stage_dps"));
}

TEST_F(PlayerMigration, VersionTwoWithEnoughDiamondsLosesFiveHundred) {
    // 800 - 500 leaves 300, so an amount above the limit is reduced and not emptied.
    writeSave(R"({"balancing_version":2,"user_diamonds":"800"})");
    restart()->firstRun();
    EXPECT_EQ(user()->getTotalDiamonds(), 300);
}

// Five hundred or more, counting the purchased shards, loses five hundred; less keeps its balance.
TEST_F(PlayerMigration, VersionTwoTakesBackDiamondsFromFiveHundredOn) {
    struct Case { const char* balance; std::int64_t after; };
    // The limit is inclusive: 499 stays untouched, while 500 becomes 0 and 501 becomes 1.
    for (const Case& c : {Case{"499", 499}, Case{"500", 0}, Case{"501", 1}}) {
        writeSave(std::string(R"({"balancing_version":2,"user_diamonds":")") + c.balance + "\"}");
        restart()->firstRun();
        EXPECT_EQ(user()->getTotalDiamonds(), c.after) << c.balance;
    }
}

TEST_F(PlayerMigration, VersionOneKeepsPowersAndDiamondsButResetsHeroLevels) {
    // The lock on power 101 and the loss of 500 diamonds belong to version 2 alone. The hero reset
    // applies here as well, taking level 40 to 1, and a hero without a level key does not gain
    // one.
    writeSave(R"({"balancing_version":1,"ability_level_101":3,"user_diamonds":"800","gladion_level_3":"40"})");
    restart()->firstRun();
    EXPECT_EQ(user()->getLevelForAbility(101), 3);
    EXPECT_EQ(user()->getTotalDiamonds(), 800);
    EXPECT_EQ(user()->getLevelForGladion(3), 1);
    EXPECT_FALSE(user()->contains("gladion_level_4"));
}

TEST_F(PlayerMigration, InceptionIsNowForANewSaveAndTheLegacyDateForAnOldOne) {
    // The second firstRun(), 50 s later, must leave the date alone, so repeated calls do no harm.
    user()->firstRun();
    EXPECT_EQ(user()->getInception(), kNow);
    EXPECT_EQ(user()->getIntValueForKey("balancing_version"), 3);
    NumberUtil::setFixedTime(kNow + 50);
    user()->firstRun();
    EXPECT_EQ(user()->getInception(), kNow);

    // A save time without an inception marks an old save. Reading the date gives 0 until
    // firstRun() fills in the fixed legacy value.
    writeSave(R"({"last_save_timestamp":"1500000000"})");
    EXPECT_EQ(restart()->getInception(), 0);
    user()->firstRun();
    EXPECT_EQ(user()->getInception(), 1534161600);
}

TEST_F(PlayerMigration, TheLegacyInventoryBecomesShardsAndIsDeleted) {
    const std::string inventory = folders.writable + "_inventory.json";
    // Of the five entries just the two with id 104 count. The zero id, the bare text and the id
    // given as text are skipped without spoiling the rest.
    writeWholeFile(inventory,
                   R"({"powerGems":[{"powerGem_id":104},{"powerGem_id":104},{"powerGem_id":0},"x",{"powerGem_id":"a"}]})");
    // The call is made for its effect: creating the manager imports the legacy file, turns it into
    // shards, saves them and deletes it.
    VyrInventoryManager::sharedManager();
    EXPECT_EQ(VyrAbilityManager::sharedManager()->getShards(104), 2);
    EXPECT_FALSE(fileExists(inventory));
    EXPECT_TRUE(savedHas("ability_count_104"));
}

TEST_F(PlayerMigration, AnUnreadableLegacyInventoryIsDeletedWithoutShards) {
    const std::string inventory = folders.writable + "_inventory.json";
    // The text breaks off inside the array, so it does not parse. The file is removed all the same
    // and is not met again at the next start.
    writeWholeFile(inventory, "[1,2");
    VyrInventoryManager::sharedManager();
    EXPECT_FALSE(fileExists(inventory));
    EXPECT_EQ(VyrAbilityManager::sharedManager()->getShards(104), 0);
}

// A legacy list longer than any player's gems is set aside unread: no shard comes of it.
TEST_F(PlayerMigration, ALegacyInventoryPastItsBoundIsSetAsideWithoutShards) {
    const std::string inventory = folders.writable + "_inventory.json";
    std::string text = R"({"powerGems":[{"powerGem_id":104}],"pad":")";
    // The closing quote and brace take 2 bytes, so the padding is MAX_FILE_BYTES + 1 less the
    // opening text less 2, and the whole is one byte past the bound. It is valid JSON holding a
    // real gem, so the size alone keeps it from being imported.
    text += std::string(VyrInventoryManager::MAX_FILE_BYTES + 1 - text.size() - 2, 'x') + "\"}";
    ASSERT_EQ(text.size(), VyrInventoryManager::MAX_FILE_BYTES + 1);
    writeWholeFile(inventory, text);
    VyrInventoryManager::sharedManager();
    EXPECT_FALSE(fileExists(inventory));
    // The bytes are kept unchanged under the new name.
    EXPECT_EQ(readWholeFile(inventory + ".unreadable"), text);
    EXPECT_EQ(VyrAbilityManager::sharedManager()->getShards(104), 0);
}

// ----- Settings, rank and experience -----

class PlayerSettings : public PlayerStateFixture {};

TEST_F(PlayerSettings, CountryCodesKeepTheLastValidOne) {
    // "--" is ignored and leaves "DE" standing. After "DEU" the stored country no longer counts as
    // valid.
    user()->setLastDetectedCountry("DE");
    user()->setLastDetectedCountry("--");
    EXPECT_EQ(user()->getLastDetectedCountry(), "DE");
    EXPECT_TRUE(user()->isLastDetectedCountryValid());
    user()->setLastDetectedCountry("DEU");
    EXPECT_FALSE(user()->isLastDetectedCountryValid());
}

TEST_F(PlayerSettings, ACountryCodeTooLongForOneIsNeitherStoredNorRead) {
    std::string accented;
    // In UTF-8 this letter takes two bytes, so the text is 2000 bytes long. The setter must ignore
    // it and keep "FR"; the getter must refuse it too when it is already in the state.
    for (int i = 0; i < 1000; ++i) accented += "é";
    user()->setLastDetectedCountry("FR");
    user()->setLastDetectedCountry(accented);
    EXPECT_EQ(user()->getLastDetectedCountry(), "FR");
    // A saved state that already holds one, as an older build or an edited file leaves it.
    user()->setStringValueForKey(accented, "detected_country");
    EXPECT_EQ(user()->getLastDetectedCountry(), "");
    EXPECT_FALSE(user()->isLastDetectedCountryValid());
}

TEST_F(PlayerSettings, TheOldCloudSwitchIsMigratedWhateverItHeld) {
    // The old key holds 0 here, and still the answer is "enabled". Asking for the setting performs
    // the migration, so the old key is gone afterwards.
    user()->setIntValueForKey(0, "disabled_cloud_save", true);
    EXPECT_TRUE(user()->getCloudSaveEnabled());
    EXPECT_FALSE(user()->contains("disabled_cloud_save"));
}

TEST_F(PlayerSettings, TheConsentChoiceReachesThePlatform) {
    bool optedIn = false;
    bool performance = false;
    VyrUserManager::Links links = VyrUserManager::getLinks();
    links.gdprOptedIn = [&](bool in, bool perf, bool) {
        optedIn = in;
        performance = perf;
    };
    VyrUserManager::setLinks(links);
    // The performance choice is set before opting in, so that the call made for the opt-in can
    // carry both values.
    user()->setPrivacySettingPerformance(true);
    user()->setGDPROptedIn(true);
    EXPECT_TRUE(optedIn);
    EXPECT_TRUE(performance);
    EXPECT_TRUE(user()->isGDPROptedIn());
}

TEST_F(PlayerSettings, ExperienceRaisesAtMostSixteenRanksACall) {
    std::int64_t twentyRanks = 0;
    // getXPToRank(rank) is the cost of reaching that rank from the one before. A new player has
    // rank 1, so twenty ranks are the costs of ranks 2 to 21.
    for (int rank = 2; rank <= 21; ++rank) twentyRanks += VyrBalancingManager::getXPToRank(rank);
    int rankUps = 0;
    VyrUserManager::Links links = VyrUserManager::getLinks();
    links.battleExists = [] { return true; };
    links.rankUp = [&] { ++rankUps; };
    VyrUserManager::setLinks(links);
    user()->addXP(twentyRanks);
    // One call stops after sixteen ranks, at 1 + 16 = 17, and keeps the experience of the other
    // four as the remainder. The rank-up link is called once for the whole batch, not once a rank.
    EXPECT_EQ(user()->getRank(), 17);
    std::int64_t sixteen = 0;
    for (int rank = 2; rank <= 17; ++rank) sixteen += VyrBalancingManager::getXPToRank(rank);
    EXPECT_EQ(user()->getCurrentXP(), twentyRanks - sixteen);
    EXPECT_EQ(rankUps, 1);
    EXPECT_EQ(stats()->getLongValueForStat(StatTypeNS::XP_COLLECTED), twentyRanks);
    // Adding nothing still works through the remainder: the four ranks left over bring the player
    // from 17 to 21.
    user()->addXP(0);
    EXPECT_EQ(user()->getRank(), 21);
}

TEST_F(PlayerSettings, RankReadsAsAtLeastOne) {
    // Zero, a negative number, a text and a boolean stand for the ways in which a stored level can
    // be unusable.
    for (const char* stored : {"0", "-4", "\"abc\"", "true"}) {
        writeSave(std::string("{\"level\":") + stored + "}");
        EXPECT_EQ(restart()->getRank(), 1) << stored;
    }
}

// ----- Run progress -----

class PlayerRun : public PlayerStateFixture {};

TEST_F(PlayerRun, CrateSlotsHoldThreeAndShiftTheirStartTimes) {
    EXPECT_EQ(user()->addCrate(1), 0);
    EXPECT_EQ(user()->addCrate(2), 1);
    EXPECT_EQ(user()->addCrate(3), 2);
    EXPECT_EQ(stats()->getLongValueForStat(StatTypeNS::CRATES_COLLECTED), 3);
    // With three crates held the answer is -1, and the refused crate is not counted in the
    // statistics.
    EXPECT_EQ(user()->addCrate(1), -1);
    EXPECT_EQ(stats()->getLongValueForStat(StatTypeNS::CRATES_COLLECTED), 3);
    EXPECT_EQ(stats()->getLongValueForStat(StatTypeNS::member(StatTypeNS::CRATE_COLLECTED_BY_TYPE, 1)), 1);

    // Slot 1 is left without a start time on purpose. Removing slot 0 moves the others down by
    // one, so index 0 now reads -1 and the 300 moves from index 2 to 1. The key of the last slot
    // has to go, or a crate added there later would take over its time.
    user()->setStartTimeForCrateByIndex(0, 100);
    user()->setStartTimeForCrateByIndex(2, 300);
    user()->removeCrate(0);
    EXPECT_EQ(user()->getCrates(), (std::vector<int>{2, 3}));
    EXPECT_EQ(user()->getStartTimeForCrateByIndex(0), -1);
    EXPECT_EQ(user()->getStartTimeForCrateByIndex(1), 300);
    EXPECT_FALSE(user()->contains("crate_start_timestamp_2"));
    // An index past the last crate is ignored.
    user()->removeCrate(5);
    EXPECT_EQ(user()->getCrates().size(), 2u);
}

TEST_F(PlayerRun, SkippingMovesTheStartBackByTheTypesSkipTime) {
    struct Case {
        int type;
        int seconds;
    };
    // Types 1, 2 and 3 skip half an hour, one hour and three hours; type 9 gets the same half hour
    // as type 1.
    for (const Case c : {Case{1, 1800}, Case{2, 3600}, Case{3, 10800}, Case{9, 1800}}) {
        EXPECT_EQ(VyrUserManager::getSkipTimeForCrateInSeconds(c.type), c.seconds);
    }
    // Slot 0 now holds a crate of type 3, so skipping moves its start back by 10800 s, which
    // counts as time already waited.
    user()->addCrate(3);
    user()->setStartTimeForCrateByIndex(0, kNow);
    user()->skipTimeForCrateByIndex(0);
    EXPECT_EQ(user()->getStartTimeForCrateByIndex(0), kNow - 10800);
    // A slot without a crate waits for nothing.
    EXPECT_EQ(user()->getSecondsRemainingForCrateByIndex(2), 0);
}

TEST_F(PlayerRun, AStoredSequenceResumesWithJunkOnly) {
    user()->setSequence({101, 305, 102});
    // The text keeps 305 as it was set; the replacement by 102 happens when the sequence is read,
    // while 101 and 102 pass unchanged.
    EXPECT_EQ(user()->getStringValueForKey("sequence"), "101,305,102");
    EXPECT_EQ(user()->getSequence(), (std::vector<int>{101, 102, 102}));
}

TEST_F(PlayerRun, TheStageReadsOnlyBesideASaveTimeAndAtLeastOne) {
    struct Case {
        const char* stage;
        bool stamped;
        double expected;
    };
    // The same "7" reads as 1 without a save time and as 7 with one. Zero, a negative number, junk
    // and an empty text fall back to 1 even when the save time is there.
    const Case cases[] = {{"7", false, 1}, {"7", true, 7}, {"0", true, 1}, {"-12", true, 1},
                          {"garbage", true, 1}, {"", true, 1}};
    for (const Case& c : cases) {
        std::string save = std::string("{\"stage\":\"") + c.stage + "\"";
        if (c.stamped) save += ",\"last_save_timestamp\":\"1699999000\"";
        writeSave(save + "}");
        EXPECT_DOUBLE_EQ(restart()->getStage()->getApproximateValue(), c.expected) << c.stage << c.stamped;
    }
}

TEST_F(PlayerRun, AHeroOfLevelOneGetsTheStartDamageAndNoPrevious) {
    setHeroLevel(1, 1);
    // Asking for the damage has a side effect: it works the value out and stores both the current
    // and the previous figure. At level 1 there is no earlier step, so the previous figure is
    // zero.
    EXPECT_DOUBLE_EQ(user()->getBaseDPSForGladion(1)->getApproximateValue(), 75.0);
    EXPECT_TRUE(user()->contains("gladion_dps_1"));
    EXPECT_TRUE(user()->contains("gladion_prev_dps_1"));
    EXPECT_TRUE(user()->getPrevDPSForGladion(1)->isEqualToBigNumber(BigNumber::create()));
    // Locked heroes have none and store none.
    EXPECT_TRUE(user()->getBaseDPSForGladion(2)->isEqualToBigNumber(BigNumber::create()));
    EXPECT_FALSE(user()->contains("gladion_dps_2"));
}

TEST_F(PlayerRun, DamageGrowsStepByStepAsTheHeroLevels) {
    setHeroLevel(1, 3);
    // 75, doubled at level 1, then the last increase repeated: 150 + 75.
    EXPECT_DOUBLE_EQ(user()->getBaseDPSForGladion(1)->getApproximateValue(), 225.0);
    // The previous figure trails by one step: 150 at level 2 against 225 at level 3. One more
    // increment adds the same 75 again, giving 300.
    EXPECT_DOUBLE_EQ(user()->getPrevDPSForGladion(1)->getApproximateValue(), 150.0);
    user()->incrementDPSForGladion(1);
    EXPECT_DOUBLE_EQ(user()->getBaseDPSForGladion(1)->getApproximateValue(), 300.0);
}

TEST_F(PlayerRun, JunkAndCarbonStayInTheirRanges) {
    // A new player starts with 5 junk. The counter stops at 0 going down and at 100 going up.
    EXPECT_EQ(user()->getJunkCount(), 5);
    user()->setIntValueForKey(1, "junk");
    user()->decrementJunkCount();
    EXPECT_EQ(user()->getJunkCount(), 0);
    user()->decrementJunkCount();
    EXPECT_EQ(user()->getJunkCount(), 0);
    user()->setIntValueForKey(100, "junk");
    user()->incrementJunkCount();
    EXPECT_EQ(user()->getJunkCount(), 100);
    // From 4999 the first increment reaches the cap of 5000 and the second has no effect.
    user()->setIntValueForKey(4999, "carbon");
    user()->incrementCarbonCount();
    user()->incrementCarbonCount();
    EXPECT_EQ(user()->getCarbonCount(), 5000);
    EXPECT_EQ(user()->getCarbonDiamonds(), 500);
    // Reading a negative count answers 0 and also removes the bad key from the state.
    user()->setIntValueForKey(-7, "carbon");
    EXPECT_EQ(user()->getCarbonCount(), 0);
    EXPECT_FALSE(user()->contains("carbon"));
}

TEST_F(PlayerRun, AchievementsCountAsEarnedWhenTrueOrALongText) {
    // The flag true and the three-letter "yes" count; the two-letter "ok", false, the number 1 and
    // a missing entry do not.
    writeSave(R"({"achievements":{"a":true,"b":"yes","c":"ok","d":false,"e":1}})");
    struct Case {
        const char* id;
        bool earned;
    };
    for (const Case c : {Case{"a", true}, Case{"b", true}, Case{"c", false}, Case{"d", false}, Case{"e", false},
                         Case{"z", false}}) {
        EXPECT_EQ(restart()->hasAchievement(c.id), c.earned) << c.id;
    }
    // Adding "c" replaces its old "ok" in place, so there are still five entries and "b" is still
    // earned.
    user()->addAchievement("c");
    EXPECT_TRUE(user()->hasAchievement("c"));
    EXPECT_TRUE(user()->hasAchievement("b"));
    EXPECT_EQ(user()->getAchievements().size(), 5u);
}

TEST_F(PlayerRun, TheABGroupIsChosenOnceAndToggles) {
    // The group is 1 or 2, and 3 minus the group is the other one: 3 - 1 = 2 and 3 - 2 = 1. The
    // second getAB() shows that the choice is kept.
    const int group = user()->getAB();
    EXPECT_TRUE(group == 1 || group == 2);
    EXPECT_EQ(user()->getAB(), group);
    user()->devToggleAB();
    EXPECT_EQ(user()->getAB(), 3 - group);
}

TEST_F(PlayerRun, OneTimeProductsCanBeBoughtOnlyOnce) {
    EXPECT_TRUE(user()->getCanPurchaseProduct(kPrefix + "oceandiamonds"));
    // A diamond pack stays on sale after it has been marked as bought. An id that is not in the
    // product list shares the index -1, so marking -1 as bought blocks it.
    user()->setHasBoughtIAP(4, true);
    EXPECT_TRUE(user()->getCanPurchaseProduct(kPrefix + "oceandiamonds"));
    EXPECT_TRUE(user()->getCanPurchaseProduct("com.other.product"));
    user()->setHasBoughtIAP(-1, true);
    EXPECT_FALSE(user()->getCanPurchaseProduct("com.other.product"));
}

// ----- Prestige -----

class PlayerPrestige : public PlayerStateFixture {};

TEST_F(PlayerPrestige, TheResetRemovesExactlyTheRunAndKeepsTheRest) {
    // The two lists set the boundary of the reset. Families of keys are split between them:
    // "stat_24" and "stat_26" belong to the run while "stat_12" stays, and a hero's level goes
    // while the power it carries is kept. A new key belongs in one of the lists.
    const char* const runKeys[] = {"user_credits", "thumb27", "last_save_timestamp", "stage", "sequence",
                                   "enemy_index", "current_enemy", "enemy_remaining_health", "current_location",
                                   "bonuses_applied", "crates", "junk", "objectives", "stat_24", "stat_26",
                                   "gladion_level_0", "gladion_level_3", "gladion_unlocked_order_5", "gladion_dps_1",
                                   "gladion_prev_dps_2", "gladion_ttu_index_4"};
    const char* const keptKeys[] = {"user_diamonds", "user_prestige", "crate_start_timestamp_0", "ability_level_101",
                                    "ability_count_203", "achievements", "stat_12", "item_count_4", "gladion_ability_1",
                                    "user_uuid"};
    for (const char* key : runKeys) user()->setStringValueForKey("1", key);
    // Achievements must hold an object and not the text "1". The loop below skips keys that are
    // already present, so it does not overwrite this one.
    user()->setObjectValueForKey("achievements", JSONObject());
    for (const char* key : keptKeys) {
        if (!user()->contains(key)) user()->setStringValueForKey("1", key);
    }
    user()->setObjectValueForKey("objectives", JSONObject());
    user()->disableFlush(FlushReasonNS::Prestige, true);
    user()->doPrestige();
    for (const char* key : runKeys) EXPECT_FALSE(user()->contains(key)) << key;
    for (const char* key : keptKeys) EXPECT_TRUE(user()->contains(key)) << key;
    EXPECT_EQ(stats()->getLongValueForStat(StatTypeNS::PRESTIGE_COUNT), 1);
    // With their keys gone, the getters answer like a new player's: 5 junk and stage 1.
    EXPECT_EQ(user()->getJunkCount(), 5);
    EXPECT_DOUBLE_EQ(user()->getStage()->getApproximateValue(), 1.0);
    // Held back while the prestige is applied, but not lost.
    EXPECT_FALSE(fileExists(userFile()));
    user()->disableFlush(FlushReasonNS::Prestige, false);
    user()->flushIfNecessary();
    EXPECT_TRUE(savedHas("stat_2"));
}

// ----- Sessions, server time and flush gating -----

class PlayerSessions : public PlayerStateFixture {
protected:
    void TearDown() override {
        // Several of these tests start server-time requests and do not wait for a reply. The queue
        // is emptied before the base fixture is torn down, so that none of them reaches a later
        // test.
        HttpClient::sharedManager()->clearRequestQueue();
        PlayerStateFixture::TearDown();
    }
};

TEST_F(PlayerSessions, ANewSessionBeginsAfterMoreThanTwoMinutesAway) {
    // Going to the background and coming back have no effect on the session until this flag is
    // set, as the next test shows.
    VyrUserManager::IS_READY_TO_PLAY = true;
    struct Case {
        std::int64_t away;
        int videosAfter;
    };
    // The limit is "more than 120 s": after exactly 120 s the video count of the session is kept,
    // and after 121 s it restarts at 0.
    for (const Case c : {Case{120, 1}, Case{121, 0}}) {
        NumberUtil::setFixedTime(kNow);
        user()->incrementVideoCompletedThisSession();
        user()->onEnterBackground();
        NumberUtil::setFixedTime(kNow + c.away);
        user()->onEnterForeground();
        EXPECT_EQ(user()->getVideoCompletedThisSession(), c.videosAfter) << c.away;
        // Clears the count left over by the 120 s case through a long absence, so that the next
        // case starts from 0 as well.
        while (user()->getVideoCompletedThisSession() > 0) {
            user()->onEnterBackground();
            NumberUtil::setFixedTime(kNow + c.away + 1000);
            user()->onEnterForeground();
        }
    }
}

TEST_F(PlayerSessions, NothingHappensBeforeTheGameIsReady) {
    // This relies on the ready flag being off when the test starts. An absence of 1000 s would
    // otherwise begin a new session and set the count back to 0.
    user()->incrementVideoCompletedThisSession();
    user()->onEnterBackground();
    NumberUtil::setFixedTime(kNow + 1000);
    user()->onEnterForeground();
    EXPECT_EQ(user()->getVideoCompletedThisSession(), 1);
    EXPECT_EQ(user()->getPendingRequestCount(), 0);
}

TEST_F(PlayerSessions, TheServerTimeIsAskedForAgainByHowFarTheClockIsOff) {
    struct Case {
        std::int64_t serverTime;  // -1: none stored
        std::int64_t waitsUntil;  // seconds after the last request before a new one goes out
    };
    // Without a stored time the wait is 60 s; with a clock 100 s off it is 300 s; with one 7 hours
    // off, past the six hours allowed, it is 60 s again.
    for (const Case c : {Case{-1, 60}, Case{kNow - 100, 300}, Case{kNow - 7 * 3600, 60}}) {
        restart();
        if (c.serverTime > 0) user()->setLongValueForKey(c.serverTime, "server_time");
        NumberUtil::setFixedTime(kNow);
        user()->doRequestServerTime();
        const int sent = user()->getPendingRequestCount();
        NumberUtil::setFixedTime(kNow + c.waitsUntil);
        // getServerTime() answers the stored value and, as a side effect, sends a new request once
        // the wait is over. At exactly the limit the pending count must not move; one second later
        // it must rise by one.
        EXPECT_EQ(user()->getServerTime(), c.serverTime);
        EXPECT_EQ(user()->getPendingRequestCount(), sent) << c.serverTime;
        NumberUtil::setFixedTime(kNow + c.waitsUntil + 1);
        user()->getServerTime();
        EXPECT_EQ(user()->getPendingRequestCount(), sent + 1) << c.serverTime;
        HttpClient::sharedManager()->clearRequestQueue();
    }
}

TEST_F(PlayerSessions, TheClockIsValidWithinSixHoursOfTheServer) {
    // Without a server time the clock is not valid. With one, the difference must be under 21600 s
    // in either direction: 21599 passes and 21600 fails.
    EXPECT_FALSE(user()->isTimeValid());
    user()->setLongValueForKey(kNow - 21599, "server_time");
    EXPECT_TRUE(user()->isTimeValid());
    user()->setLongValueForKey(kNow - 21600, "server_time");
    EXPECT_FALSE(user()->isTimeValid());
    user()->setLongValueForKey(kNow + 21599, "server_time");
    EXPECT_TRUE(user()->isTimeValid());
}

TEST_F(PlayerSessions, TheLowestRegisteredFlushReasonHoldsSavingBack) {
    // CloudSync is registered first, yet Prestige is reported, so the order of the calls does not
    // matter. Lifting one reason uncovers the other, and saving stays off until both are lifted.
    user()->disableFlush(FlushReasonNS::CloudSync, true);
    user()->disableFlush(FlushReasonNS::Prestige, true);
    EXPECT_EQ(user()->isFlushDisabled(), FlushReasonNS::Prestige);
    user()->disableFlush(FlushReasonNS::Prestige, false);
    EXPECT_EQ(user()->isFlushDisabled(), FlushReasonNS::CloudSync);
    user()->disableFlush(FlushReasonNS::None, true);
    user()->disableFlush(FlushReasonNS::CloudSync, false);
    EXPECT_EQ(user()->isFlushDisabled(), FlushReasonNS::None);
}

TEST_F(PlayerSessions, AHeldBackSaveIsWrittenAtTheNextSavePoint) {
    int cloudChanges = 0;
    VyrUserManager::Links links = VyrUserManager::getLinks();
    // This link is called when a save is really written: it stays at 0 while saving is held back,
    // and reaches 1 with the write that follows.
    links.cloudSaveInvalidate = [&] { ++cloudChanges; };
    VyrUserManager::setLinks(links);
    user()->disableFlush(FlushReasonNS::CloudSync, true);
    user()->addToTotalDiamonds(12, "");
    user()->flushIfNecessary();
    EXPECT_FALSE(fileExists(userFile()));
    // The flush that was held back must leave the state dirty, since that is what makes the later
    // flush write.
    EXPECT_TRUE(user()->isDirty());
    EXPECT_EQ(cloudChanges, 0);
    user()->disableFlush(FlushReasonNS::CloudSync, false);
    // No further change is needed for the held-back one to reach the file.
    user()->flushIfNecessary();
    EXPECT_TRUE(savedHas("user_diamonds"));
    EXPECT_EQ(cloudChanges, 1);
}

TEST_F(PlayerSessions, AnEventStateNeverGoesBack) {
    // The lower state 1 is ignored after 2, and setting 2 again does no harm. An event without a
    // stored state reads as 0.
    user()->setEventState(3, 2);
    user()->setEventState(3, 1);
    EXPECT_EQ(user()->getEventState(3), 2);
    user()->setEventState(3, 2);
    EXPECT_EQ(user()->getEventState(3), 2);
    EXPECT_EQ(user()->getEventState(4), 0);
}

TEST_F(PlayerSessions, RewardTalliesRestartAfterTheirPeriod) {
    // The period is 168 hours, one week. After 167 hours the tally still reads 40.
    setStat(StatTypeNS::HC_IAM_REWARD_PERIOD_START_TIMESTAMP, static_cast<double>(kNow));
    setStat(StatTypeNS::HC_IAM_REWARDED, 40);
    NumberUtil::setFixedTime(kNow + 167 * 3600);
    EXPECT_DOUBLE_EQ(user()->getIAMRewardedByPeriodHrs(2, 168)->getApproximateValue(), 40.0);
    NumberUtil::setFixedTime(kNow + 169 * 3600);
    // Reading after 169 hours restarts the period: the answer is 0, the statistic is cleared, and
    // the period start moves to the current time, not to the end of the old period.
    EXPECT_DOUBLE_EQ(user()->getIAMRewardedByPeriodHrs(2, 168)->getApproximateValue(), 0.0);
    EXPECT_EQ(stats()->getLongValueForStat(StatTypeNS::HC_IAM_REWARDED), 0);
    EXPECT_EQ(stats()->getLongValueForStat(StatTypeNS::HC_IAM_REWARD_PERIOD_START_TIMESTAMP), kNow + 169 * 3600);
    // A kind without a tally, such as 7 here, answers zero.
    EXPECT_DOUBLE_EQ(user()->getIAMRewardedByPeriodHrs(7, 168)->getApproximateValue(), 0.0);
}

TEST_F(PlayerSessions, AchievementCountersCountUp) {
    user()->incAchievementKeyBossesBeaten();
    user()->incAchievementKeyBossesBeaten();
    user()->incAchievementKeyPSACount();
    EXPECT_EQ(user()->getAchievementKeyBossesBeaten(), 2);
    EXPECT_EQ(user()->getAchievementKeyPSACount(), 1);
    // The counter is kept as text in the state, so the raw key reads "2".
    EXPECT_EQ(user()->getStringValueForKey("achievement_bosses_beaten"), "2");
}

// ----- The saved file -----

class PlayerSaveFile : public PlayerStateFixture {};

TEST_F(PlayerSaveFile, AFullSaveReadsBackEqual) {
    user()->getUserFileUUID();
    user()->addToTotalCredits(BigNumber::createWithString("123.456aa"), "");
    // 9876543210 does not fit in 32 bits, so the comparison at the end also shows that the balance
    // is written and read at its full width.
    user()->addToTotalDiamonds(9876543210LL, "");
    user()->addToTotalPrestigePoints(77, TrackingSourceNS::Stages);
    user()->addCrate(2);
    user()->setStartTimeForCrateByIndex(0, kNow - 5);
    user()->setSequence({101, 102});
    user()->setEventState(7, 2);
    user()->addAchievement("millionaire");
    user()->setMute(true);
    user()->updateLastSaveTimestamp();
    setHeroLevel(2, 40);
    // Called for its side effect of storing the hero's damage values, which puts those keys into
    // the file too.
    user()->getBaseDPSForGladion(2);
    user()->addXP(5000);
    user()->firstRun();
    // Taken after the last change. Comparing whole texts covers each key in the save, including
    // those that the checks below do not name.
    const std::string before = user()->getUserFileJSONString();
    user()->setNeedsFlush();
    user()->flushIfNecessary();
    VyrUserManager* reloaded = restart();
    EXPECT_EQ(reloaded->getUserFileJSONString(), before);
    EXPECT_EQ(reloaded->getTotalDiamonds(), 9876543210LL);
    EXPECT_EQ(reloaded->getTotalCredits()->toString(), BigNumber::createWithString("123.456aa")->toString());
    EXPECT_EQ(reloaded->getEventState(7), 2);
}

// Every value of the file may be damaged; each accessor answers its default and the next save
// writes a file that reads back.
TEST_F(PlayerSaveFile, DamagedValuesAnswerTheirDefaults) {
    writeSave(R"({"user_credits":[1,2],"user_diamonds":{"a":1},"user_prestige":"many","level":"x",)"
              R"("current_xp":-9,"crates":"a,,-3,2,2,2,2","sequence":{},"stage":true,"last_save_timestamp":"q",)"
              R"("junk":"900","carbon":"-4","server_time":"soon","event_state":5,"achievements":[true],)"
              R"("gladion_level_1":"-3","gladion_level_2":"1e99","ability_level_101":77,"gladion_ability_2":"Nope",)"
              R"("enemy_index":-4,"current_location":-2,"enemy_remaining_health":"-5","ab":9,)"
              R"("crate_start_timestamp_0":"zz","achievement_psa_count":"-2","mute":"yes"})");
    VyrUserManager* player = restart();
    EXPECT_TRUE(player->getTotalCredits()->isEqualToBigNumber(BigNumber::create()));
    EXPECT_EQ(player->getTotalDiamonds(), 0);
    EXPECT_EQ(player->getTotalPrestigePoints(), 0);
    EXPECT_EQ(player->getRank(), 1);
    EXPECT_EQ(player->getCurrentXP(), 0);
    // Of "a,,-3,2,2,2,2" the text, the empty entry and the negative type are dropped, and the four
    // that remain are cut to the three slots.
    EXPECT_EQ(player->getCrates(), (std::vector<int>{2, 2, 2}));
    EXPECT_TRUE(player->getSequence().empty());
    EXPECT_DOUBLE_EQ(player->getStage()->getApproximateValue(), 1.0);
    // A number out of range is brought back to the nearest bound where there is one: junk 900
    // reads as 100, and ability level 77 as MAX_LEVEL. Values that cannot be read as numbers fall
    // back to the default.
    EXPECT_EQ(player->getJunkCount(), 100);
    EXPECT_EQ(player->getCarbonCount(), 0);
    EXPECT_FALSE(player->isTimeValid());
    EXPECT_EQ(player->getEventState(0), 0);
    EXPECT_FALSE(player->hasAchievement("millionaire"));
    EXPECT_EQ(player->getLevelForGladion(1), 0);
    EXPECT_LE(player->getLevelForGladion(2), 1000000);
    EXPECT_EQ(player->getLevelForAbility(101), VyrAbilityManager::MAX_LEVEL);
    EXPECT_EQ(player->getGladionAbility(2), 0);
    EXPECT_EQ(player->getEnemyIndex(), 0);
    EXPECT_EQ(player->getCurrentLocation(), 0);
    EXPECT_TRUE(player->getRemainingHealthForEnemy()->isEqualToBigNumber(BigNumber::create()));
    // The stored 9 is no group, so a new one is chosen; which of the two it is cannot be foretold.
    const int group = player->getAB();
    EXPECT_TRUE(group == 1 || group == 2);
    EXPECT_EQ(player->getAchievementKeyPSACount(), 0);
    EXPECT_FALSE(player->getMute());

    // The balance was an object and the achievements an array. Writing to them must replace the
    // damaged values with proper ones, so that the 3 diamonds and the achievement are still there
    // after the restart.
    player->addToTotalDiamonds(3, "");
    player->addAchievement("millionaire");
    player->flushIfNecessary();
    VyrUserManager* again = restart();
    EXPECT_TRUE(again->isLoaded());
    EXPECT_EQ(again->getTotalDiamonds(), 3);
    EXPECT_TRUE(again->hasAchievement("millionaire"));
}

}  // namespace
