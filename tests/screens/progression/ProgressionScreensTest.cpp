// The power gallery, prestige, quest, event and information screens: their rules, driven
// through the real pages over the built package.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchSet.h"
#include "engine/text/BitmapFontLabel.h"
#include "engine/text/TTFLabel.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "foundation/BigNumber.h"
#include "foundation/FileUtil.h"
#include "foundation/VyrContentManager.h"
#include "foundation/NumberUtil.h"
#include "state/DropRateInfo.h"
#include "state/RewardInfo.h"
#include "scenes/kit/NodeUtil.h"
#include "scenes/pages/AbstractScene.h"
#include "scenes/pages/PageRegistry.h"
#include "screens/progression/TapHit.h"
#include "screens/progression/VyrAbilityUpgradePage.h"
#include "screens/progression/VyrDialoguePage.h"
#include "screens/progression/VyrEventEndPopup.h"
#include "screens/progression/VyrEventStartPopup.h"
#include "screens/progression/VyrInfoPopup.h"
#include "screens/progression/VyrPowerGalleryInfoPopup.h"
#include "screens/progression/VyrPowerGalleryPage.h"
#include "screens/progression/VyrPowerGalleryUpgradePopup.h"
#include "screens/progression/VyrPrestigeInfoPopup.h"
#include "screens/progression/VyrPrestigeInfoPopup2.h"
#include "screens/progression/VyrPrestigePage.h"
#include "screens/progression/VyrShieldPage.h"
#include "screens/progression/VyrTutorial.h"
#include "screens/shop/VyrBuyWithIAPPopup.h"
#include "screens/shop/VyrCrateRewardPopup.h"
#include "screens/shop/VyrGachaRevealPage.h"
#include "screens/shop/VyrSkipQuestPopup.h"
#include "battle/PlanetEngine.h"
#include "battle/VyrHud.h"
#include "island/VyrSunmerePage.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCrateManager.h"
#include "state/VyrEventManager.h"
#include "state/VyrGameManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"
#include "tests/scenes/pages/NamedPage.h"
#include "tests/scenes/timeline/LayoutTestSupport.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {

float alwaysLow() { return 0.0f; }
float alwaysHigh() { return 0.9f; }
float between() { return 0.6f; }

// Pages that only name themselves, standing in for the pages these screens leave for.
using DialogueStandIn = NamedPage<1>;
using RewardStandIn = NamedPage<2>;
using BattleStandIn = NamedPage<3>;

class ProgressionScreensGl : public PlayerStateFixture, public ScreenFixture {
protected:
    // The player state comes first and the screens are set up on top of it; TearDown undoes them
    // in the opposite order.
    void SetUp() override {
        PlayerStateFixture::SetUp();
        setUpScreens();
        resetNeighbourStatics();
        VyrBuyWithIAPPopup::resetPurchaseStateForTesting();
        // An empty sink swallows the tutorial's events for the length of the test. TearDown takes
        // it out again with nullptr.
        VyrTutorial::setEventSinkForTesting([](const std::string&, const std::map<std::string, std::string>&) {});
        DialogueStandIn::pageName() = "dialogue";
        RewardStandIn::pageName() = "crateRewardPopup";
        BattleStandIn::pageName() = "engine";
        // From here a request for one of these three classes creates a page that does nothing but
        // report its name. The tests then read runningPageName() to see where a screen went,
        // without running the dialogue, crate reward or battle code.
        PageRegistry::bindClass("VyrDialoguePage", &createAbstractScene<DialogueStandIn>);
        PageRegistry::bindClass("VyrCrateRewardPopup", &createAbstractScene<RewardStandIn>);
        PageRegistry::bindClass("PlanetEngine", &createAbstractScene<BattleStandIn>);
        // These are bound to the real classes, because some tests follow a change from one of
        // these screens to another, such as the first prestige popup to the second.
        PageRegistry::bindClass("VyrPowerGalleryPage", &createAbstractScene<VyrPowerGalleryPage>);
        PageRegistry::bindClass("VyrPrestigeInfoPopup2", &createAbstractScene<VyrPrestigeInfoPopup2>);
        PageRegistry::bindClass("VyrPrestigePage", &createAbstractScene<VyrPrestigePage>);
        PageRegistry::bindClass("VyrShieldPage", &createAbstractScene<VyrShieldPage>);
        // The gallery's statics would otherwise carry the strip position or prestige mode of one
        // test into the next.
        VyrPowerGalleryPage::IS_PRESTIGE = false;
        VyrPowerGalleryPage::SAVED_STRIP_X = -1.0f;
        VyrInfoPopup::PAGE.clear();
    }
    void TearDown() override {
        VyrTutorial::setEventSinkForTesting(nullptr);
        resetNeighbourStatics();
        VyrDialoguePage::DIALOGUE.clear();
        VyrDialoguePage::NEXT_PAGE.clear();
        VyrInfoPopup::PAGE.clear();
        tearDownScreens();
        PlayerStateFixture::TearDown();
    }
    // What these screens hand to the battle, the HUD, the island page and the crate reward popup.
    static void resetNeighbourStatics() {
        PlanetEngine::SHOULD_PRESTIGE = false;
        PlanetEngine::DID_PRESTIGE = false;
        VyrHud::HUD_POP_PAGE.clear();
        VyrSunmerePage::IS_PRESTIGE = false;
        VyrSunmerePage::PRESTIGE_POINTS = VyrSunmerePage::PP_STAGE = VyrSunmerePage::PP_BOSS = 0;
        VyrSunmerePage::PP_CHESTS = VyrSunmerePage::PP_BONUS_LEVEL = 0;
        // Crate type 0 and HAS_BACKGROUND true are the baseline that the event popup test relies
        // on: finding them unchanged after a claim shows that no reward was handed over.
        VyrCrateRewardPopup::setInputs(0, CrateReward(), "");
        VyrCrateRewardPopup::HAS_BACKGROUND = true;
        VyrGachaRevealPage::REWARD = AbilityReward();
        VyrGachaRevealPage::SHOULD_REVEAL_IMMEDIATELY = false;
    }
    // Finds the layout's own menu item and activates it. The ASSERT leaves this helper alone when
    // the item is missing; the calling test carries on with its next line.
    static void press(QuillanMenuScene* screen, const std::string& name) {
        auto* item = dynamic_cast<engine::MenuItem*>(screen->getChildByName(name));
        ASSERT_NE(item, nullptr) << name;
        item->activate();
    }
    // A press on a node that is no layout button, as a handler sees it.
    static void pressNamed(AbstractScene* screen, const std::string& name) {
        // The handler gets a bare node carrying nothing but the name, so the button's enabled
        // state plays no part. That lets a test check that the handler itself refuses an action.
        // The RefPtr keeps the node alive until the handler returns.
        engine::RefPtr<engine::Node> node(engine::Node::create());
        node->setName(name);
        screen->onMenuItemPressed(node.get());
    }
    // Sends a touch that begins and ends at the same point with no frame in between, so it counts
    // as a tap and not as a drag. The point is given in page space.
    static void tap(AbstractScene* page, const engine::Point& at) {
        engine::RefPtr<engine::Touch> touch(engine::Touch::create(1));
        // The y axis is flipped against the height of 1280: a tap at (360, 600) goes in as (360,
        // 680).
        touch->moveTo(engine::Point(at.x, 1280.0f - at.y), 1280.0f);
        engine::RefPtr<engine::TouchSet> set(engine::TouchSet::create());
        set->add(touch.get());
        page->onTouchesBegan(set.get());
        page->onTouchesEnded(set.get());
    }
    // The game manager takes the stage as a BigNumber, so the whole number passes through a
    // double, which is exact for the small stages used here.
    static void setStage(long stage) {
        BigNumber* value = BigNumber::create();
        value->setValue(static_cast<double>(stage));
        VyrGameManager::sharedManager()->setStage(value);
    }
};

