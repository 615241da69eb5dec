// The shop and reward screens' rules: what they offer, when they buy, pay, close and report.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "battle/PlanetEngine.h"
#include "battle/VyrPopupManager.h"
#include "engine/core/Director.h"
#include "engine/render/ColorLayer.h"
#include "engine/ui/ImageButton.h"
#include "foundation/BigNumber.h"
#include "foundation/NumberUtil.h"
#include "platform/IAPManagerWrapper.h"
#include "platform/PlatformHost.h"
#include "platform/VyrCloudSaveManager.h"
#include "scenes/pages/AbstractScene.h"
#include "screens/progression/VyrTutorial.h"
#include "screens/shop/VyrBuyWithIAPPopup.h"
#include "screens/shop/VyrCarbonBankPopup.h"
#include "screens/shop/VyrCrateRewardPopup.h"
#include "screens/shop/VyrIdleEarningsPopup.h"
#include "screens/shop/VyrInternetNoticePopup.h"
#include "screens/shop/VyrPreRunPopup.h"
#include "screens/shop/VyrShopPage.h"
#include "screens/shop/VyrSkipQuestPopup.h"
#include "screens/shop/VyrStarterPackPopup.h"
#include "screens/shop/VyrTimeSkipEarningsPopup.h"
#include "screens/shop/VyrWatchVideoPage.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"
#include "tests/screens/progression/SpotlightChecks.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {

// The store ids compared below start with this prefix. The shop's offerNameAt gives the bare name
// without it, while getOfferProductId gives the full id.
const std::string kPrefix = "com.halvard.solvane.";

// The store as the screens reach it: every purchase asked for is noted and goes no further.
class RecordingHost : public PlatformHost {
public:
    // Answering false after noting the id ends the purchase there, so no diamonds arrive and a
    // screen has to cope with a purchase that never runs.
    bool getCanPurchaseProduct(const std::string& productId) override {
        purchases.push_back(productId);
        return false;
    }
    std::vector<std::string> purchases;
};

class ShopRules : public PlayerStateFixture {
protected:
    // The clock and these statics outlive a test. A fixed time, a set RESTARTING or a leftover
    // cloud id would change what the idle earnings rule answers in the next one.
    void TearDown() override {
        NumberUtil::useRealTime();
        PlanetEngine::RESTARTING = false;
        VyrCloudSaveManager::MASTER_CLOUD_ID.clear();
        PlayerStateFixture::TearDown();
    }
    VyrUserManager* user() { return VyrUserManager::sharedManager(); }
};

// Seven offers take turns, numbered from 1 by whole days since time 0. Second 86399 is still day 0
// and offer 1, 86400 is day 1 and offer 2, and day 7 wraps round to offer 1.
TEST_F(ShopRules, TheOfferOfTheDayTurnsOverAtMidnightUtc) {
    struct Row { std::int64_t time; int index; const char* product; };
    const Row rows[] = {{0, 1, "blazingheart"},          {86399, 1, "blazingheart"},     {86400, 2, "stormyseas"},
                        {3 * 86400 + 5, 4, "primalrage"}, {6 * 86400, 7, "flameandice"}, {7 * 86400, 1, "blazingheart"}};
    for (const Row& row : rows) {
        EXPECT_EQ(VyrShopPage::offerIndexAt(row.time), row.index) << row.time;
        EXPECT_EQ(VyrShopPage::offerNameAt(row.time), row.product) << row.time;
    }
    EXPECT_STREQ(VyrShopPage::offerDefaultName(5), "Heart of the Storm!");
    // Index 0 lies outside the 1 to 7 range and falls back to the first offer's name.
    EXPECT_STREQ(VyrShopPage::offerDefaultName(0), "Blazing Heart!");
}

// The saving is rounded down to a multiple of five: 0.62 of 1.0 saves 38%, shown as 35%. As a
// float, 0.60 lies slightly above its decimal value, so its saving falls just short of 40 and must
// still not drop to 35. A normal price of zero or less gives an empty text, which avoids the
// division.
TEST_F(ShopRules, SaleSavingsShowInStepsOfFive) {
    struct Row { float sale; float normal; const char* text; };
    const Row rows[] = {{0.60f, 1.0f, "40% OFF"}, {0.62f, 1.0f, "35% OFF"}, {0.599f, 1.0f, "40% OFF"},
                        {1.99f, 3.98f, "50% OFF"}, {1.0f, 1.0f, "0% OFF"},   {1.0f, 0.0f, ""},
                        {1.0f, -1.0f, ""}};
    for (const Row& row : rows) EXPECT_EQ(VyrShopPage::savingsText(row.sale, row.normal), row.text) << row.sale << "/" << row.normal;
}

// A button name is cut down to its pack: the digit in trickle2 and the _cost part are dropped,
// while _sale survives as a suffix of the product id. The offer button answers with the id passed
// in as the second argument, and a name that fits nothing gives an empty string.
TEST_F(ShopRules, ButtonsNameWhatTheyBuy) {
    EXPECT_EQ(VyrShopPage::productForButton("trickle2_btn", ""), kPrefix + "tricklediamonds");
    EXPECT_EQ(VyrShopPage::productForButton("eruption_cost_btn", ""), kPrefix + "eruptiondiamonds");
    EXPECT_EQ(VyrShopPage::productForButton("ocean_cost_sale_btn", ""), kPrefix + "oceandiamondssale");
    EXPECT_EQ(VyrShopPage::productForButton("dualPower_offer2_btn", "offer"), "offer");
    EXPECT_EQ(VyrShopPage::productForButton("massive_btn", "offer"), "");
    EXPECT_EQ(VyrShopPage::crateTypeForButton("elite2_btn"), 2);
    EXPECT_EQ(VyrShopPage::crateTypeForButton("cosmic_btn"), 3);
    // A button that sells no crate gives 0, so 0 cannot be told apart from a crate type 0 by this
    // result alone.
    EXPECT_EQ(VyrShopPage::crateTypeForButton("trickle_btn"), 0);
}

TEST_F(ShopRules, TheBuyPopupOffersTheSmallestPackThatCovers) {
    // Starts at -1, a value no offer produces, so the checks below show that the call really wrote
    // its result.
    std::int64_t diamonds = -1;
    EXPECT_EQ(VyrBuyWithIAPPopup::chooseOffer(1, &diamonds), kPrefix + "tricklediamonds");
    EXPECT_EQ(diamonds, 200);
    // A pack never bought counts with its first-purchase diamonds.
    EXPECT_EQ(VyrBuyWithIAPPopup::chooseOffer(600, &diamonds), kPrefix + "streamdiamonds");
    EXPECT_EQ(diamonds, 625);
    // Once the stream pack has been bought, its first-purchase amount of 625 no longer counts. It
    // then fails to cover 600, and the choice moves up to the eruption pack.
    user()->setHasBoughtIAP(productIndexForTesting(kPrefix + "streamdiamonds"), true);
    EXPECT_EQ(VyrBuyWithIAPPopup::chooseOffer(600, &diamonds), kPrefix + "eruptiondiamonds");
    EXPECT_EQ(diamonds, 1650);
    EXPECT_EQ(VyrBuyWithIAPPopup::chooseOffer(100000, &diamonds), kPrefix + "tricklediamonds");
    EXPECT_EQ(diamonds, 0) << "nothing covers it: the smallest pack, 0 offered";
    EXPECT_EQ(VyrBuyWithIAPPopup::getTrackingItemFromType(1), "crate_");
    EXPECT_EQ(VyrBuyWithIAPPopup::getTrackingItemFromType(5), "idle_doubler");
    EXPECT_EQ(VyrBuyWithIAPPopup::getTrackingItemFromType(6), "vip");
}

TEST_F(ShopRules, IdleEarningsNeedASaveMoreThanAMinuteOld) {
    VyrPopupManager* rules = VyrPopupManager::sharedManager();
    // A fixed clock makes the limit exact: a save 60 seconds old is still too fresh, and one 61
    // seconds old is enough.
    NumberUtil::setFixedTime(1000000);
    user()->setLongValueForKey(-1, "last_save_timestamp");
    EXPECT_FALSE(rules->getShouldShowIdleEarningsPopup()) << "never saved";
    user()->setLongValueForKey(1000000 - 60, "last_save_timestamp");
    EXPECT_FALSE(rules->getShouldShowIdleEarningsPopup());
    user()->setLongValueForKey(1000000 - 61, "last_save_timestamp");
    EXPECT_TRUE(rules->getShouldShowIdleEarningsPopup());
    // From here on the save is old enough, so each refusal comes from the one condition being set.
    // RESTARTING is cleared again before the cloud id is tried, to keep the two apart.
    PlanetEngine::RESTARTING = true;
    EXPECT_FALSE(rules->getShouldShowIdleEarningsPopup());
    PlanetEngine::RESTARTING = false;
    VyrCloudSaveManager::MASTER_CLOUD_ID = "cloud";
    EXPECT_FALSE(rules->getShouldShowIdleEarningsPopup());
}

TEST_F(ShopRules, TheRatePromptWaitsForAThirdPrestigeAndAsksOnce) {
    VyrPopupManager* rules = VyrPopupManager::sharedManager();
    // The count is written straight into the statistics, as the rule reads it from there: 2
    // prestiges are too few and 3 are enough.
    VyrObjectivesManager::sharedManager()->setHighestValueForStat(std::int64_t{2}, StatTypeNS::PRESTIGE_COUNT);
    EXPECT_FALSE(rules->getIsGoodTimeToRate());
    VyrObjectivesManager::sharedManager()->setHighestValueForStat(std::int64_t{3}, StatTypeNS::PRESTIGE_COUNT);
    EXPECT_TRUE(rules->getIsGoodTimeToRate());
    user()->setIntValueForKey(1, "rate_my_app");
    EXPECT_FALSE(rules->getIsGoodTimeToRate()) << "declined";
    // Any value other than 0 would do here; the point is that onRate starts the count again.
    VyrPopupManager::RATE_COUNT = 4;
    rules->onRate();
    EXPECT_EQ(VyrPopupManager::RATE_COUNT, 0);
}

TEST_F(ShopRules, SmallTables) {
    // The values fit one percent for every full 20 carbon above 2000: 2019 has 19 and gives 0,
    // 2499 has 499 and gives 24, and 5000 has 3000 and gives 150.
    EXPECT_EQ(VyrCarbonBankPopup::bonusPercent(2019), 0);
    EXPECT_EQ(VyrCarbonBankPopup::bonusPercent(2020), 1);
    EXPECT_EQ(VyrCarbonBankPopup::bonusPercent(2499), 24);
    EXPECT_EQ(VyrCarbonBankPopup::bonusPercent(5000), 150);
    EXPECT_EQ(VyrPreRunPopup::gladionForRing("ring3_btn"), 3);
    // A ring name without a digit, or with 0, stands for hero 5; the other digit is taken as it
    // is.
    EXPECT_EQ(VyrPreRunPopup::gladionForRing("ring_btn"), 5);
    EXPECT_EQ(VyrPreRunPopup::gladionForRing("ring0_btn"), 5);
}