// --- The prestige's points -----------------------------------------------------------------

TEST_F(ProgressionScreensGl, StagePointsFollowTheStageReached) {
    // The first two stages pay nothing and the growth is not linear: going from 7 to 8 adds 1
    // point, while going from 50 to 100 adds 636. Neighbouring pairs such as 7 and 8 or 11 and 12
    // catch an error of one stage.
    const std::vector<std::pair<long, int>> table = {{1, 0},   {2, 0},   {7, 3},   {8, 4},   {11, 8},
                                                     {12, 10}, {16, 19}, {21, 33}, {30, 71}, {50, 203},
                                                     {100, 839}};
    for (const auto& row : table) {
        EXPECT_EQ(VyrPrestigeInfoPopup2::computeStagePoints(row.first), row.second) << "stage " << row.first;
    }
}

// The arguments are the highest stage already rewarded, the stage reached, the villain's stage and
// the random source. In the last case bosses 5 to 25 pay 5 each and boss 30 pays 10, which makes
// 35. Overkill bosses 15 and 20 miss their chance at 0.9, then 25 and 30 pay 4x, adding 20 and 40
// for a total of 95.
TEST_F(ProgressionScreensGl, BossPointsPayEachBossOnceAndTheOverkillBossesAgain) {
    // Boss 25 still pays 5 and boss 30 is already worth 10, the step that the sum of 35 in the
    // last case depends on.
    EXPECT_EQ(VyrPrestigeInfoPopup2::bossStageValue(25), 5);
    EXPECT_EQ(VyrPrestigeInfoPopup2::bossStageValue(30), 10);
    EXPECT_EQ(VyrPrestigeInfoPopup2::bossStageValue(55), 15);
    // Stages 5 and 10; a second run to the same stage pays nothing more.
    EXPECT_EQ(VyrPrestigeInfoPopup2::computeBossPoints(0, 12, 100, &alwaysLow), 10);
    // A first argument of 11 covers bosses 5 and 10, and stage 12 reaches no further boss, so the
    // sum is zero.
    EXPECT_EQ(VyrPrestigeInfoPopup2::computeBossPoints(11, 12, 100, &alwaysLow), 0);
    // Villain stage 11, run to 21: bosses 15 and 20 pay again, 3x by chance one half and three quarters.
    EXPECT_EQ(VyrPrestigeInfoPopup2::computeBossPoints(0, 21, 11, &alwaysLow), 20 + 15 + 15);
    // At 0.6 boss 15 misses its one half chance and adds nothing, while boss 20 makes its three
    // quarters chance and adds 3 x 5 = 15.
    EXPECT_EQ(VyrPrestigeInfoPopup2::computeBossPoints(0, 21, 11, &between), 20 + 0 + 15);
    EXPECT_EQ(VyrPrestigeInfoPopup2::computeBossPoints(0, 21, 11, &alwaysHigh), 20);
    // From the third overkill boss on, 4x every time.
    EXPECT_EQ(VyrPrestigeInfoPopup2::computeBossPoints(0, 31, 11, &alwaysHigh), 35 + 4 * 5 + 4 * 10);
}

// Calls the prestige directly, without a page, to check the saved state alone: what is reset, what
// stays and what a repeated run pays.
TEST_F(ProgressionScreensGl, APrestigeResetsTheRunAndPaysItsPoints) {
    VyrUserManager* player = VyrUserManager::sharedManager();
    // Points are compared as a difference, so the test does not depend on the balance the fixture
    // starts with.
    const std::int64_t before = player->getTotalPrestigePoints();
    player->addToTotalDiamonds(50, "test");
    setStage(12);
    VyrPrestigeInfoPopup2::applyPrestigeToUserFile();
    EXPECT_EQ(VyrBalancingManager::getPrestigeCount(), 1);
    // Stage 12 pays 10 stage points, as in the table above, and bosses 5 and 10 pay 5 each.
    EXPECT_EQ(player->getTotalPrestigePoints() - before, 10 + 10);
    EXPECT_EQ(VyrSunmerePage::PP_STAGE, 10);
    EXPECT_EQ(VyrSunmerePage::PP_BOSS, 10);
    EXPECT_EQ(VyrGameManager::sharedManager()->getStage(), 1);
    // The saved value is one below the stage reached. It is what stops the second run from being
    // paid for the same bosses, matching the case with 11 and 12 that gives zero above.
    EXPECT_EQ(VyrObjectivesManager::sharedManager()->getLongValueForStat(StatTypeNS::HIGHEST_REWARDED_BOSS_DEFEATED), 11);
    EXPECT_GE(player->getTotalDiamonds(), 50) << "diamonds stay";
    // The next run to the same stage: its bosses were paid already.
    setStage(12);
    // The balance is read again because the first prestige has already changed it. The second one
    // adds the 10 stage points and no boss points.
    const std::int64_t second = player->getTotalPrestigePoints();
    VyrPrestigeInfoPopup2::applyPrestigeToUserFile();
    EXPECT_EQ(player->getTotalPrestigePoints() - second, 10);
}

// --- The prestige info popups --------------------------------------------------------------

TEST_F(ProgressionScreensGl, TheSecondStepWithoutCratesPrestigesOnItsOwn) {
    setStage(12);
    engine::Scene* scene = VyrPrestigeInfoPopup2::scene();
    VyrPrestigeInfoPopup2* page = nullptr;
    // The scene is not running yet, so the page is looked up among its children. This makes it
    // possible to check the page before its first frame.
    for (const auto& child : scene->children()) {
        if (auto* found = dynamic_cast<VyrPrestigeInfoPopup2*>(child.get())) page = found;
    }
    ASSERT_NE(page, nullptr);
    // The prestige leads on to another page, which releases this scene. The extra reference keeps
    // the page readable for hasPrestiged() afterwards.
    engine::RefPtr<VyrPrestigeInfoPopup2> keep(page);
    EXPECT_FALSE(page->isVisible()) << "a player without crates never sees it";
    EXPECT_FALSE(page->hasPrestiged());
    engine::Director::shared().runScene(scene);
    steps(6);
    EXPECT_TRUE(page->hasPrestiged());
    EXPECT_EQ(VyrBalancingManager::getPrestigeCount(), 1);
    EXPECT_EQ(VyrDialoguePage::DIALOGUE, "VyrPrePrestigeAnnouncement");
    EXPECT_EQ(VyrDialoguePage::NEXT_PAGE, "prestige");
    EXPECT_EQ(runningPageName(), "dialogue");
}