// Screens on the director, over a plain stand-in for the screen below.
class ShopScreensGl : public PlayerStateFixture, public ScreenFixture {
protected:
    // The player state comes up first because the screens read it while they are built. The store
    // host goes in before any popup exists, so no purchase can slip past the recorder.
    void SetUp() override {
        PlayerStateFixture::SetUp();
        setUpScreens();
        auto owned = std::make_unique<RecordingHost>();
        // The raw pointer is taken before ownership moves to PlatformHost. It stays usable until
        // TearDown installs null in its place.
        host = owned.get();
        PlatformHost::install(std::move(owned));
        // Swallows the tutorial's events, so that no test depends on where they would go.
        VyrTutorial::setEventSinkForTesting([](const std::string&, const std::map<std::string, std::string>&) {});
        // The popups take their inputs and part of their state from statics, so these are cleared
        // to keep one test's purchase or reward from reaching the next.
        VyrBuyWithIAPPopup::resetPurchaseStateForTesting();
        VyrIdleEarningsPopup::resetStaticsForTesting();
        VyrInternetNoticePopup::resetStaticsForTesting();
        AbstractScene::PURCHASE_COMPLETE.clear();
        below = runWith(engine::ColorLayer::create(engine::Color4B(40, 40, 40, 255), 720, 1280));
    }
    void TearDown() override {
        // The popups are let go first, while the director, the store host and the player state are
        // still up. The rest is then taken down in the reverse order of SetUp.
        kept.clear();
        VyrTutorial::setEventSinkForTesting(nullptr);
        VyrWatchVideoPage::DID_FINISH = VyrWatchVideoPage::HAS_ENDED = VyrWatchVideoPage::DID_FAIL_TO_START = false;
        AbstractScene::PURCHASE_COMPLETE.clear();
        NumberUtil::useRealTime();
        tearDownScreens();
        PlatformHost::install(nullptr);
        PlayerStateFixture::TearDown();
    }
    template <class T>
    T* show(T* popup) {
        // The reference kept here lets a test read parent() and getCloseState() after the popup
        // has removed itself. A null popup is not added, and the caller's own assert reports it.
        kept.emplace_back(popup);
        if (popup) below->addChild(popup);
        // Two updates let the popup start before a test presses anything.
        steps(2);
        return popup;
    }
    // Calls the screen's handler directly, without the button's own activation, so a test sees
    // what the screen itself refuses. The assert leaves this helper alone, not the calling test,
    // which carries on after the failure.
    static void press(AbstractScene* screen, const std::string& name) {
        engine::Node* button = screen->getChildByName(name);
        ASSERT_NE(button, nullptr) << name;
        screen->onMenuItemPressed(button);
    }
    VyrUserManager* user() { return VyrUserManager::sharedManager(); }

    RecordingHost* host = nullptr;
    engine::Scene* below = nullptr;
    std::vector<engine::RefPtr<engine::Node>> kept;
};

TEST_F(ShopScreensGl, TheBuyPopupStartsOnePurchaseThreeUpdatesAfterThePress) {
    VyrBuyWithIAPPopup::POPUP_SOURCE_TYPE = IAPPopupSourceTypeNS::VIP;
    // One diamond more than the balance makes the shortfall 1, for which the smallest pack is
    // enough.
    VyrBuyWithIAPPopup::DIAMONDS_NEEDED = user()->getTotalDiamonds() + 1;
    VyrBuyWithIAPPopup* popup = show(VyrBuyWithIAPPopup::create());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(VyrBuyWithIAPPopup::POPUP_SOURCE_TYPE, IAPPopupSourceTypeNS::NONE) << "init consumes the source";
    EXPECT_EQ(popup->getShortfall(), 1);
    EXPECT_EQ(popup->getOfferedProductId(), kPrefix + "tricklediamonds");
    // A find result of 0 means that the text begins with these words; the rest of it is left open.
    EXPECT_EQ(popup->getStringForText("copy_txt").find("YOU NEED THE "), 0u) << popup->getStringForText("copy_txt");
    press(popup, "buy_btn");
    press(popup, "buy_btn");
    // The purchase is started by the third update after the press, not by the press itself. Two
    // updates show the wait notice with the store still untouched, and the next one reaches the
    // store.
    steps(2);
    EXPECT_TRUE(host->purchases.empty());
    EXPECT_TRUE(popup->getPleaseWait().isShown()) << "a purchase is about to start";
    steps(1);
    ASSERT_EQ(host->purchases.size(), 1u);
    EXPECT_EQ(host->purchases[0], kPrefix + "tricklediamonds");
    EXPECT_TRUE(popup->getDidBuy());
    steps(10);
    EXPECT_EQ(host->purchases.size(), 1u) << "the second press started nothing";
    // The host refused the purchase, so the balance never rose. The popup stays open for another
    // try and takes its wait notice away.
    EXPECT_EQ(popup->getCloseState(), 0) << "the balance is still short";
    EXPECT_FALSE(popup->getPleaseWait().isShown());
}

TEST_F(ShopScreensGl, TheBuyPopupClosesOnceTheBalanceArrives) {
    VyrBuyWithIAPPopup::POPUP_SOURCE_TYPE = IAPPopupSourceTypeNS::CRATE;
    VyrBuyWithIAPPopup::DIAMONDS_NEEDED = user()->getTotalDiamonds() + 50;
    VyrBuyWithIAPPopup* popup = show(VyrBuyWithIAPPopup::create());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getCloseState(), 0);
    // No purchase is made here. The popup watches the balance, so diamonds that arrive by another
    // way close it too.
    user()->addToTotalDiamonds(50, "test");
    steps(1);
    EXPECT_EQ(popup->getCloseState(), 1);
    // The update that noticed the balance was followed by none of the out animation's seven. Five
    // of them leave the popup attached, and the remaining two bring the removal and close state 2.
    steps(5);
    EXPECT_NE(popup->parent(), nullptr) << "the out animation runs for 7 updates";
    steps(2);
    EXPECT_EQ(popup->getCloseState(), 2);
    EXPECT_EQ(popup->parent(), nullptr);
}