TEST_F(ProgressionScreensGl, TheUnlockAllOfferFollowsTheCratesHeld) {
    VyrUserManager* player = VyrUserManager::sharedManager();
    // Two crates ready to open and one still unlocking.
    for (int i = 0; i < 3; ++i) player->addCrate(1);
    // The first two crates start long before the test's present time and so are ready. The third
    // starts at that very moment and is still unlocking, which is what gives the unlock a price.
    player->setStartTimeForCrateByIndex(0, kNow - 1000000);
    player->setStartTimeForCrateByIndex(1, kNow - 1000000);
    player->setStartTimeForCrateByIndex(2, kNow);
    engine::Director::shared().runScene(VyrPrestigeInfoPopup2::scene());
    steps(2);
    auto* page = dynamic_cast<VyrPrestigeInfoPopup2*>(runningPage());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(page->getChildByName("unlockAll_txt")->isVisible());
    EXPECT_FALSE(page->getChildByName("unlockAll2_txt")->isVisible());
    // The expected price comes from the manager and not from a fixed number, so the test checks
    // that the label agrees with it and survives a change of balancing.
    const int cost = VyrCrateManager::sharedManager()->getUnlockAllCratesCost();
    EXPECT_GT(cost, 0);
    EXPECT_EQ(page->getStringForText("unlockAll_cost_txt"), std::to_string(cost));
    EXPECT_TRUE(page->getButtonByName("continue_btn")->isEnabled());

    // Every crate ready: the player may only open them, for free.
    player->setStartTimeForCrateByIndex(2, kNow - 1000000);
    // The crate was changed behind the page's back, so the page is told to work out its texts and
    // buttons again.
    page->updateUnlockAllCratesUI();
    EXPECT_FALSE(page->getChildByName("unlockAll_txt")->isVisible());
    EXPECT_TRUE(page->getChildByName("unlockAll2_txt")->isVisible());
    EXPECT_FALSE(page->getChildByName("unlockAll_cost_txt")->isVisible());
    EXPECT_FALSE(page->getButtonByName("continue_btn")->isEnabled());

    // Opening them empties the saved slots and shows the combined prize as the elite crate.
    press(page, "unlockAll_btn");
    EXPECT_TRUE(player->getCrates().empty());
    EXPECT_EQ(VyrCrateRewardPopup::CRATE_TYPE, VyrPrestigeInfoPopup2::COMBINED_CRATE_TYPE);
    // The reward inputs are in place as soon as the button is pressed, but the page change waits
    // for the countdown, so one more step is needed before the reward popup is running.
    EXPECT_EQ(page->getExitCountdown(), 1);
    steps(1);
    EXPECT_EQ(runningPageName(), "crateRewardPopup");
}

TEST_F(ProgressionScreensGl, AnUnaffordableUnlockOpensTheBuyPopupAndPaysOnlyWhenBought) {
    VyrUserManager* player = VyrUserManager::sharedManager();
    // Taking away the whole balance makes any price above zero unaffordable, whatever the
    // fixture's player starts with.
    player->removeFromTotalDiamonds(player->getTotalDiamonds(), "");
    player->addCrate(3);
    engine::Director::shared().runScene(VyrPrestigeInfoPopup2::scene());
    steps(2);
    auto* page = dynamic_cast<VyrPrestigeInfoPopup2*>(runningPage());
    ASSERT_NE(page, nullptr);
    const int cost = VyrCrateManager::sharedManager()->getUnlockAllCratesCost();
    // A price of zero could be paid with an empty balance and the buy popup would have no reason
    // to open, so the test stops here in that case.
    ASSERT_GT(cost, 0);
    press(page, "unlockAll_btn");
    VyrBuyWithIAPPopup* buy = page->getBuyPopup();
    ASSERT_NE(buy, nullptr);
    // The popup is a sibling of the page and not its child. It has to be, because the page is
    // hidden while the popup is open and would hide its own children with it.
    EXPECT_EQ(buy->parent(), page->parent());
    EXPECT_EQ(buy->getSourceType(), IAPPopupSourceTypeNS::CRATE);
    EXPECT_EQ(buy->getSourceCrateName(), "all");
    EXPECT_EQ(VyrBuyWithIAPPopup::DIAMONDS_NEEDED, cost);
    EXPECT_FALSE(page->isVisible());
    // Closed without buying: the page is back, the crate stays, nothing was paid.
    buy->doClose();
    // The page finds out that the popup has gone during its own update, so it is visible again
    // after a frame and not straight after doClose().
    steps(1);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->getBuyPopup(), nullptr);
    EXPECT_EQ(player->getCrates().size(), 1u);
    EXPECT_EQ(player->getTotalDiamonds(), 0);
}

TEST_F(ProgressionScreensGl, TheFirstStepRefreshesItsValuesOnRequest) {
    setStage(7);
    engine::Director::shared().runScene(VyrPrestigeInfoPopup::scene());
    steps(2);
    auto* page = dynamic_cast<VyrPrestigeInfoPopup*>(runningPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getStringForText("stageValue_txt"), "7");
    // The stage changes with no request made, so the label must go on showing 7 through the next
    // frame.
    setStage(9);
    steps(1);
    EXPECT_EQ(page->getStringForText("stageValue_txt"), "7") << "only on request";
    // UPDATE is a one-time request: the page refreshes its values in the next frame and lowers the
    // flag itself.
    VyrPrestigeInfoPopup::UPDATE = true;
    steps(1);
    EXPECT_FALSE(VyrPrestigeInfoPopup::UPDATE);
    EXPECT_EQ(page->getStringForText("stageValue_txt"), "9");
    press(page, "ready_btn");
    // Three frames are enough to arrive at the second step but few enough to still find it there,
    // since without crates that page prestiges and moves on by itself.
    steps(3);
    EXPECT_EQ(runningPageName(), "prestigeInfoPopup2");
}

// --- The villain battle -----------------------------------------------------------------------

TEST_F(ProgressionScreensGl, TheBonusAndTiersFollowTheTaps) {
    // The expected values fit a quarter sine wave over 135 taps, cut to whole percent: 45 taps
    // give sin 30 = 50, 90 taps give sin 60 = 86, and from 135 taps on it stays at 100. Early taps
    // are therefore worth more than late ones.
    const std::vector<std::pair<int, int>> bonus = {{0, 0}, {45, 50}, {90, 86}, {135, 100}, {400, 100}};
    for (const auto& row : bonus) EXPECT_EQ(VyrPrestigePage::bonusForTaps(row.first), row.second) << row.first;
    // The arguments are the current tier and the bonus in percent. A bonus of 2 is still too
    // little to leave tier 0.
    EXPECT_EQ(VyrPrestigePage::nextTier(0, 2), 0);
    EXPECT_EQ(VyrPrestigePage::nextTier(0, 100), 1) << "one step an update";
    // Both sides of a limit are checked: tier 2 needs 50 percent and, below, tier 3 needs 97. As a
    // call moves up by at most one tier, a bonus of 100 takes three updates to reach tier 3.
    EXPECT_EQ(VyrPrestigePage::nextTier(1, 49), 1);
    EXPECT_EQ(VyrPrestigePage::nextTier(1, 50), 2);
    EXPECT_EQ(VyrPrestigePage::nextTier(2, 96), 2);
    EXPECT_EQ(VyrPrestigePage::nextTier(2, 97), 3);
    // Tier 3 pays the stage points in full and tier 1 a quarter of them, 12 becoming 3. There is a
    // minimum as well: with no stage points at all, tier 3 still pays 2 and tier 1 pays 1.
    EXPECT_EQ(VyrPrestigePage::pointsFor(33, 3), 33);
    EXPECT_EQ(VyrPrestigePage::pointsFor(0, 3), 2);
    EXPECT_EQ(VyrPrestigePage::pointsFor(0, 1), 1);
    EXPECT_EQ(VyrPrestigePage::pointsFor(12, 1), 3);
}