TEST_F(ShopScreensGl, EachBuyPopupKeepsTheTargetItOpenedWith) {
    const std::int64_t balance = user()->getTotalDiamonds();
    VyrBuyWithIAPPopup::POPUP_SOURCE_TYPE = IAPPopupSourceTypeNS::CRATE;
    // Both openers write the same static, so a popup has to copy its target while it is being
    // built. If the first one read the static later, it would wait for 1 diamond instead of 50.
    VyrBuyWithIAPPopup::DIAMONDS_NEEDED = balance + 50;
    VyrBuyWithIAPPopup* first = show(VyrBuyWithIAPPopup::create());
    ASSERT_NE(first, nullptr);
    // A second opener sets a smaller target for its own popup.
    VyrBuyWithIAPPopup::POPUP_SOURCE_TYPE = IAPPopupSourceTypeNS::VIP;
    VyrBuyWithIAPPopup::DIAMONDS_NEEDED = balance + 1;
    VyrBuyWithIAPPopup* second = show(VyrBuyWithIAPPopup::create());
    ASSERT_NE(second, nullptr);
    // Ten diamonds meet the second target of 1 but not the first of 50. The 40 added further down
    // bring the sum to exactly 50, which is enough, so reaching the target counts as covered.
    user()->addToTotalDiamonds(10, "test");
    steps(1);
    EXPECT_EQ(second->getCloseState(), 1);
    EXPECT_EQ(first->getCloseState(), 0) << "the first popup still waits for its own 50";
    EXPECT_EQ(first->getDiamondsNeeded(), balance + 50);
    user()->addToTotalDiamonds(40, "test");
    steps(1);
    EXPECT_EQ(first->getCloseState(), 1);
}

// Two limits are crossed one after the other. From 2020 carbon the bonus shows, at first +1%, but
// the bank cannot be bought before 2500, where the bonus has reached +25%. The rows sit right on
// both sides of each limit.
TEST_F(ShopScreensGl, TheCarbonBankOpensFrom2500CarbonAndShowsItsBonusFrom2020) {
    struct Row { int carbon; bool canBuy; bool bonus; const char* bonusStart; };
    const Row rows[] = {{2019, false, false, "+0%"}, {2020, false, true, "+1%"}, {2499, false, true, "+24%"}, {2500, true, true, "+25%"}};
    for (const Row& row : rows) {
        user()->setIntValueForKey(row.carbon, "carbon");
        // A new bank is opened for each row after the carbon is set, and the one before has been
        // closed and removed by then.
        VyrCarbonBankPopup* bank = show(VyrCarbonBankPopup::create());
        ASSERT_NE(bank, nullptr);
        EXPECT_EQ(bank->getButtonByName("carbonBank_cost_btn")->isEnabled(), row.canBuy) << row.carbon;
        EXPECT_EQ(bank->getChildByName("bonus_bg")->isVisible(), row.bonus) << row.carbon;
        EXPECT_EQ(bank->getStringForText("bonus_txt").find(row.bonusStart), 0u) << bank->getStringForText("bonus_txt");
        const std::string need = bank->getStringForText("carbonBank_recyleMore_txt");
        if (row.canBuy) {
            EXPECT_NE(need.find("ready"), std::string::npos) << need;
        } else {
            EXPECT_NE(need.find("recycle 2500 carbon"), std::string::npos) << need;
        }
        press(bank, "close_btn");
        EXPECT_NE(bank->parent(), nullptr);
        steps(1);
        EXPECT_EQ(bank->parent(), nullptr) << "removed on the update after the close, no animation";
    }
}

TEST_F(ShopScreensGl, TheCarbonBankClosesWhenItsPurchaseIsGranted) {
    VyrCarbonBankPopup* bank = show(VyrCarbonBankPopup::create());
    ASSERT_NE(bank, nullptr);
    // Another product's id comes first, to show that the bank compares the id and does not close
    // on just any finished purchase.
    AbstractScene::PURCHASE_COMPLETE = kPrefix + "tricklediamonds";
    steps(1);
    EXPECT_NE(bank->parent(), nullptr) << "another product's grant leaves it open";
    AbstractScene::PURCHASE_COMPLETE = IAPManagerWrapper::CARBON_BANK;
    // One update to notice the grant and close, one more for the removal. The bank also empties
    // the static, so the same grant is not handled twice.
    steps(2);
    EXPECT_EQ(bank->parent(), nullptr);
    EXPECT_TRUE(AbstractScene::PURCHASE_COMPLETE.empty());
}

TEST_F(ShopScreensGl, TheStarterPackBuysOnceAndNothingAfterClosing) {
    VyrStarterPackPopup* pack = show(VyrStarterPackPopup::create());
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->getStringForText("percentBetterValue_txt"), "325%");
    EXPECT_EQ(pack->getStringForText("diamondCurrency_txt"), "1250");
    EXPECT_EQ(pack->getStringForText("endsIn_txt").find("ENDS IN: "), 0u) << pack->getStringForText("endsIn_txt");
    // Two presses without an update between them: the first one shuts getCanBuy, so the second
    // finds nothing to start.
    press(pack, "buy_btn");
    press(pack, "buy_btn");
    steps(3);
    ASSERT_EQ(host->purchases.size(), 1u);
    EXPECT_EQ(host->purchases[0], IAPManagerWrapper::STARTER_PACK);
    EXPECT_FALSE(pack->getCanBuy());
    // The host refused, so no purchase is running. The next update sees that and opens the button
    // again, which keeps a failed try from locking the popup.
    steps(1);
    EXPECT_TRUE(pack->getCanBuy()) << "no purchase runs any more: it may be tried again";
    press(pack, "close_btn");
    // The button could be used again by now, so it is the closing that has to stop this press.
    // Seven updates would be enough for a delayed purchase to show, and they also carry the popup
    // to its removed state.
    press(pack, "buy_btn");
    steps(7);
    EXPECT_EQ(host->purchases.size(), 1u) << "a press after closing buys nothing";
    EXPECT_EQ(pack->getCloseState(), 2);
}

TEST_F(ShopScreensGl, TheStarterPackClosesOnTapsBesideItsArtworkOnly) {
    VyrStarterPackPopup* pack = show(VyrStarterPackPopup::create());
    ASSERT_NE(pack, nullptr);
    // Lets the entrance finish, so that the artwork rests at its final place and size before its
    // centre is worked out in world points.
    steps(60);
    engine::Node* art = pack->getChildByName("starterPack");
    ASSERT_NE(art, nullptr);
    const engine::Point centre = art->nodeToWorld(engine::Point(art->contentSize().width / 2, art->contentSize().height / 2));
    EXPECT_TRUE(pack->isOnArtwork(centre));
    EXPECT_FALSE(pack->isOnArtwork(engine::Point(5, 5)));
    EXPECT_FALSE(pack->getChildByName("clickblock")->isDrawEnabled()) << "the tap block takes taps undrawn";
}

// Pays a reward of 1000 credits and 2000 junk. The junk that is counted as defeated stops at
// MAX_JUNK, while the text still names the full 2000. OK and close are both pressed, and the
// credits must rise by 1000, not 2000.
TEST_F(ShopScreensGl, IdleEarningsPayOnceWithTheJunkCapped) {
    NumberUtil::setFixedTime(2000000);
    // One hour before the fixed time, which is where the 3600 seconds away come from.
    user()->setLongValueForKey(2000000 - 3600, "last_save_timestamp");
    VyrIdleEarningsPopup::REWARD = {"1000", 2000};
    VyrObjectivesManager* stats = VyrObjectivesManager::sharedManager();
    const std::int64_t defeatedBefore = stats->getLongValueForStat(StatTypeNS::ENEMIES_DEFEATED);
    engine::RefPtr<BigNumber> before(user()->getTotalCredits()->copy());  // outlives the frames below
    VyrIdleEarningsPopup* popup = show(VyrIdleEarningsPopup::create());
    ASSERT_NE(popup, nullptr);
    // The popup empties the static while it is built, so a second popup cannot find and pay the
    // same reward.
    EXPECT_TRUE(VyrIdleEarningsPopup::REWARD.credits.empty()) << "the reward is taken";
    EXPECT_EQ(popup->getJunkCount(), VyrIdleEarningsPopup::MAX_JUNK);
    EXPECT_EQ(popup->getSecondsAway(), 3600);
    EXPECT_NE(popup->getStringForText("info_txt").find(NumberUtil::formatMoneyScore(2000)), std::string::npos)
        << "the text shows the full count: " << popup->getStringForText("info_txt");
    press(popup, "ok_btn");
    press(popup, "close_btn");
    steps(6);
    EXPECT_EQ(popup->parent(), nullptr);
    EXPECT_EQ(stats->getLongValueForStat(StatTypeNS::ENEMIES_DEFEATED), defeatedBefore + VyrIdleEarningsPopup::MAX_JUNK);
    // The difference is worked out on a copy, so the player's own total is not touched by the
    // check.
    BigNumber* paid = user()->getTotalCredits()->copy()->subtract(before.get());
    EXPECT_EQ(paid->toString(), BigNumber::create("1000")->toString()) << "paid once";
    // The last save has moved up to the fixed time, so the paid hour does not count as time away
    // again.
    EXPECT_EQ(user()->getLastSaveTimestamp(), 2000000);
}

TEST_F(ShopScreensGl, IdleEarningsDoubleForFiveDiamonds) {
    VyrIdleEarningsPopup::REWARD = {"500", 1};
    // Adding 5 minus the balance sets the balance to exactly 5, the price of doubling, so 0 must
    // be left afterwards.
    user()->addToTotalDiamonds(5 - user()->getTotalDiamonds(), "test");
    engine::RefPtr<BigNumber> before(user()->getTotalCredits()->copy());  // outlives the frames below
    VyrIdleEarningsPopup* popup = show(VyrIdleEarningsPopup::create());
    ASSERT_NE(popup, nullptr);
    press(popup, "buyMoreIdle_btn");
    EXPECT_TRUE(popup->isDoubled());
    // Method 2 marks a doubling paid for with diamonds.
    EXPECT_EQ(popup->getDoubleMethod(), 2);
    EXPECT_EQ(user()->getTotalDiamonds(), 0);
    // Leaves time between the doubling and the press on ok2_btn, the button that collects the
    // doubled sum: 500 credits become 1000.
    steps(40);
    press(popup, "ok2_btn");
    steps(6);
    EXPECT_EQ(user()->getTotalCredits()->copy()->subtract(before.get())->toString(), BigNumber::create("1000")->toString());
}

TEST_F(ShopScreensGl, IdleEarningsWithoutDiamondsHandOverToTheBuyPopup) {
    VyrIdleEarningsPopup::REWARD = {"500", 0};
    // Takes the whole balance away, so that the press on the doubling button cannot be paid and
    // has to open the buy popup.
    user()->addToTotalDiamonds(-user()->getTotalDiamonds(), "test");
    VyrIdleEarningsPopup* popup = show(VyrIdleEarningsPopup::create());
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(popup->getStringForText("info_txt").find(" 1 "), std::string::npos) << "no junk still reads 1";
    press(popup, "buyMoreIdle_btn");
    ASSERT_NE(popup->getBuyPopup(), nullptr);
    // The buy popup is added next to the idle earnings popup, under the same parent, and not
    // inside it.
    EXPECT_EQ(popup->getBuyPopup()->parent(), below);
    EXPECT_FALSE(popup->isDoubled());
    user()->addToTotalDiamonds(5, "test");
    // Twelve updates cover the buy popup noticing the balance, its seven updates of closing, and
    // the idle earnings popup seeing it gone. The doubling then follows without another press and
    // spends the 5 diamonds.
    steps(12);
    EXPECT_EQ(popup->getBuyPopup(), nullptr) << "released once it closed";
    EXPECT_TRUE(popup->isDoubled()) << "the diamonds arrived: doubled for them";
    EXPECT_EQ(user()->getTotalDiamonds(), 0);
}