// Follows the battle through its states: 1 while the info popup is up, 2 during the intro and 3
// while taps count. Taps are tried in all three, and the counter may move in the last one alone.
TEST_F(ProgressionScreensGl, TheVillainBattleCountsTapsOnlyInItsWindowAndPaysItsTier) {
    engine::Director::shared().setDrawEvery(1000000);  // taps and timers only; nothing drawn is read
    // The stage points that the second prestige step leaves behind are the battle's input. With 33
    // of them and tier 3, the payment is the full 33.
    VyrSunmerePage::PP_STAGE = 33;
    const std::int64_t before = VyrUserManager::sharedManager()->getTotalPrestigePoints();

    engine::Director::shared().runScene(VyrPrestigePage::scene());
    steps(3);
    auto* page = dynamic_cast<VyrPrestigePage*>(runningPage());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->getState(), 1);
    ASSERT_NE(page->getInfoPopup(), nullptr) << "the fight's info popup shows first";
    EXPECT_EQ(page->getInfoPopup()->getCurrentPageName(), "prestigeFightInfoPopup");
    tap(page, engine::Point(360, 600));
    EXPECT_EQ(page->getTaps(), 0) << "taps under the info popup do not count";
    press(page->getInfoPopup(), "gotit_btn");
    // The info popup takes six frames to close before the intro can begin; the rest leaves the
    // page time to notice.
    steps(8);
    EXPECT_EQ(page->getState(), 2);
    tap(page, engine::Point(360, 600));
    EXPECT_EQ(page->getTaps(), 0) << "nor during the intro";
    // The length of the intro is set by the layout, so the loop waits for the state to change. The
    // limit of 400 frames turns a battle that never starts into a failed test instead of an
    // endless one.
    for (int i = 0; i < 400 && page->getState() == 2; ++i) steps(1);
    ASSERT_EQ(page->getState(), 3);
    // One tap a frame, 140 in all, is five more than the 135 that bring the bonus to 100 percent.
    // It also shows that the counter itself goes on past that limit.
    for (int i = 0; i < 140; ++i) {
        tap(page, engine::Point(360, 600));
        steps(1);
    }
    EXPECT_EQ(page->getTaps(), 140);
    EXPECT_EQ(page->getBonusPercent(), 100);
    for (int i = 0; i < 600 && !page->hasExited(); ++i) steps(1);
    // Tier 3 follows from the bonus of 100, which is above the 97 it needs. The tier climbs one
    // step an update, so it is read after the battle has ended.
    EXPECT_EQ(page->getRewardTier(), 3);
    ASSERT_TRUE(page->hasExited());
    EXPECT_EQ(VyrSunmerePage::PRESTIGE_POINTS, 33);
    EXPECT_EQ(VyrSunmerePage::PP_BONUS_LEVEL, 3);
    EXPECT_TRUE(VyrSunmerePage::IS_PRESTIGE);
    EXPECT_TRUE(PlanetEngine::DID_PRESTIGE);
    // The points have to reach the player's balance as well as the static that the island page
    // reads.
    EXPECT_EQ(VyrUserManager::sharedManager()->getTotalPrestigePoints() - before, 33);
    EXPECT_EQ(VyrDialoguePage::DIALOGUE, "VyrPostPrestigeAnnouncement");
    EXPECT_EQ(VyrDialoguePage::NEXT_PAGE, "planetUnloadingScene");
}

TEST_F(ProgressionScreensGl, TheVillainBattlesTimerShowsItsWholeWindowUnderTheInfoPopup) {
    engine::Director::shared().runScene(VyrPrestigePage::scene());
    steps(3);
    auto* page = dynamic_cast<VyrPrestigePage*>(runningPage());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getInfoPopup(), nullptr);
    ASSERT_NE(page->getTimerLabel(), nullptr);
    // The window is measured between two labels of the page's own timeline, so the expected text
    // follows the layout if its timing changes. The label must show this full time before any of
    // it has run.
    const int window = page->getFrameByLabel("stop_tapping") - page->getFrameByLabel("start_tapping");
    ASSERT_GT(window, 0);
    EXPECT_EQ(page->getTimerLabel()->string(),
              NumberUtil::formatTimeScore(static_cast<int>(window / VyrPrestigePage::TIMELINE_SPEED * 100.0f)));
}

TEST_F(ProgressionScreensGl, TapHitsPlayTheirThreeStartsInTurnAndRemoveThemselves) {
    // The start label is chosen by a counter shared by all hits, and earlier tests that tap in the
    // villain battle may have moved it on.
    TapHit::resetCounterForTesting();
    engine::Scene* scene = runWith(nullptr);
    std::vector<std::string> labels;
    // The hits take themselves out of the scene when they finish. These references keep them alive
    // so that parent() can still be asked.
    std::vector<engine::RefPtr<TapHit>> hits;
    for (int i = 0; i < 4; ++i) {
        engine::RefPtr<TapHit> hit(TapHit::create());
        ASSERT_NE(hit.get(), nullptr);
        // The label is read before the hit joins the running scene, where its timeline would move
        // on from its start frame.
        labels.push_back(hit->currentFrameLabel());
        scene->addChild(hit.get());
        hits.push_back(hit);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"start_1", "start_2", "start_3", "start_1"}));
    // Forty frames are enough for all four to play out. The fourth hit had already shown that the
    // choice wraps round to the first start.
    steps(40);
    for (const auto& hit : hits) EXPECT_EQ(hit->parent(), nullptr);
}

// --- The information popup ------------------------------------------------------------------

TEST_F(ProgressionScreensGl, TheInfoPopupClosesOverSixFramesOnce) {
    // PAGE chooses which layout create() loads, so it has to be set first.
    VyrInfoPopup::PAGE = "sunmereInfoPopup";
    // The popup removes itself from its parent at the end, and the reference keeps it readable
    // after that.
    engine::RefPtr<VyrInfoPopup> popup(VyrInfoPopup::create());
    ASSERT_NE(popup.get(), nullptr);
    EXPECT_EQ(popup->getCurrentPageName(), "sunmereInfoPopup");
    EXPECT_FALSE(NodeUtil::isDrawEnabled(popup->getChildByName("clickblock"))) << "pressable, not drawn";
    runWith(popup.get());
    press(popup.get(), "gotit_btn");
    EXPECT_TRUE(VyrInfoPopup::PAGE.empty());
    EXPECT_EQ(popup->getCloseCountdown(), VyrInfoPopup::CLOSE_FRAMES);
    // Without this rule a second press would start the countdown again and keep the popup on
    // screen longer.
    popup->doClose();
    EXPECT_EQ(popup->getCloseCountdown(), VyrInfoPopup::CLOSE_FRAMES) << "a second close does nothing";
    // After five of the six frames the popup must still be in the scene; the sixth one removes it.
    steps(5);
    EXPECT_NE(popup->parent(), nullptr);
    steps(1);
    EXPECT_EQ(popup->parent(), nullptr);
    EXPECT_EQ(VyrInfoPopup::layoutFor("prestigeFightInfoPopup"), "VyrPrestigeFightInfoPopup.zip");
    // A page name with no information popup gives an empty layout name.
    EXPECT_EQ(VyrInfoPopup::layoutFor("shop"), "");
}

TEST_F(ProgressionScreensGl, TheDropRateKindFillsItsTablesAndPagesThroughItsFrames) {
    using namespace layouttest;
    ArchiveFolder folder;
    // Every text lasts for two frames, which gives the whole test layout a length of two. That is
    // enough to page forward and back, and it tells this layout from the real one.
    auto text = [](const std::string& name, const std::string& content) {
        return object("text", name, still(2), "\"content\":\"" + content + "\",\"fontSize\":20");
    };
    folder.write("VyrDropRateTables.zip",
                 {{"layout.json", layout({text("sc_correctAsOf_txt", "CORRECT AS OF [x]"), text("chanceOfCards_Number", "0"),
                                          text("sc_wooden_2_1_txt", "0"), text("sc_wooden_2_2_txt", "0"),
                                          text("sc_cosmic_4_3_txt", "0"), text("pleaseWait_txt", "WAIT")})}});
    // The bundle path must point to the test archive before the popup is created, because create()
    // loads the layout.
    FileUtil::setBundlePath(folder.path());
    VyrInfoPopup::PAGE = "gachaDropRatePopup";
    engine::RefPtr<VyrInfoPopup> popup(VyrInfoPopup::create());
    ASSERT_NE(popup.get(), nullptr);
    ASSERT_EQ(popup->totalFrames(), 2) << "the test layout is the one loaded";
    EXPECT_EQ(popup->getStringForText("sc_correctAsOf_txt"),
              "CORRECT AS OF " + NumberUtil::getDateFromTimestampWithFormat(VyrInfoPopup::DROP_RATES_DATE, "%d/%m/%y"));
    EXPECT_EQ(popup->getStringForText("chanceOfCards_Number"), "78%");
    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    RewardInfo card;
    // Two stars and crate type 1 match the name sc_wooden_2_1_txt: the crate, the stars and then
    // the column, where 1 is the chance and 2 the number of shards.
    card.stars = 2;
    const DropRateInfo rate = crates->getDropRateInfo(1, card);
    // The chance is cut to one decimal and not rounded, so it is never shown higher than it is:
    // 12.37 becomes 12.3, and so does 12.39.
    const double cut = std::floor(rate.chance * 10.0f) / 10.0f;
    EXPECT_EQ(popup->getStringForText("sc_wooden_2_1_txt"), AbstractScene::fs("%4.1f%%", cut));
    EXPECT_EQ(popup->getStringForText("sc_wooden_2_2_txt"), AbstractScene::fs("%4.0f", static_cast<double>(rate.shardsPerDraw)));
    EXPECT_FALSE(popup->getChildByName("pleaseWait_txt")->isVisible());
    EXPECT_EQ(popup->currentFrame(), 1);
    // The test layout holds texts and no buttons, so the handler is called by name.
    pressNamed(popup.get(), "next_btn");
    EXPECT_EQ(popup->currentFrame(), 2);
    pressNamed(popup.get(), "previous_btn");
    EXPECT_EQ(popup->currentFrame(), 1);
}

// --- The quest page -------------------------------------------------------------------------

TEST_F(ProgressionScreensGl, CollectButtonsNameTheirSlot) {
    // Slots count from 1, which leaves 0 free to mean that the name belongs to no collect button.
    EXPECT_EQ(VyrShieldPage::slotOfCollectButton("quest1_collect_btn"), 1);
    EXPECT_EQ(VyrShieldPage::slotOfCollectButton("quest3_collect_btn"), 3);
    EXPECT_EQ(VyrShieldPage::slotOfCollectButton("_collect_btn"), 0) << "not longer than 11 characters";
    EXPECT_EQ(VyrShieldPage::slotOfCollectButton("quest2_skip_btn"), 0);
}

TEST_F(ProgressionScreensGl, TheQuestPageCopiesSlotOneAndDrainsCollectedXPIntoTheBar) {
    engine::Director::shared().runScene(VyrShieldPage::scene());
    steps(2);
    auto* page = dynamic_cast<VyrShieldPage*>(runningPage());
    ASSERT_NE(page, nullptr);
    // The layout holds the objects of slot 1 and the page makes those of slots 2 and 3 from them.
    // The loop checks that every listed object has both copies.
    for (const char* name : VyrShieldPage::SLOT_OBJECTS) {
        engine::Node* first = page->getChildByName(name);
        ASSERT_NE(first, nullptr) << name;
        for (int slot = 2; slot <= 3; ++slot) {
            std::string copy = name;
            // The copy's name differs in the first digit 1 alone: quest1_bar becomes quest2_bar.
            // Adding the slot to the character 0 works as long as slots have a single digit.
            copy[copy.find('1')] = static_cast<char>('0' + slot);
            engine::Node* node = page->getChildByName(copy);
            ASSERT_NE(node, nullptr) << copy;
            // Slots are 160 units apart going down, so slot 2 lies 160 and slot 3 lies 320 below
            // the first.
            EXPECT_FLOAT_EQ(node->position().y, first->position().y - 160.0f * static_cast<float>(slot - 1)) << copy;
        }
    }
    EXPECT_EQ(page->getSlots().size(), 3u);
    // XP gained without a transfer: the bar catches up 10 XP a frame, never past the player's value.
    VyrUserManager* player = VyrUserManager::sharedManager();
    // The bar keeps its own XP value, separate from the player's, and moves towards it frame by
    // frame.
    const int shown = page->getShownXP();
    player->addXP(25);
    steps(1);
    EXPECT_EQ(page->getShownXP(), shown + 10);
    // 25 XP need three frames of 10, 10 and 5. The frames after that show that the bar stops at
    // the player's value.
    steps(5);
    EXPECT_EQ(page->getShownXP(), static_cast<int>(player->getCurrentXP()));
}

TEST_F(ProgressionScreensGl, SkippingAQuestHidesThePageUntilThePopupLeaves) {
    // The slot is cleared first, so the 2 found after the press must come from the page's handler.
    VyrSkipQuestPopup::QUEST_SLOT = 0;
    engine::Director::shared().runScene(VyrShieldPage::scene());
    steps(2);
    auto* page = dynamic_cast<VyrShieldPage*>(runningPage());
    ASSERT_NE(page, nullptr);
    pressNamed(page, "quest2_skip_btn");
    EXPECT_EQ(VyrSkipQuestPopup::QUEST_SLOT, 2);
    auto* popup = dynamic_cast<VyrSkipQuestPopup*>(page->getSkipPopup());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->parent(), page->parent()) << "over the page";
    // The page is given ten frames to hide its panel. The panel and not the whole page is checked
    // here.
    steps(10);
    EXPECT_FALSE(page->getPanel()->isVisible());
    popup->doClose();
    // The popup needs REMOVAL_FRAMES to leave the scene; the two extra frames let the page notice
    // that and show its panel again.
    steps(VyrSkipQuestPopup::REMOVAL_FRAMES + 2);
    EXPECT_EQ(page->getSkipPopup(), nullptr);
    EXPECT_TRUE(page->getPanel()->isVisible());
}

// --- The power gallery and its popups --------------------------------------------------------