TEST_F(ShopScreensGl, TheIdleEarningsTutorialShowsFixedAmounts) {
    // The values differ plainly from the tutorial's 15497 credits and 197 junk, so a popup that
    // used the real reward would be found out.
    VyrIdleEarningsPopup::REWARD = {"99999999", 3};
    VyrIdleEarningsPopup::TUTORIAL = true;
    VyrIdleEarningsPopup* popup = show(VyrIdleEarningsPopup::create());
    ASSERT_NE(popup, nullptr);
    // The flag is taken up during init and cleared; from then on the popup remembers its own mode,
    // and the next one opens as a normal popup.
    EXPECT_FALSE(VyrIdleEarningsPopup::TUTORIAL);
    EXPECT_TRUE(popup->isTutorial());
    EXPECT_EQ(popup->getJunkCount(), 197);
    EXPECT_EQ(popup->getCredits()->toString(), BigNumber::create("15497")->toString());
}

TEST_F(ShopScreensGl, TheInternetNoticeRetryClosesAndSettlesTheCheck) {
    VyrInternetNoticePopup::DISPLAYED = true;
    VyrInternetNoticePopup* notice = show(VyrInternetNoticePopup::create());
    ASSERT_NE(notice, nullptr);
    notice->keyBackClicked();
    EXPECT_NE(notice->parent(), nullptr) << "the back key cannot dismiss it";
    // Unlike the popups that animate out, this one is gone as soon as the press returns, with no
    // update in between. DISPLAYED goes back to false, so that the notice no longer counts as
    // shown.
    press(notice, "retry_btn");
    EXPECT_EQ(notice->parent(), nullptr);
    EXPECT_TRUE(VyrInternetNoticePopup::INTERNET_CHECK_DONE);
    EXPECT_FALSE(VyrInternetNoticePopup::DISPLAYED);
}

TEST_F(ShopScreensGl, TheSkipQuestPopupGoesSixUpdatesAfterOneClose) {
    VyrSkipQuestPopup::QUEST_SLOT = 1;
    VyrSkipQuestPopup* popup = show(VyrSkipQuestPopup::create());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getSkipCost(), VyrObjectivesManager::sharedManager()->getSkipCost(1));
    EXPECT_EQ(popup->getStringForText("cost_txt"), std::to_string(popup->getSkipCost()));
    press(popup, "close_btn");
    // The second press comes three updates into the count of six. Two more make five, with the
    // popup still there, and the sixth removes it; a restarted count would have needed nine.
    steps(3);
    press(popup, "close_btn");
    steps(2);
    EXPECT_NE(popup->parent(), nullptr) << "a second close does not restart the count";
    steps(1);
    EXPECT_EQ(popup->parent(), nullptr);
}

TEST_F(ShopScreensGl, TheTimeSkipPopupShowsAndEmptiesItsAmount) {
    VyrTimeSkipEarningsPopup::TIME_SKIP_CREDITS_EARNED = "12K";
    VyrTimeSkipEarningsPopup* popup = show(VyrTimeSkipEarningsPopup::create());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getStringForText("earnings_txt"), "12K");
    // The amount arrives as finished text and is shown unchanged. Emptying the static keeps it
    // from turning up in a later popup.
    EXPECT_TRUE(VyrTimeSkipEarningsPopup::TIME_SKIP_CREDITS_EARNED.empty());
    press(popup, "ok_btn");
    steps(7);
    EXPECT_EQ(popup->getCloseState(), 2);
    EXPECT_EQ(popup->parent(), nullptr);
}

TEST_F(ShopScreensGl, AVideoThatNeverLoadsFailsOnFrame361) {
    VyrWatchVideoPage::VIDEO_PLACEMENT_TYPE = 3;
    VyrWatchVideoPage::VIDEO_REWARD_AMOUNT = "7";
    engine::RefPtr<engine::Scene> scene(VyrWatchVideoPage::scene());
    engine::Director::shared().pushScene(scene.get());
    steps(1);
    auto* page = dynamic_cast<VyrWatchVideoPage*>(runningPage());
    ASSERT_NE(page, nullptr);
    // Closing the page may drop the scene's hold on it, so this reference keeps it readable for
    // the checks after frame 361.
    engine::RefPtr<VyrWatchVideoPage> keep(page);
    EXPECT_EQ(page->getPlacementType(), 3);
    EXPECT_EQ(page->getRewardAmount(), "7");
    EXPECT_EQ(VyrWatchVideoPage::VIDEO_PLACEMENT_TYPE, 0) << "the inputs are reset at init";
    EXPECT_TRUE(VyrWatchVideoPage::VIDEO_REWARD_AMOUNT.empty());
    while (page->getFrameCount() < 360) steps(1);
    EXPECT_FALSE(page->isClosed()) << "frame 360 still waits";
    EXPECT_NE(page->getSpinner(), nullptr);
    // Waiting is driven by the page's own frame count, which need not match the number of steps
    // made here. Frame 360 is the last that waits, and the next one gives up.
    steps(1);
    EXPECT_TRUE(page->isClosed());
    EXPECT_TRUE(VyrWatchVideoPage::DID_FAIL_TO_START);
    EXPECT_FALSE(VyrWatchVideoPage::DID_FINISH);
}

TEST_F(ShopScreensGl, ATapCancelsTheWaitFromFrame121) {
    engine::RefPtr<engine::Scene> scene(VyrWatchVideoPage::scene());
    engine::Director::shared().pushScene(scene.get());
    steps(1);
    auto* page = dynamic_cast<VyrWatchVideoPage*>(runningPage());
    ASSERT_NE(page, nullptr);
    engine::RefPtr<VyrWatchVideoPage> keep(page);
    while (page->getFrameCount() < 120) steps(1);
    // At frame 120 a tap is still ignored, so an early touch cannot end the wait by accident; one
    // frame later the same call closes the page.
    page->onTouchesEnded(nullptr);
    EXPECT_FALSE(page->isClosed());
    steps(1);
    page->onTouchesEnded(nullptr);
    EXPECT_TRUE(page->isClosed());
    // All three flags stay false, so a cancelled wait can be told apart from a finished, ended or
    // failed video.
    EXPECT_FALSE(VyrWatchVideoPage::DID_FINISH || VyrWatchVideoPage::HAS_ENDED || VyrWatchVideoPage::DID_FAIL_TO_START);
}