TEST_F(ProgressionScreensGl, TheStripBoundsFollowTheCardCount) {
    float low = 0.0f;
    float high = 0.0f;
    // The bounds come back through the last two arguments. With no cards both are 360, the middle
    // of a page 720 wide, so the strip cannot move.
    VyrPowerGalleryPage::stripBounds(0, 720.0f, low, high);
    EXPECT_FLOAT_EQ(low, 360.0f);
    EXPECT_FLOAT_EQ(high, 360.0f);
    VyrPowerGalleryPage::stripBounds(1, 720.0f, low, high);
    EXPECT_FLOAT_EQ(low, 360.0f);
    // Cards are 220 apart, so two of them sit half a step off the middle: 360 - 110 = 250. Equal
    // bounds mean that the strip does not scroll.
    VyrPowerGalleryPage::stripBounds(2, 720.0f, low, high);
    EXPECT_FLOAT_EQ(low, 250.0f);
    EXPECT_FLOAT_EQ(high, 250.0f);
    VyrPowerGalleryPage::stripBounds(5, 720.0f, low, high);
    // For five cards the range runs from -550 + 194 = -356 up to 194.
    EXPECT_FLOAT_EQ(low, -2.5f * 220.0f + 194.0f);
    EXPECT_FLOAT_EQ(high, 194.0f);
}

TEST_F(ProgressionScreensGl, EachCardUncoversItsTilesInItsOwnFixedOrder) {
    // The order is computed from the card's number and the start of the text, with nothing stored.
    // It must therefore come out the same each time, or tiles already uncovered would change
    // places.
    const std::vector<int> first = VyrPowerGalleryPage::revealOrder(101, "abcd-1234");
    EXPECT_EQ(first, VyrPowerGalleryPage::revealOrder(101, "abcd-9999")) << "the first four characters seed it";
    EXPECT_NE(first, VyrPowerGalleryPage::revealOrder(102, "abcd-1234"));
    // 64 different whole numbers with a smallest of 0 and a largest of 63 must be all the tiles
    // from 0 to 63, each of them once.
    std::set<int> distinct(first.begin(), first.end());
    EXPECT_EQ(distinct.size(), 64u);
    EXPECT_EQ(*distinct.begin(), 0);
    EXPECT_EQ(*distinct.rbegin(), 63);
}

TEST_F(ProgressionScreensGl, TheGalleryShowsCollectedCardsWithTheirButtons) {
    VyrAbilityManager* powers = VyrAbilityManager::sharedManager();
    const std::vector<int> all = powers->getAllAbilities();
    ASSERT_GE(all.size(), 4u);
    // The four cards cover the cases a gallery card can show: level 3 can be upgraded, the top
    // level cannot, 12 shards are an incomplete card, and 64 shards, one for each tile, are a
    // complete card waiting for activation.
    powers->setLevel(all[0], 3);
    powers->setLevel(all[1], VyrAbilityManager::MAX_LEVEL);
    powers->addShards(all[2], 12, true);
    powers->addShards(all[3], 64, true);
    engine::Director::shared().runScene(VyrPowerGalleryPage::scene());
    steps(2);
    auto* page = dynamic_cast<VyrPowerGalleryPage*>(runningPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getDisplayedAbilities(), (std::vector<int>{all[0], all[1], all[2], all[3]}));
    EXPECT_EQ(page->getCardCount(), 4);
    EXPECT_NE(page->getChildByName("upgrade_" + std::to_string(all[0])), nullptr);
    EXPECT_EQ(page->getChildByName("upgrade_" + std::to_string(all[1])), nullptr) << "no upgrade at level 10";
    EXPECT_EQ(page->getChildByName("upgrade_" + std::to_string(all[2])), nullptr);
    const std::string count = page->getStringForText("powersUnlocked_quantity_txt");
    // The count takes in the two cards that have a level. The two that hold nothing but shards are
    // displayed but do not count as unlocked.
    EXPECT_EQ(count.substr(0, 2), "2/") << count;

    // The activation button of a complete card opens the activation page for that card.
    pressNamed(page, "buy_" + std::to_string(all[3]));
    // The press just records the card; the page is opened in the next frame. That is why the
    // activation page can still be bound between the two.
    EXPECT_EQ(page->getPendingActivation(), all[3]);
    PageRegistry::bindClass("VyrAbilityUpgradePage", &createAbstractScene<VyrAbilityUpgradePage>);
    steps(1);
    // -1 means that no activation is waiting, so the request was used up and will not open the
    // page twice.
    EXPECT_EQ(page->getPendingActivation(), -1);
    steps(30);
    auto* activation = dynamic_cast<VyrAbilityUpgradePage*>(runningPage());
    ASSERT_NE(activation, nullptr);
    EXPECT_EQ(activation->getNextPage(), "powerGallery");
    EXPECT_EQ(activation->getAbility(), all[3]);
}

TEST_F(ProgressionScreensGl, ATapCentresACardAndASecondTapOpensIt) {
    VyrAbilityManager* powers = VyrAbilityManager::sharedManager();
    const std::vector<int> all = powers->getAllAbilities();
    for (int i = 0; i < 3; ++i) powers->setLevel(all[static_cast<std::size_t>(i)], 1);
    engine::Director::shared().runScene(VyrPowerGalleryPage::scene());
    // The strip gets time to come to rest, since the card's position is measured next and a tap on
    // a moving strip would miss it.
    steps(30);
    auto* page = dynamic_cast<VyrPowerGalleryPage*>(runningPage());
    ASSERT_NE(page, nullptr);
    engine::Scene* scene = engine::Director::shared().runningScene();
    // Popups are added to the scene and not to the page, so they are counted among the scene's
    // children.
    auto popupCount = [scene] {
        int count = 0;
        for (const auto& child : scene->children()) count += dynamic_cast<VyrPowerGalleryInfoPopup*>(child.get()) ? 1 : 0;
        return count;
    };
    // The strip starts on the middle card; the first card's centre, in page space.
    engine::Node* card = page->getCard(0);
    ASSERT_NE(card, nullptr);
    // The card's position is relative to its parent, which moves with the strip. Going through
    // world space gives the point in the page's own space, which is what tap() takes.
    const engine::Point at = page->worldToNode(card->parent()->nodeToWorld(card->position()));
    tap(page, at);
    EXPECT_EQ(popupCount(), 0) << "the first tap only scrolls";
    steps(60);
    // The first tap has scrolled the strip, so the card is somewhere else and its centre has to be
    // worked out again. Tapping the old point would not hit the centred card.
    const engine::Point centred = page->worldToNode(card->parent()->nodeToWorld(card->position()));
    tap(page, centred);
    ASSERT_EQ(popupCount(), 1);
    EXPECT_EQ(VyrPowerGalleryInfoPopup::ABILITY, all[0]);
    // A touch outside the strip's band never moves it.
    const float x = page->getCardStrip()->position().x;
    tap(page, engine::Point(100, 300));
    steps(20);
    EXPECT_FLOAT_EQ(page->getCardStrip()->position().x, x);
}

TEST_F(ProgressionScreensGl, TheUpgradePopupUpgradesOnceAndOnlyWhenAffordable) {
    VyrAbilityManager* powers = VyrAbilityManager::sharedManager();
    const int ability = powers->getAllAbilities()[0];
    powers->setLevel(ability, 2);
    VyrUserManager* player = VyrUserManager::sharedManager();
    // The popup reads this static when it is created, so it is set before create().
    VyrPowerGalleryUpgradePopup::ABILITY = ability;
    engine::RefPtr<VyrPowerGalleryUpgradePopup> poor(VyrPowerGalleryUpgradePopup::create());
    ASSERT_NE(poor.get(), nullptr);
    EXPECT_FALSE(poor->getButtonByName("upgrade_btn")->isEnabled());
    runWith(poor.get());
    // Calling the handler goes round the disabled button, so this shows that the handler checks
    // the price as well.
    pressNamed(poor.get(), "upgrade_btn");
    EXPECT_EQ(powers->getLevel(ability), 2) << "too few prestige points";

    // Four times the price leaves three times as much after the first upgrade. A second press is
    // thus stopped by the popup being closed and not by an empty balance.
    player->addToTotalPrestigePoints(poor->getUpgradeCost() * 4, 1);
    // A new popup is needed because the button's state was decided when the first one was created,
    // before the points arrived.
    engine::RefPtr<VyrPowerGalleryUpgradePopup> popup(VyrPowerGalleryUpgradePopup::create());
    ASSERT_TRUE(popup->getButtonByName("upgrade_btn")->isEnabled());
    runWith(popup.get());
    const std::int64_t balance = player->getTotalPrestigePoints();
    pressNamed(popup.get(), "upgrade_btn");
    pressNamed(popup.get(), "upgrade_btn");
    EXPECT_EQ(powers->getLevel(ability), 3) << "two quick presses upgrade once";
    EXPECT_EQ(balance - player->getTotalPrestigePoints(), popup->getUpgradeCost());
    EXPECT_TRUE(popup->isClosed());

    powers->setLevel(ability, VyrAbilityManager::MAX_LEVEL);
    engine::RefPtr<VyrPowerGalleryUpgradePopup> top(VyrPowerGalleryUpgradePopup::create());
    EXPECT_FALSE(top->getButtonByName("upgrade_btn")->isEnabled());
    // At the top level there is no next level to show, so the half of the popup that compares it
    // is hidden along with its arrows.
    for (const char* name : {"cardLevelNew_txt", "cardLevelNew_mc", "arrows_mc", "rightShadow_mc"}) {
        EXPECT_FALSE(top->getChildByName(name)->isVisible()) << name;
    }
}

TEST_F(ProgressionScreensGl, ATapOnThePanelKeepsAPopupOpenAndBesideItClosesIt) {
    VyrAbilityManager* powers = VyrAbilityManager::sharedManager();
    // No level is set for this card, which is what makes it a locked one with a shop button in
    // place of the upgrade button.
    VyrPowerGalleryInfoPopup::ABILITY = powers->getAllAbilities()[0];
    engine::RefPtr<VyrPowerGalleryInfoPopup> popup(VyrPowerGalleryInfoPopup::create());
    ASSERT_NE(popup.get(), nullptr);
    EXPECT_TRUE(popup->getChildByName("get_btn")->isVisible()) << "a locked card leads to the shop";
    EXPECT_FALSE(popup->getChildByName("upgrade_btn")->isVisible());
    runWith(popup.get());
    engine::Node* panel = popup->getChildByName("bg_mc");
    // A menu press carries no position, so the popup looks at where the last touch ended. Both
    // presses below use the same clickblock and differ in this point alone: first inside the
    // panel, then in the corner of the screen.
    engine::Menu::setLastEndedTouchLocation(panel->nodeToWorld(engine::Point(panel->contentSize().width / 2, 40)));
    press(popup.get(), "clickblock");
    EXPECT_FALSE(popup->isClosed());
    engine::Menu::setLastEndedTouchLocation(engine::Point(4, 4));
    press(popup.get(), "clickblock");
    EXPECT_TRUE(popup->isClosed());
}

TEST_F(ProgressionScreensGl, ACollectedQuestDrainsItsXPIntoTheBarAcrossARank) {
    engine::Director::shared().runScene(VyrShieldPage::scene());
    steps(2);
    auto* page = dynamic_cast<VyrShieldPage*>(runningPage());
    ASSERT_NE(page, nullptr);
    VyrObjectivesManager* quests = VyrObjectivesManager::sharedManager();
    // Finishes the quest in slot 1 without playing it. The reward can be collected after the
    // frames that follow, which the ASSERT confirms.
    quests->doBuy(1, true);
    steps(60);
    ASSERT_TRUE(quests->getCanCollectReward(1));
    EXPECT_TRUE(page->getChildByName("quest1_collect_btn")->isVisible());
    EXPECT_FALSE(page->getChildByName("quest1_skip_btn")->isVisible());
    // The list counts from 0 while the names count from 1, so entry 0 belongs to quest1. Its total
    // is read before collecting, as the slot's remaining XP runs down afterwards.
    const int xp = page->getSlots()[0].xpTotal;
    ASSERT_GT(xp, 0);
    const int rankBefore = page->getShownRank();
    pressNamed(page, "quest1_collect_btn");
    steps(1);
    EXPECT_EQ(page->getSlots()[0].displayState, 2) << "the collected XP drains first";
    int frames = 0;
    int largestStep = 0;
    // Runs until the slot leaves state 2, its draining state. The limit of 120 frames keeps a
    // transfer that never ends from hanging the test, and the largest step is noted along the way.
    while (page->getSlots()[0].displayState == 2 && frames < 120) {
        steps(1);
        largestStep = std::max(largestStep, page->getXPStep());
        ++frames;
    }
    EXPECT_EQ(page->getSlots()[0].displayState, 1);
    EXPECT_EQ(page->getSlots()[0].xpRemaining, 0);
    EXPECT_GT(frames, 50) << "about a second";
    // Without a transfer the bar moves by 10 XP a frame, so a larger step proves that it follows
    // the slot.
    EXPECT_GT(largestStep, 10) << "the bar moves by what the slot transfers";
    // The bar may still be behind the player's value, or have a rank to cross, when the slot is
    // done. These frames let it catch up before rank and XP are compared.
    steps(300);
    VyrUserManager* player = VyrUserManager::sharedManager();
    EXPECT_EQ(page->getShownRank(), static_cast<int>(player->getRank()));
    EXPECT_EQ(page->getShownXP(), static_cast<int>(player->getCurrentXP()));
    EXPECT_GE(page->getShownRank(), rankBefore);
    EXPECT_TRUE(page->getChildByName("quest1_timeToQuest_txt")->isVisible()) << "the slot waits for its next quest";
    EXPECT_FALSE(page->getChildByName("quest1_bar")->isVisible());
}

TEST_F(ProgressionScreensGl, TheSecondPrestigeTutorialTopsUpThePointsAndHoldsTheStripOnItsCard) {
    // One prestige done and tutorial 1001 already seen is the state in which the gallery starts
    // its second prestige tutorial.
    VyrObjectivesManager::sharedManager()->setCurrentValueForStat(1, StatTypeNS::PRESTIGE_COUNT);
    VyrUserManager* player = VyrUserManager::sharedManager();
    player->setHasSeenTutorial(true, 1001);
    VyrAbilityManager* powers = VyrAbilityManager::sharedManager();
    powers->setLevel(101, 1);
    powers->setLevel(103, 1);
    // The price is asked for before the page runs, so that the balance can be compared with it
    // once the tutorial has topped up the points.
    const int cost = VyrBalancingManager::getCostOfUpgradeByAbility(103, -1);
    ASSERT_GT(cost, 0);
    engine::Director::shared().runScene(VyrPowerGalleryPage::scene());
    steps(4);
    auto* page = dynamic_cast<VyrPowerGalleryPage*>(runningPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getFocusAbility(), 103);
    EXPECT_GE(player->getTotalPrestigePoints(), cost);
    const auto& shown = page->getDisplayedAbilities();
    // The distance from the start of the list is the card's place in the strip.
    const auto index = std::find(shown.begin(), shown.end(), 103) - shown.begin();
    // A card is centred when the strip is moved left by 220 for each card before it: at index 1
    // that is 360 - 220 = 140.
    EXPECT_FLOAT_EQ(page->getCardStrip()->position().x, 360.0f - 220.0f * static_cast<float>(index));
}