TEST_F(ShopScreensGl, ThePreRunPopupOpensRingOneAndStartsARunWithNothingEquipped) {
    user()->setIntValueForKey(7, "gladion_ability_2");
    user()->removeValueForKey("gladion_ability_2");
    VyrPreRunPopup* popup = show(VyrPreRunPopup::create());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getOpenGladion(), 1);
    EXPECT_EQ(popup->getSelectedAbilityIndex(), 0) << "no power equipped: the first of the list";
    // Choosing the ring that is already open closes it, and -1 means that no ring is open.
    popup->selectRing(popup->getButtonByName("ring1_btn"));
    EXPECT_EQ(popup->getOpenGladion(), -1) << "the open ring closes again";
    popup->selectRing(popup->getButtonByName("ring5_btn"));
    EXPECT_EQ(popup->getOpenGladion(), 5);
    popup->assign();
    EXPECT_EQ(popup->getOpenGladion(), -1) << "after hero 5 the panels close";
    user()->setIntValueForKey(0, "gladion_ability_5");
    user()->removeValueForKey("gladion_ability_5");
    // Starting with nothing equipped is allowed, and the start must not write a default power for
    // heroes 1 to 4; contains() tells a missing key from a stored 0.
    popup->startRun();
    for (int hero = 1; hero <= 4; ++hero) EXPECT_FALSE(user()->contains("gladion_ability_" + std::to_string(hero))) << hero;
}

// A player new to the popup is shown how to equip a power: the step that asks for a power lights
// it, drawn, with the tutorial's speaker and bubble clear of it.
TEST_F(ShopScreensGl, ThePreRunTutorialLightsThePowerItAsksForClearOfItsSpeech) {
    VyrPreRunPopup* popup = show(VyrPreRunPopup::create());
    ASSERT_NE(popup, nullptr);
    steps(40);
    VyrTutorial* tutorial = nullptr;
    // The popup adds the tutorial to its own parent, so it is looked for among the children of the
    // screen below and not inside the popup.
    for (const auto& child : below->children()) {
        if (auto* found = dynamic_cast<VyrTutorial*>(child.get())) tutorial = found;
    }
    ASSERT_NE(tutorial, nullptr) << "the popup opens its tutorial over itself";
    engine::RefPtr<VyrTutorial> keep(tutorial);
    // Moves on from the opening step to the one that asks for a power. The updates after it let
    // the new message and its light settle.
    tutorial->gotoNextState();
    steps(40);
    EXPECT_EQ(tutorial->getShownMessage(), "TAP THE POWER TO SELECT IT.");
    ASSERT_NE(tutorial->getFocusTarget(), nullptr);
    EXPECT_EQ(tutorial->getFocusTarget()->name(), "ability_2");
    // The check answers with a description of what is wrong, so an empty string is a pass and a
    // failure prints its reason.
    EXPECT_EQ(spotlight::fault(tutorial), "");
}

TEST_F(ShopScreensGl, HoldingARingOrAPowerOfThePreRunPopupSelectsIt) {
    VyrPreRunPopup* popup = show(VyrPreRunPopup::create());
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->getOpenGladion(), 1);
    auto* second = dynamic_cast<engine::MenuItem*>(popup->getChildByName("ability_1"));
    ASSERT_NE(second, nullptr) << "hero 1 offers two powers or more";
    // select() puts the item in its held state without activating it. The popup picks that up on
    // its next update, so one step is needed before the index is read. The names count from 0,
    // which makes ability_1 the second power.
    second->select();
    steps(1);
    EXPECT_EQ(popup->getSelectedAbilityIndex(), 1) << "the held power is the chosen one";
    // Released before the ring is held, so that the popup does not find two held items in the same
    // update.
    second->unselect();
    engine::ImageButton* ring = popup->getButtonByName("ring3_btn");
    ASSERT_NE(ring, nullptr);
    ring->select();
    steps(1);
    EXPECT_EQ(popup->getOpenGladion(), 3) << "a held ring opens its hero";
    ring->unselect();
}

TEST_F(ShopScreensGl, HoldingTheOfferFor420UpdatesTogglesTheTestGroup) {
    engine::Director::shared().setDrawEvery(1000000);  // counts updates; nothing drawn is read
    // Day 10 falls on offer 4 of the seven, because 10 leaves 3 after dividing by 7 and the
    // numbering starts at 1. That is the same offer as on day 3.
    NumberUtil::setFixedTime(86400 * 10);
    engine::Director::shared().runScene(VyrShopPage::scene());
    steps(3);
    auto* shop = dynamic_cast<VyrShopPage*>(runningPage());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getOfferProductId(), kPrefix + "primalrage");
    const int group = user()->getAB();
    engine::ImageButton* offer = shop->getButtonByName("dualPower_offer2_btn");
    ASSERT_NE(offer, nullptr);
    offer->select();
    for (int i = 0; i < 418; ++i) steps(1);
    // Let go two updates short of 420. One update without the hold must bring the count to 0; if
    // it were kept, the second hold would switch the group after a couple of updates instead of a
    // full 420.
    offer->unselect();
    steps(1);
    EXPECT_EQ(shop->getOfferHoldFrames(), 0) << "a release restarts the count";
    offer->select();
    // After 419 updates of the new hold the group is unchanged, and the 420th changes it.
    for (int i = 0; i < 419; ++i) steps(1);
    EXPECT_EQ(user()->getAB(), group);
    steps(1);
    EXPECT_NE(user()->getAB(), group);
    EXPECT_TRUE(shop->isReplacementPending()) << "the shop rebuilds itself";
}