TEST_F(ProgressionScreensGl, TheInfoPopupOfATopCardOnlyClosesOnUpgrade) {
    VyrAbilityManager* powers = VyrAbilityManager::sharedManager();
    const int ability = powers->getAllAbilities()[0];
    powers->setLevel(ability, VyrAbilityManager::MAX_LEVEL);
    engine::Director::shared().runScene(VyrPowerGalleryPage::scene());
    steps(2);
    auto* gallery = dynamic_cast<VyrPowerGalleryPage*>(runningPage());
    ASSERT_NE(gallery, nullptr);
    VyrPowerGalleryInfoPopup::ABILITY = ability;
    engine::RefPtr<VyrPowerGalleryInfoPopup> popup(VyrPowerGalleryInfoPopup::create());
    // The gallery is told about the press through the delegate and would be the one to open an
    // upgrade popup, so without this link the test would prove nothing.
    popup->setDelegate(gallery);
    engine::Director::shared().runningScene()->addChild(popup.get());
    steps(2);
    EXPECT_TRUE(popup->getChildByName("upgrade_btn")->isVisible());
    pressNamed(popup.get(), "upgrade_btn");
    EXPECT_TRUE(popup->isClosed());
    // An upgrade popup could appear a frame later, so the scene is searched after two more frames
    // and not at once.
    steps(2);
    for (const auto& child : engine::Director::shared().runningScene()->children()) {
        EXPECT_EQ(dynamic_cast<VyrPowerGalleryUpgradePopup*>(child.get()), nullptr) << "no upgrade popup for a top card";
    }
}

// --- The ability upgrade page ---------------------------------------------------------------

TEST_F(ProgressionScreensGl, TheActivationPageHostsTheRevealAndReturnsWhereItCameFrom) {
    VyrUserManager* player = VyrUserManager::sharedManager();
    // With no diamonds the activation must fall short by its full price, which is the amount
    // checked in DIAMONDS_NEEDED.
    player->removeFromTotalDiamonds(player->getTotalDiamonds(), "");
    VyrAbilityUpgradePage::NEXT_PAGE = "engine";
    VyrAbilityUpgradePage::ABILITY = 101;
    engine::Director::shared().runScene(VyrAbilityUpgradePage::scene());
    steps(2);
    auto* page = dynamic_cast<VyrAbilityUpgradePage*>(runningPage());
    ASSERT_NE(page, nullptr);
    // The page takes its inputs over into its own members and clears the statics, so a later visit
    // cannot pick up an old card or an old return page.
    EXPECT_TRUE(VyrAbilityUpgradePage::NEXT_PAGE.empty());
    EXPECT_EQ(VyrAbilityUpgradePage::ABILITY, 0);
    EXPECT_EQ(page->getNextPage(), "engine");
    VyrGachaRevealPage* reveal = page->getRevealPage();
    ASSERT_NE(reveal, nullptr);

    // Activating without the price opens the buy popup for it.
    reveal->gotoAndStop("spark_loop");
    press(reveal, "activate_btn");
    // The reveal notes how many diamonds are missing, and the page collects that in its next
    // update and opens the buy popup. Reading it sets it back to 0, so the popup does not open
    // again in every frame.
    steps(1);
    ASSERT_NE(page->getBuyPopup(), nullptr);
    EXPECT_EQ(page->getBuyPopup()->getSourceType(), IAPPopupSourceTypeNS::POWER_UPGRADE);
    EXPECT_EQ(VyrBuyWithIAPPopup::DIAMONDS_NEEDED,
              VyrBalancingManager::getCostOfActivateByAbility(static_cast<AbilityNS::Ability>(101)));
    EXPECT_EQ(reveal->getDiamondShortfall(), 0) << "taken once";
    // The reveal is hidden one frame after the popup opens, so another step is needed before this
    // can be seen.
    steps(1);
    EXPECT_FALSE(reveal->isVisible()) << "hidden under the buy popup";
    // Taking the popup out of the scene has the effect of closing it without buying; the page
    // shows the reveal again once it finds the popup gone.
    page->getBuyPopup()->removeFromParent();
    steps(1);
    EXPECT_EQ(page->getBuyPopup(), nullptr);
    EXPECT_TRUE(reveal->isVisible());

    // The reveal's end: the page removes it and closes.
    reveal->gotoAndStop("activate_skip_end");
    steps(2);
    EXPECT_EQ(page->getRevealPage(), nullptr);
    EXPECT_TRUE(page->getIsClosing());
    steps(40);
    EXPECT_EQ(runningPageName(), "engine");
}

// --- The event popups -----------------------------------------------------------------------

TEST_F(ProgressionScreensGl, AStartPopupLeavesOnceTheEventIsGoneAndAnEndPopupShowsTheScoreAndClaimsOnlyInBattle) {
    engine::RefPtr<VyrEventStartPopup> start(VyrEventStartPopup::create());
    ASSERT_NE(start.get(), nullptr);
    EXPECT_EQ(VyrEventStartPopup::layoutFor(3), "event3_startPopup.zip");
    runWith(start.get());
    steps(50);
    EXPECT_FALSE(start->isClosed()) << "not in the first second";
    // With the 50 frames before, this makes 122. The popup has then noticed that there is no event
    // and has also left the scene.
    steps(72);
    EXPECT_TRUE(start->isClosed()) << "no event interface any more";
    EXPECT_EQ(start->parent(), nullptr);

    // The event's own layout, with the score's mark in its description.
    layouttest::ArchiveFolder folder;
    // The archive gets the file name the popup will ask for with the current event, and holds just
    // the one text that is checked.
    folder.write(VyrEventEndPopup::layoutFor(VyrEventManager::getEventId()),
                 {{"layout.json", layouttest::layout({layouttest::object(
                                      "text", "event_description_txt", layouttest::still(1),
                                      "\"content\":\"YOU SCORED [x] POINTS\",\"fontSize\":20")})}});
    FileUtil::setBundlePath(folder.path());
    // Drops the content manager that already exists, so that the popup does not work with one made
    // before the bundle path changed.
    VyrContentManager::destroyForTesting();
    engine::RefPtr<VyrEventEndPopup> end(VyrEventEndPopup::create());
    ASSERT_NE(end.get(), nullptr);
    EXPECT_EQ(end->getTranslationName(), "eventEndPopup.0");
    // The mark [x] in the layout's text must be replaced by the score in the same format as
    // elsewhere, while the words around it stay.
    EXPECT_EQ(end->getStringForText("event_description_txt"),
              "YOU SCORED " + NumberUtil::formatMoneyScore(VyrEventManager::sharedManager()->getScore()) + " POINTS");
    runWith(end.get());
    pressNamed(end.get(), "claim_btn");
    EXPECT_TRUE(end->isClosed());
    // The type is still the 0 set by resetNeighbourStatics(), so the claim handed nothing to the
    // reward popup.
    EXPECT_EQ(VyrCrateRewardPopup::CRATE_TYPE, 0) << "no battle: only closes";
    EXPECT_TRUE(VyrCrateRewardPopup::HAS_BACKGROUND);
}

}  // namespace