TEST_F(ShopScreensGl, ADailyPackGrantHandsOverToTheCrateRewardPopup) {
    engine::Director::shared().runScene(VyrShopPage::scene());
    steps(3);
    auto* shop = dynamic_cast<VyrShopPage*>(runningPage());
    ASSERT_NE(shop, nullptr);
    // Sets up a grant that has left a crate reward waiting. The shop must take over both signals
    // in one update: it empties the finished purchase and clears the waiting flag, then sends the
    // reward popup on to the power gallery.
    PlanetEngine::CRATE_REWARD_WAITING = true;
    VyrCrateRewardPopup::NEXT_PAGE.clear();
    AbstractScene::PURCHASE_COMPLETE = IAPManagerWrapper::BLAZING_HEART;
    steps(1);
    EXPECT_TRUE(AbstractScene::PURCHASE_COMPLETE.empty());
    EXPECT_FALSE(PlanetEngine::CRATE_REWARD_WAITING) << "the battle does not show it a second time";
    EXPECT_EQ(VyrCrateRewardPopup::NEXT_PAGE, "powerGallery");
    PlanetEngine::CRATE_REWARD_WAITING = false;
}

TEST_F(ShopScreensGl, ABoughtStreamPackLosesItsBonusDecorationWithinAMinute) {
    engine::Director::shared().runScene(VyrShopPage::scene());
    steps(3);
    auto* shop = dynamic_cast<VyrShopPage*>(runningPage());
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->getChildByName("stream_firstPurchase_bg")->isVisible());
    user()->setHasBoughtIAP(productIndexForTesting(IAPManagerWrapper::STREAM_DIAMONDS), true);
    // The shop refreshes its decorations from time to time and not on the purchase itself, so the
    // change has up to 60 updates to show.
    steps(60);
    EXPECT_FALSE(shop->getChildByName("stream_firstPurchase_bg")->isVisible());
    EXPECT_FALSE(shop->getChildByName("stream_value_new")->isVisible());
    // The eruption pack has not been bought and keeps its decoration, which shows that the refresh
    // goes pack by pack.
    EXPECT_TRUE(shop->getChildByName("eruption_firstPurchase_bg")->isVisible());
    for (const char* sale : {"trickle_sale_btn", "ocean_cost_sale_btn"}) EXPECT_FALSE(shop->getChildByName(sale)->isVisible()) << sale;
}

TEST_F(ShopScreensGl, TheVipButtonAsksForOneDiamondMore) {
    engine::Director::shared().runScene(VyrShopPage::scene());
    steps(3);
    auto* shop = dynamic_cast<VyrShopPage*>(runningPage());
    ASSERT_NE(shop, nullptr);
    press(shop, "vip_moreInfo_btn");
    // Asking for one more than the balance makes the player one diamond short whatever the balance
    // is, so the buy popup opens with the smallest pack.
    EXPECT_EQ(VyrBuyWithIAPPopup::DIAMONDS_NEEDED, user()->getTotalDiamonds() + 1);
    VyrBuyWithIAPPopup* popup = nullptr;
    for (const auto& child : shop->parent()->children()) {
        if (auto* found = dynamic_cast<VyrBuyWithIAPPopup*>(child.get())) popup = found;
    }
    ASSERT_NE(popup, nullptr) << "added to the shop's parent";
    EXPECT_EQ(popup->getOfferedProductId(), kPrefix + "tricklediamonds");
}

}  // namespace

// The description panel holds the assign button: choosing an owned power shows it inside the panel,
// and a power not yet owned hides it.
TEST_F(ShopScreensGl, ThePreRunPopupShowsTheAssignButtonInsideItsDescriptionPanel) {
    user()->addToTotalDiamonds(10, "test");
    // Makes power 103 owned before the popup is built; it is the one whose assign button has to
    // show.
    VyrAbilityManager::sharedManager()->activateAbility(103);
    VyrPreRunPopup* popup = show(VyrPreRunPopup::create());
    ASSERT_NE(popup, nullptr);
    steps(2);
    engine::Node* panel = popup->getChildByName("skillDescription_bg");
    engine::Node* assign = popup->getChildByName("skillDescription_assign_btn");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(assign, nullptr);
    // A bounding box is given in the space of the node's parent, so its lower left and upper right
    // corners are converted through that parent. Two nodes with different parents can then be
    // compared in world points.
    auto worldBox = [](engine::Node* node) {
        const engine::Rect box = node->boundingBox();
        const engine::Point a = node->parent()->nodeToWorld(box.origin);
        const engine::Point b = node->parent()->nodeToWorld(engine::Point(box.origin.x + box.size.width, box.origin.y + box.size.height));
        return std::make_pair(a, b);
    };
    const std::vector<int> powers = VyrAbilityManager::sharedManager()->getAbilitiesByGladion(1);
    const int tavos = static_cast<int>(std::find(powers.begin(), powers.end(), 103) - powers.begin());
    // A power missing from hero 1's list would give an index equal to the size, one past the end,
    // and is caught here before it is used.
    ASSERT_LT(tavos, static_cast<int>(powers.size()));
    ASSERT_GE(powers.size(), 2u);
    // Owned, not owned, then owned again: the last round shows that the button comes back after it
    // was hidden. The other index is 1 if power 103 is first in the list and 0 otherwise, which is
    // why two powers are needed.
    for (int index : {tavos, tavos == 0 ? 1 : 0, tavos}) {
        popup->selectAbilityByIndex(index);
        steps(2);
        ASSERT_EQ(popup->getSelectedAbilityIndex(), index);
        const bool mine = index == tavos;
        EXPECT_EQ(assign->isVisible(), mine) << "power " << powers[static_cast<std::size_t>(index)];
        // A hidden button has no place to check, so the position is compared in the two rounds
        // with the owned power.
        if (!mine) continue;
        const auto inner = worldBox(assign);
        const auto outer = worldBox(panel);
        EXPECT_GE(inner.first.x, outer.first.x);
        EXPECT_GE(inner.first.y, outer.first.y);
        EXPECT_LE(inner.second.x, outer.second.x);
        EXPECT_LE(inner.second.y, outer.second.y);
    }
}
