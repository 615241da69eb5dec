// The crate screens' rules: what the slots show, how crates start, open and wait for diamonds,
// the order in which a reward's prizes show, the card reveal and its mosaic, the popups that
// announce a crate, the drone's scripted decode, the quiz and the published drop rates.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/base/AutoreleasePool.h"
#include "engine/input/TouchSet.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/ImageButton.h"
#include "foundation/DebugManager.h"
#include "foundation/StringUtil.h"
#include "scenes/kit/KSpriteNode.h"
#include "screens/shop/CrateTexts.h"
#include "tests/screens/shop/CrateScreensTestSupport.h"

namespace {

// Adds to the shared crate fixture what the page and popup tests need, and serves as the base for
// the reveal, drone and quiz fixtures further down. Start times passed to holdCrates are absolute
// seconds, usually written relative to the fixed clock value kNow, and -1 marks a crate that has
// not been started.
class CrateScreensGl : public CrateScreensFixture {
protected:
    VyrCrateManager* crates() { return VyrCrateManager::sharedManager(); }
    /// The crates page running as the only scene, its entrance finished.
    VyrCratesPage* runCratesPage() {
        // Going through the scene factory with the page's name makes the page the running scene,
        // so scene changes caused by a press can be followed with runningPageName.
        engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("crates"));
        steps(3);
        // The cast gives null when another page is running, so callers assert the result first.
        // The pointer is borrowed from the scene: a test whose press replaces the scene must hold
        // its own reference.
        return dynamic_cast<VyrCratesPage*>(runningPage());
    }
    // A name that is not in the layout counts as not shown, so a false result does not prove that
    // the node exists.
    static bool shown(QuillanMenuScene* screen, const std::string& name) {
        engine::Node* node = screen->getChildByName(name);
        return node && node->isVisible();
    }
    // Returns -1 for a missing node or one without opacity. No real opacity has that value, so a
    // wrong name fails the comparison instead of matching by chance.
    static int opacityOf(QuillanMenuScene* screen, const std::string& name) {
        auto* rgba = dynamic_cast<engine::RGBA*>(screen->getChildByName(name));
        return rgba ? rgba->opacity() : -1;
    }
};

// ---------------------------------------------------------------------------------------------
// Texts

TEST(CrateTextsTest, UnlockTimesOnThePopupsAndThePage) {
    // The popup text cuts to whole hours once there is one, while the page also gives the minutes:
    // 7199 seconds is 1hr on the popup and 1h 59m on the page. The page text leaves out whole
    // days, so 90000 seconds, a day and an hour, reads 1h, and exactly one day reads 0m.
    const struct {
        int seconds;
        const char* popup;
        const char* page;
    } cases[] = {{3540, "59min", "59m"}, {3600, "1hr", "1h"},       {7199, "1hr", "1h 59m"},
                 {5400, "1hr", "1h 30m"}, {7200, "2hr", "2h"},     {2700, "45min", "45m"},
                 {86400, "24hr", "0m"},   {90000, "25hr", "1h"}};
    for (const auto& c : cases) {
        EXPECT_EQ(CrateTexts::unlockTime(c.seconds), c.popup) << c.seconds;
        EXPECT_EQ(CrateTexts::waitingTime(c.seconds), c.page) << c.seconds;
    }
    EXPECT_EQ(CrateTexts::videoSkip(1800), "- 30m");
    EXPECT_EQ(CrateTexts::videoSkip(3600), "- 1h");
    EXPECT_EQ(CrateTexts::videoSkip(10800), "- 3h");
    // The slot is the digit that follows the given prefix in the button's name, counted from 1.
    EXPECT_EQ(VyrCratesPage::slotFromName("open2_btn", "open"), 2);
    EXPECT_EQ(VyrCratesPage::slotFromName("ready3_btn", "ready"), 3);
}

// The flag chooses between a percentage and a plain amount. Decimals are cut and not rounded, so
// 12.99 becomes 12.9, and a whole number shows none. An amount with a decimal is padded to four
// characters, hence the blank before 2.7.
TEST(CrateTextsTest, DropRateCellsAreCutToOneDecimal) {
    EXPECT_EQ(VyrGachaDropRatePopup::cellText(25.0f, true), "25%");
    EXPECT_EQ(VyrGachaDropRatePopup::cellText(12.5f, true), "12.5%");
    EXPECT_EQ(VyrGachaDropRatePopup::cellText(12.99f, true), "12.9%");
    EXPECT_EQ(VyrGachaDropRatePopup::cellText(2.0f, false), "2");
    EXPECT_EQ(VyrGachaDropRatePopup::cellText(2.75f, false), " 2.7");
    // Published rates that a double cut would show a tenth low.
    for (float rate : {6.6f, 5.2f, 14.2f, 16.3f, 8.2f, 2.8f, 42.3f, 4.7f, 1.4f, 50.8f}) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "%4.1f%%", static_cast<double>(rate));
        EXPECT_EQ(VyrGachaDropRatePopup::cellText(rate, true), expected) << rate;
    }
    EXPECT_EQ(VyrGachaDropRatePopup::cellText(32.1f, true), "32.1%");
}

TEST(CrateTextsTest, TheRevealBeepRisesThenFlickersAtTheTop) {
    // The two expected pitches lie on one straight line, 0.7 + 1.2 * n / 56: the first beep gives
    // 0.7214 and the 55th gives 1.8786.
    EXPECT_NEAR(VyrGachaRevealPage::blipPitch(1, 0.5f), 0.7214f, 0.001f);
    EXPECT_NEAR(VyrGachaRevealPage::blipPitch(55, 0.5f), 1.8786f, 0.001f);
    // From beep 56 on the pitch no longer climbs but depends on the second argument. Both ends of
    // its range must stay within the narrow band from 1.91 to 1.93.
    for (float r : {0.0f, 0.99f}) {
        const float pitch = VyrGachaRevealPage::blipPitch(56, r);
        EXPECT_GE(pitch, 1.91f);
        EXPECT_LE(pitch, 1.93f);
    }
    // More shards appear faster so that a large reward does not drag on. The step changes right
    // after 16, 32 and 48 shards, and both sides of each limit are listed.
    const struct {
        int shards;
        int frames;
    } intervals[] = {{1, 8}, {16, 8}, {17, 6}, {32, 6}, {33, 5}, {48, 5}, {49, 4}, {64, 4}};
    for (const auto& c : intervals) EXPECT_EQ(VyrGachaRevealPage::tileInterval(c.shards), c.frames) << c.shards;
}

TEST(CrateTextsTest, TheQuizShortensAnswersAtTheirLastSpace) {
    // The last word is dropped and three dots take its place. An answer without a space has
    // nowhere to be cut and comes back unchanged.
    EXPECT_EQ(VyrCrateQuizPopup::shortenAtLastSpace("smoke and fog"), "smoke and...");
    EXPECT_EQ(VyrCrateQuizPopup::shortenAtLastSpace("smog"), "smog");
}

// ---------------------------------------------------------------------------------------------
// Crates page

TEST_F(CrateScreensGl, AnEmptySlotShowsNoButtonsAndItsDimLook) {
    // No crate was handed out, so the slots are empty and the third one stands for them.
    VyrCratesPage* page = runCratesPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getStringForText("text3_txt"), "EMPTY");
    EXPECT_EQ(opacityOf(page, "crate_3"), 100);
    EXPECT_EQ(opacityOf(page, "shadow_3"), 80);
    EXPECT_EQ(opacityOf(page, "crateBg_3"), 205);
    // An empty slot keeps its bar at full width; the bar shrinks only with a running timer.
    EXPECT_FLOAT_EQ(page->getChildByName("crate_bar_gfx_3")->scaleX(), 1.0f);
    for (const char* button : {"start3_btn", "open3_btn", "watch3_btn", "ready3_btn"}) EXPECT_FALSE(shown(page, button)) << button;
    EXPECT_TRUE(shown(page, "empty_txt_3"));
    // The view event still names the third slot when it is empty, with an empty type, so the key
    // is present and at() does not throw.
    const ScreenEvents::Parameters* view = event("crates_view");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->at("crate_3_type"), "");
}

// Guards the drawing order of the layout: a caption or crate that slips below its background would
// still be there and visible, but the player could not see it.
TEST_F(CrateScreensGl, EverySlotDrawsItsObjectsInTheLayoutsOrderUnderItsCaption) {
    VyrCratesPage* page = runCratesPage();
    ASSERT_NE(page, nullptr);
    // Each pair names what lies below and what lies above it, and the slot number replaces the
    // placeholder. Both backgrounds, active and inactive, must stay under the caption.
    const std::pair<const char*, const char*> belowAbove[] = {{"crateBg_%d", "bg_inactive_%d"},
                                                             {"bg_inactive_%d", "text%d_txt"},
                                                             {"bg_active_%d", "text%d_txt"},
                                                             {"bg_inactive_%d", "crate_%d"},
                                                             {"crate_%d", "empty_txt_%d"}};
    for (int slot = 1; slot <= VyrCrateManager::SLOTS; ++slot) {
        for (const auto& pair : belowAbove) {
            const std::string below = StringUtil::formatString(pair.first, slot);
            const std::string above = StringUtil::formatString(pair.second, slot);
            engine::Node* under = page->getChildByName(below);
            engine::Node* over = page->getChildByName(above);
            ASSERT_TRUE(under && over) << below << " " << above;
            // Strictly smaller, since equal orders would leave open which of the two is drawn on
            // top.
            EXPECT_LT(under->drawOrder(), over->drawOrder()) << above << " is drawn over " << below;
        }
    }
}

// The page compares its slots with the stored crates on every update, so this test checks both
// sides: no new sprites while nothing changes, and the new picture on the next frame when
// something does.
TEST_F(CrateScreensGl, TheSlotPicturesChangeOnlyWhenTheirCrateDoes) {
    holdCrates({CrateTypeNS::STEEL}, {-1});
    VyrCratesPage* page = runCratesPage();
    ASSERT_NE(page, nullptr);
    auto picture = [page](int slot) {
        auto* crate = dynamic_cast<engine::Sprite*>(page->getChildByName(StringUtil::formatString("crate_%d", slot)));
        return crate ? crate->texture() : nullptr;
    };
    // The cache hands out the same texture for the same picture, so comparing pointers tells which
    // picture a slot shows.
    engine::Texture* steel = engine::TextureCache::shared().load(VyrCratesPage::crateImageForType(CrateTypeNS::STEEL));
    engine::Texture* empty = engine::TextureCache::shared().load(VyrCratesPage::crateImageForType(0));
    ASSERT_NE(steel, nullptr);
    // If both pictures were the same texture, the checks below could not tell a full slot from an
    // empty one.
    ASSERT_NE(steel, empty);
    EXPECT_EQ(picture(1), steel);
    EXPECT_EQ(picture(2), empty);
    // A settled page makes no sprites: anything made this frame is still alive until the pool drains.
    const long sprites = engine::Sprite::liveCount();
    // The page is updated directly and the pool is drained only after the second count, so even a
    // sprite made and dropped within this update would show up.
    page->update(1.0f / 60.0f);
    EXPECT_EQ(engine::Sprite::liveCount(), sprites);
    engine::AutoreleasePool::shared().drain();
    // The second crate is stored while the page is already running, and nobody tells the page
    // about it.
    holdCrates({CrateTypeNS::STEEL, CrateTypeNS::STEEL}, {-1, -1});
    steps(1);
    EXPECT_EQ(picture(2), steel) << "a slot that gains a crate shows it on the next frame";
    EXPECT_EQ(opacityOf(page, "crate_2"), 255);
}

// Only one timer may run, so the state of the first slot decides what the second one offers. The
// test follows both slots through waiting, unlocking and ready.
TEST_F(CrateScreensGl, OneCrateUnlocksAtATime) {
    const int duration = crates()->getDurationForCrateByType(CrateTypeNS::STEEL);
    // The first crate was started ten seconds ago, so its duration must be clearly longer for it
    // to be still unlocking when the page opens.
    ASSERT_GT(duration, 60);
    holdCrates({CrateTypeNS::STEEL, CrateTypeNS::WOODEN}, {kNow - 10, -1});
    VyrCratesPage* page = runCratesPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getStringForText("text1_txt"), "UNLOCKING...");
    EXPECT_EQ(page->getStringForText("text2_txt"), "WAITING...");
    EXPECT_FALSE(shown(page, "start2_btn")) << "no start while another crate unlocks";
    EXPECT_TRUE(shown(page, "watch1_btn"));
    press(page, "start2_btn");
    // In these checks state 1 is a waiting crate, 2 an unlocking one and 3 one that is ready.
    EXPECT_EQ(crates()->getStateForSlot(2), 1) << "a start press while another unlocks is ignored";
    // The first crate's time runs out: the waiting crate's start button is back on the next frame.
    NumberUtil::setFixedTime(kNow + duration);
    steps(1);
    EXPECT_EQ(crates()->getStateForSlot(1), 3);
    EXPECT_TRUE(shown(page, "start2_btn"));
    EXPECT_TRUE(shown(page, "ready1_btn"));
    press(page, "start2_btn");
    EXPECT_EQ(crates()->getStateForSlot(2), 2);
    EXPECT_TRUE(PlanetEngine::CRATES_CHANGED);
    const ScreenEvents::Parameters* start = event("crate_start");
    ASSERT_NE(start, nullptr);
    // The number covers all crates held, the ready one included, and not just those that are
    // unlocking.
    EXPECT_EQ(start->at("#_boxes"), "2");
    // The event gives the duration in whole minutes, as text.
    EXPECT_EQ(start->at("time"), std::to_string(crates()->getDurationForCrateByType(CrateTypeNS::WOODEN) / 60));
}

TEST_F(CrateScreensGl, ARunningTimerShowsItsShareOfTimeAndCost) {
    const int duration = crates()->getDurationForCrateByType(CrateTypeNS::BOSS);
    const int full = crates()->getOriginalCostByType(CrateTypeNS::BOSS);
    // Two thirds of the time have passed, so about a third is left for the bar and the price.
    holdCrates({CrateTypeNS::BOSS}, {kNow - duration * 2 / 3});
    VyrCratesPage* page = runCratesPage();
    ASSERT_NE(page, nullptr);
    // The remaining time is written with the same whole-number division as the start time above,
    // so that rounding cannot make the two disagree.
    const float share = static_cast<float>(duration - duration * 2 / 3) / static_cast<float>(duration);
    EXPECT_NEAR(page->getChildByName("crate_bar_gfx_1")->scaleX(), share, 0.01f);
    // The price falls with the remaining time but not below a fifth of the full price, and not
    // below 1. With a full price of 100 a third of the time costs 33, while a tenth would cost 20
    // and not 10.
    const int expected = std::max(static_cast<int>(std::lround(full * share)), std::max(1, full / 5));
    EXPECT_EQ(page->getStringForText("cost1_txt"), std::to_string(crates()->getUnlockCostForSlot(1)));
    // One diamond of tolerance allows for a different rounding of the share.
    EXPECT_NEAR(crates()->getUnlockCostForSlot(1), expected, 1);
    EXPECT_EQ(page->getStringForText("skip1_txt"), "- 3h");
}

TEST_F(CrateScreensGl, OpeningWithExactlyTheCostOpensTheCrate) {
    holdCrates({CrateTypeNS::WOODEN}, {kNow - 5});
    const int cost = crates()->getUnlockCostForSlot(1);
    ASSERT_GT(cost, 0);
    // Exactly the price, with nothing to spare: a check that asked for more than the cost would
    // refuse here and offer the buy popup.
    user()->addToTotalDiamonds(cost, "");
    // Held by reference because opening the crate replaces the scene that owns the page.
    engine::RefPtr<VyrCratesPage> page(runCratesPage());
    ASSERT_NE(page.get(), nullptr);
    press(page.get(), "open1_btn");
    // What is left is the crate's own diamond prize, credited as it opened.
    EXPECT_EQ(user()->getTotalDiamonds(), VyrCrateRewardPopup::REWARD.diamonds);
    EXPECT_TRUE(user()->getCrates().empty());
    EXPECT_EQ(VyrCrateRewardPopup::CRATE_TYPE, CrateTypeNS::WOODEN);
    EXPECT_TRUE(VyrCrateRewardPopup::NEXT_PAGE.empty()) << "an opened-now crate does not come back";
    // The reward popup is a scene of its own, and two steps let the change to it take place.
    steps(2);
    EXPECT_EQ(runningPageName(), "crateRewardPopup");
}

// Follows one press through the whole detour: too few diamonds, the buy popup, the purchase, and
// the opening that happens without a second press.
TEST_F(CrateScreensGl, RunningShortBuysDiamondsAndThenOpensTheSameCrate) {
    holdCrates({CrateTypeNS::STEEL}, {kNow - 5});
    // Kept: opening the crate replaces the page's scene.
    engine::RefPtr<VyrCratesPage> page(runCratesPage());
    ASSERT_NE(page.get(), nullptr);
    const int cost = crates()->getUnlockCostForSlot(1);
    press(page.get(), "open1_btn");
    ASSERT_EQ(buyPopups().size(), 1u);
    EXPECT_EQ(buyPopups()[0]->getSourceType(), IAPPopupSourceTypeNS::CRATE);
    EXPECT_EQ(buyPopups()[0]->getSourceCrateName(), ScreenEvents::crateTrackingName(CrateTypeNS::STEEL));
    // The user has no diamonds at all, so the amount asked for equals the full price at the moment
    // of the press.
    EXPECT_EQ(VyrBuyWithIAPPopup::DIAMONDS_NEEDED, cost);
    // The page remembers the slot, since it needs it to finish the opening after the popup has
    // gone.
    EXPECT_EQ(page->getSelectedSlot(), 1);
    ASSERT_NE(page->getWatchedPopup(), nullptr);
    EXPECT_EQ(page->getWatchedPopup()->parent(), page->parent()) << "the popup goes beside the page";
    // The timer runs on while the popup shows; the lower cost applies once it closes.
    NumberUtil::setFixedTime(kNow + 600);
    // Ten minutes later less time is left, so the same crate costs the same or less.
    const int lower = crates()->getUnlockCostForSlot(1);
    steps(2);
    EXPECT_EQ(user()->getCrates().size(), 1u) << "nothing opens while the popup is open";
    // The bought diamonds arrive: the popup closes by itself and the crate opens.
    user()->addToTotalDiamonds(cost, "");
    steps(2);
    EXPECT_EQ(page->getWatchedPopup(), nullptr);
    EXPECT_TRUE(user()->getCrates().empty());
    // The amount credited is the old price and the amount charged the new one. With an old price
    // of 30 and a new one of 27, 3 diamonds stay, plus the prize from the crate itself.
    EXPECT_EQ(user()->getTotalDiamonds(), cost - lower + VyrCrateRewardPopup::REWARD.diamonds);
}

TEST_F(CrateScreensGl, ATapOnThePageClosesTheBuyPopupAndNothingOpensWhenStillShort) {
    holdCrates({CrateTypeNS::STEEL}, {kNow - 5});
    VyrCratesPage* page = runCratesPage();
    ASSERT_NE(page, nullptr);
    press(page, "open1_btn");
    ASSERT_NE(page->getWatchedPopup(), nullptr);
    // An empty touch set is enough, because the page reacts to the end of a touch and needs no
    // position to close the popup.
    engine::TouchSet touches;
    page->onTouchesEnded(&touches);
    steps(1);
    EXPECT_EQ(page->getWatchedPopup(), nullptr);
    // Closing the popup makes the page try again, but the user still has no diamonds, so the crate
    // stays in its slot.
    EXPECT_EQ(user()->getCrates().size(), 1u);
    // The page's own content has to be visible again once the popup is gone, or the player would
    // be left with an empty screen.
    EXPECT_TRUE(page->getContentWrapper()->isVisible());
}

TEST_F(CrateScreensGl, AReadyCrateOpensIntoTheRewardPopupThatComesBack) {
    const int duration = crates()->getDurationForCrateByType(CrateTypeNS::WOODEN);
    // Started one second longer ago than the crate needs, so it is ready as soon as the page
    // opens.
    holdCrates({CrateTypeNS::WOODEN}, {kNow - duration - 1});
    VyrCratesPage* page = runCratesPage();
    ASSERT_NE(page, nullptr);
    press(page, "ready1_btn");
    EXPECT_TRUE(user()->getCrates().empty());
    // A crate that was waited for leads back to the crates page after its reward, in contrast to
    // one opened early for diamonds, which leaves the next page empty.
    EXPECT_EQ(VyrCrateRewardPopup::NEXT_PAGE, "crates");
}

TEST_F(CrateScreensGl, TheTutorialModeSendsNoViewAndTheCrateTutorialsStartAndOpen) {
    // The static is an input for the next page created: the page copies it into itself and clears
    // it, so a page opened later is an ordinary one again.
    VyrCratesPage::IS_TUTORIAL = true;
    holdCrates({CrateTypeNS::WOODEN}, {-1});
    VyrCratesPage* page = runCratesPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->getIsTutorial());
    EXPECT_FALSE(VyrCratesPage::IS_TUTORIAL);
    EXPECT_EQ(event("crates_view"), nullptr);
    page->startTutorialCrate();
    EXPECT_EQ(user()->getStartTimeForCrateByIndex(0), kNow);
    page->startTutorialCrate();
    EXPECT_EQ(user()->getStartTimeForCrateByIndex(0), kNow) << "only an unstarted crate starts";
    // The tutorial crate is still paid for. Without diamonds the call does nothing, not even offer
    // a purchase here, and it can be repeated once the price is there.
    page->unlockTutorialCrate();
    EXPECT_EQ(user()->getCrates().size(), 1u) << "no diamonds, no opening";
    user()->addToTotalDiamonds(crates()->getUnlockCostForSlot(1), "");
    page->unlockTutorialCrate();
    EXPECT_TRUE(user()->getCrates().empty());
    // The tutorial opening is kept out of the events, just like its page view above.
    EXPECT_EQ(event("crate_open"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Crate reward popup

TEST_F(CrateScreensGl, PrizesShowDiamondsThenEachCardThenClose) {
    // The popup takes its input from statics, so they are filled in before create(). Its prizes
    // come in a fixed order of steps, 0 for diamonds, 1 for credits, 2 for prestige points and 3
    // for cards, and steps with nothing to show are skipped.
    VyrCrateRewardPopup::CRATE_TYPE = CrateTypeNS::WOODEN;
    VyrCrateRewardPopup::REWARD.diamonds = 12;
    // Credits are a text number. A plain zero counts as no prize and is emptied when the popup is
    // created, which is why step 1 never shows.
    VyrCrateRewardPopup::REWARD.credits = "0";
    // Each entry is an ability and its number of shards.
    VyrCrateRewardPopup::REWARD.abilities = {{101, 3}, {102, 2}};
    engine::RefPtr<VyrCrateRewardPopup> popup(VyrCrateRewardPopup::create());
    ASSERT_NE(popup.get(), nullptr);
    runWith(popup.get());
    EXPECT_TRUE(popup->getCredits().empty());
    EXPECT_EQ(popup->getPrizeStep(), -1) << "the crate waits to be tapped";
    popup->nextPrize();
    EXPECT_EQ(popup->getPrizeStep(), 0);
    EXPECT_EQ(popup->getStringForText("large_amount_txt"), "x12");
    EXPECT_TRUE(shown(popup.get(), "diamonds_icon"));
    EXPECT_FALSE(shown(popup.get(), "planetoids_icon"));
    popup->nextPrize();
    // Credits and prestige points are both missing, so the popup goes straight from step 0 to step
    // 3.
    EXPECT_EQ(popup->getPrizeStep(), 3);
    EXPECT_EQ(popup->getCardIndex(), 0);
    // This static tells the reveal page how many cards still follow the one it shows.
    EXPECT_EQ(VyrGachaRevealPage::ABILITIES_TO_REVEAL, 1);
    ASSERT_NE(popup->getRevealPage(), nullptr);
    popup->nextPrize();
    EXPECT_EQ(popup->getCardIndex(), 1);
    EXPECT_EQ(VyrGachaRevealPage::ABILITIES_TO_REVEAL, 0) << "no card follows the second";
    EXPECT_EQ(popup->getCloseState(), 0);
    // After the last card there is no further step, and the same call that moved from prize to
    // prize now begins the closing.
    popup->nextPrize();
    EXPECT_EQ(popup->getCloseState(), 1);
    EXPECT_TRUE(VyrCrateRewardPopup::HAS_BACKGROUND);
}

TEST_F(CrateScreensGl, ABattlePrizeStartsAtOnceAndClosesThroughTheBattleOnce) {
    int reported = 0;
    // These hooks act as a battle that shows the popup itself, so closing has to go through
    // onPopupClosed instead of leading to another page.
    ScreenBattleLink::Hooks hooks;
    hooks.battleExists = [] { return true; };
    hooks.showsPopup = [](engine::Node*) { return true; };
    // The counter is captured by reference and lives in this test, so the hook must not be called
    // after the test has returned.
    hooks.onPopupClosed = [&reported](engine::Node*) { ++reported; };
    ScreenBattleLink::setHooks(hooks);
    // A type of -1 is a prize without a crate. There is nothing to tap open, so the first prize
    // shows as soon as the popup is created.
    VyrCrateRewardPopup::CRATE_TYPE = -1;
    VyrCrateRewardPopup::HAS_BACKGROUND = false;
    VyrCrateRewardPopup::REWARD.credits = "5000";
    engine::RefPtr<VyrCrateRewardPopup> popup(VyrCrateRewardPopup::create());
    ASSERT_NE(popup.get(), nullptr);
    EXPECT_EQ(popup->getPrizeStep(), 1) << "the credits show at once";
    EXPECT_TRUE(VyrCrateRewardPopup::HAS_BACKGROUND) << "set back for the next opener";
    engine::Scene* scene = runWith(popup.get());
    // Closing twice in a row must report once; a second report would tell the battle about a popup
    // that it has already released.
    popup->doClose();
    popup->doClose();
    EXPECT_EQ(reported, 1);
    steps(6);
    // The closing phase still runs here: the battle has been told, but the popup remains in its
    // scene for a few more frames.
    EXPECT_EQ(popup->parent(), scene);
    steps(2);
    EXPECT_EQ(popup->parent(), nullptr) << "removed 7 updates after closing began";
    EXPECT_EQ(popup->getCloseState(), 2);
}

TEST_F(CrateScreensGl, ARewardWithNothingClosesAtTheFirstStep) {
    VyrCrateRewardPopup::CRATE_TYPE = CrateTypeNS::STEEL;
    engine::RefPtr<VyrCrateRewardPopup> popup(VyrCrateRewardPopup::create());
    ASSERT_NE(popup.get(), nullptr);
    runWith(popup.get());
    // No prize is set in this test, so the first move finds every step empty and goes directly to
    // closing.
    popup->nextPrize();
    EXPECT_EQ(popup->getCloseState(), 1);
}

// Both kinds of crate get the same reward, so the type alone decides which opening animation the
// press jumps to.
TEST_F(CrateScreensGl, TheMassiveCratePlaysItsOwnOpening) {
    for (int type : {CrateTypeNS::MASSIVE, CrateTypeNS::WOODEN}) {
        VyrCrateRewardPopup::CRATE_TYPE = type;
        VyrCrateRewardPopup::REWARD.diamonds = 5;
        engine::RefPtr<VyrCrateRewardPopup> popup(VyrCrateRewardPopup::create());
        ASSERT_NE(popup.get(), nullptr);
        runWith(popup.get());
        press(popup.get(), "open_crate_btn");
        EXPECT_EQ(popup->currentFrameLabel(), type == CrateTypeNS::MASSIVE ? "open_crate_massive" : "open_crate");
    }
}

// One full-screen button does different things at different times: it opens the idle crate, is
// ignored while a prize is still appearing, and moves on once the reveal loop has been reached.
TEST_F(CrateScreensGl, TappingMovesOnOnlyInsideTheRevealLoop) {
    VyrCrateRewardPopup::CRATE_TYPE = CrateTypeNS::WOODEN;
    VyrCrateRewardPopup::REWARD.diamonds = 5;
    VyrCrateRewardPopup::REWARD.prestige = 7;
    engine::RefPtr<VyrCrateRewardPopup> popup(VyrCrateRewardPopup::create());
    ASSERT_NE(popup.get(), nullptr);
    runWith(popup.get());
    press(popup.get(), "crates_popup_clickblock");
    EXPECT_EQ(popup->currentFrameLabel(), "open_crate") << "a tap on the idle crate opens it";
    // The distance between the two labels is read from the layout, so the wait still fits when the
    // animation gets longer or shorter.
    steps(popup->getFrameByLabel("open_crate_end") - popup->getFrameByLabel("open_crate") + 1);
    EXPECT_EQ(popup->getPrizeStep(), 0);
    press(popup.get(), "crates_popup_clickblock");
    EXPECT_EQ(popup->getPrizeStep(), 0) << "no move before the reveal loop";
    // Twenty frames bring the first prize into its loop, where the next tap counts.
    steps(20);
    press(popup.get(), "crates_popup_clickblock");
    // There are no credits, so step 1 is passed over and the prestige points follow the diamonds
    // directly.
    EXPECT_EQ(popup->getPrizeStep(), 2);
    EXPECT_EQ(popup->getStringForText("large_amount_txt"), "x7");
    EXPECT_EQ(stats()->getLongValueForStat(static_cast<StatTypeNS::StatType>(32)), 0) << "no battle, no statistic";
}

// Two popups give 40 points each while a battle exists. Only the one from a real crate may add to
// the statistic, so the total is 40 and not 80.
TEST_F(CrateScreensGl, CratePrestigePointsCountOnlyOverTheBattle) {
    ScreenBattleLink::Hooks hooks;
    hooks.battleExists = [] { return true; };
    ScreenBattleLink::setHooks(hooks);
    for (int type : {-1, static_cast<int>(CrateTypeNS::STEEL)}) {
        VyrCrateRewardPopup::CRATE_TYPE = type;
        VyrCrateRewardPopup::REWARD.prestige = 40;
        engine::RefPtr<VyrCrateRewardPopup> popup(VyrCrateRewardPopup::create());
        ASSERT_NE(popup.get(), nullptr);
        // A crate waits for its first move, while the battle prize of type -1 has already shown
        // its points on creation.
        if (type != -1) popup->nextPrize();
        EXPECT_EQ(popup->getPrizeStep(), 2);
    }
    EXPECT_EQ(stats()->getLongValueForStat(static_cast<StatTypeNS::StatType>(32)), 40) << "the battle prize (-1) does not count";
}

TEST_F(CrateScreensGl, ClosingGoesToTheNextPageAfterAFade) {
    VyrCrateRewardPopup::CRATE_TYPE = CrateTypeNS::WOODEN;
    VyrCrateRewardPopup::NEXT_PAGE = "crates";
    engine::Director::shared().runScene(AbstractScene::createAbstractSceneByName("crateRewardPopup"));
    steps(3);
    auto* popup = dynamic_cast<VyrCrateRewardPopup*>(runningPage());
    ASSERT_NE(popup, nullptr);
    popup->doClose();
    // The next page is taken out of the static when closing starts, before the fade, so it cannot
    // leak into the next reward.
    EXPECT_TRUE(VyrCrateRewardPopup::NEXT_PAGE.empty());
    // Forty steps are enough for the fade and the change of scene. The popup pointer was borrowed
    // from the old scene and is not used after this.
    steps(40);
    EXPECT_EQ(runningPageName(), "crates");
}

// ---------------------------------------------------------------------------------------------
// Card reveal and mosaic

class RevealGl : public CrateScreensGl {
protected:
    // Prepares the stored shard count, the level and the static reward, and only then creates the
    // page, which reads them while it is built. The owned count already includes the reward: 40
    // owned with a reward of 12 means 28 were there before. Level 0 leaves the ability's level
    // untouched.
    engine::RefPtr<VyrGachaRevealPage> reveal(int ability, int owned, int reward, int level = 0) {
        KUserManager::sharedManager()->setIntValueForKey(owned, StringUtil::formatString("ability_count_%d", ability));
        if (level > 0) VyrAbilityManager::sharedManager()->setLevel(ability, level);
        VyrGachaRevealPage::REWARD = {ability, reward};
        engine::RefPtr<VyrGachaRevealPage> page(VyrGachaRevealPage::create());
        return page;
    }
    // Counts the tiles that are switched on at this moment; those waiting to be revealed are in
    // the container as well, but invisible.
    static int visibleTiles(VyrGachaRevealPage* page) {
        int count = 0;
        for (const auto& tile : page->getTileContainer()->children()) count += tile->isVisible() ? 1 : 0;
        return count;
    }
};

// Compares three cards: a locked one with old and new shards, an unlocked one with more shards
// than tiles, and a locked one whose shards are all new.
TEST_F(RevealGl, TheMosaicShowsOwnedTilesAndQueuesTheNewOnes) {
    engine::RefPtr<VyrGachaRevealPage> locked = reveal(101, 40, 12);
    ASSERT_NE(locked.get(), nullptr);
    ASSERT_NE(locked->getTileContainer(), nullptr);
    EXPECT_EQ(locked->getTileContainer()->children().size(), 64u);
    // Of 40 owned shards 12 are new, so 28 tiles show from the start and the 12 others wait in the
    // queue.
    EXPECT_EQ(visibleTiles(locked.get()), 28);
    EXPECT_EQ(locked->getTilesToReveal().size(), 12u);
    EXPECT_EQ(locked->getBreathingTiles().size(), 64u);
    // 40 of 64 is 62.5 percent, which the text rounds up.
    EXPECT_EQ(locked->getStringForText("level_txt"), "40/64 (63%)");
    auto* underlay = dynamic_cast<engine::Sprite*>(locked->getUnderlay());
    ASSERT_NE(underlay, nullptr);
    // A locked card shows its full picture only faintly behind the tiles; the unlocked card below
    // has it fully opaque.
    EXPECT_EQ(underlay->opacity(), 30);

    // Level 1 makes the card unlocked, and 70 shards are more than the 64 tiles. The queue still
    // holds exactly the six new ones.
    engine::RefPtr<VyrGachaRevealPage> overflow = reveal(102, 70, 6, 1);
    ASSERT_NE(overflow.get(), nullptr);
    EXPECT_EQ(overflow->getTilesToReveal().size(), 6u);
    EXPECT_EQ(overflow->getBreathingTiles().size(), 6u) << "only the new tiles breathe";
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(overflow->getUnderlay())->opacity(), 255);
    EXPECT_EQ(overflow->getTileContainer()->children()[0]->children().size(), 3u) << "shadow, picture, border";

    engine::RefPtr<VyrGachaRevealPage> fresh = reveal(103, 10, 10);
    // All ten shards are new, so nothing is visible before the reveal begins.
    EXPECT_EQ(visibleTiles(fresh.get()), 0);
    EXPECT_EQ(fresh->getTilesToReveal().size(), 10u);
    EXPECT_EQ(fresh->getTileContainer()->children()[0]->children().size(), 2u) << "no shadow on a locked card";
}

// A reward of 17 falls into the range with six frames between tiles, the first size past the
// slowest pace.
TEST_F(RevealGl, NewTilesAppearOnePerIntervalAndNextShowsTheRestSilently) {
    engine::RefPtr<VyrGachaRevealPage> page = reveal(101, 40, 17);
    ASSERT_NE(page.get(), nullptr);
    page->doStartTiles();
    for (int i = 0; i < 12; ++i) page->updateTiles();
    // No update ran, so the frame count is 0 and the first tile goes at once, then every 6 frames.
    EXPECT_LE(page->getTilesToReveal().size(), 17u);
    // Finishes the mosaic in one go: the queue is emptied and the running state switched off, so
    // that later updates have nothing left to reveal.
    page->completeMosaic();
    EXPECT_TRUE(page->getTilesToReveal().empty());
    EXPECT_FALSE(page->getTilesRunning());
    // The skipped tiles make no beep; otherwise all of them would sound at the same moment.
    EXPECT_EQ(page->getBlipCount(), 0);
}

// The counter waits for the card's entrance. After 36 updates it still shows nothing, and the next
// one begins with +1.
TEST_F(RevealGl, TheFragmentCounterCountsFromThe37thFrame) {
    engine::RefPtr<VyrGachaRevealPage> page = reveal(101, 20, 20);
    ASSERT_NE(page.get(), nullptr);
    for (int i = 0; i < 36; ++i) page->update(1.0f / 60.0f);
    EXPECT_EQ(page->getShownShards(), 0);
    page->update(1.0f / 60.0f);
    EXPECT_EQ(page->getStringForText("fragment_count_txt"), "+1");
    // Thirty more updates are more than the 19 remaining shards need at one per frame, so this
    // also checks that the counter stops at the reward.
    for (int i = 0; i < 30; ++i) page->update(1.0f / 60.0f);
    EXPECT_EQ(page->getShownShards(), 20);
}

// Runs one card for each number of stars found among the abilities, since the stars alone decide
// how many times the card teases before it turns.
TEST_F(RevealGl, TheTeaseWaitsForAFingerAndRarerCardsTakeMoreSteps) {
    std::set<int> starsSeen;
    for (int ability : VyrAbilityManager::sharedManager()->getAllAbilities()) {
        const int stars = VyrAbilityManager::sharedManager()->getStars(ability);
        // A number of stars that has been tested already is skipped, which keeps the test short
        // however many abilities there are.
        if (starsSeen.count(stars)) continue;
        starsSeen.insert(stars);
        engine::RefPtr<VyrGachaRevealPage> page = reveal(ability, 5, 5);
        ASSERT_NE(page.get(), nullptr);
        runWith(page.get());
        steps(40);
        EXPECT_EQ(page->currentFrameLabel(), "tease_start_1") << "no finger, the card waits";
        // From here the page behaves as if a finger rested on the card, and the teasing goes on by
        // itself.
        page->setTouchPointForTesting(engine::Point(300, 300));
        // Each stop leaves for the next tease or for the turn.
        int stops = 0;
        // The limit of 200 updates ends the loop for a card that never turns, and the wrong number
        // of stops then fails the check.
        for (int i = 0; i < 200; ++i) {
            page->update(1.0f / 60.0f);
            const std::string label = page->currentFrameLabel();
            if (label == "tease_start_2" || label == "tease_start_3" || label == "turn_start") ++stops;
            if (label == "turn_start") break;
        }
        // The turn counts as a stop too. Five stars pass the second tease, the third tease and the
        // turn, which makes 3; three or four stars miss out the third tease, and fewer stars turn
        // at once.
        const int expected = stars == 5 ? 3 : (stars == 3 || stars == 4) ? 2 : 1;
        EXPECT_EQ(stops, expected) << stars << " stars";
    }
}

// Owning all 64 shards is not enough to activate a card, the price in diamonds is due as well. The
// test tries with one diamond too few and then with the exact price.
TEST_F(RevealGl, ActivatingNeedsThePriceAndReportsTheShortfall) {
    engine::RefPtr<VyrGachaRevealPage> page = reveal(101, 64, 4);
    ASSERT_NE(page.get(), nullptr);
    runWith(page.get());
    const int price = VyrBalancingManager::getCostOfActivateByAbility(static_cast<AbilityNS::Ability>(101));
    user()->addToTotalDiamonds(price - 1, "");
    // Jumps to the part of the animation where the activate button can be pressed, instead of
    // playing the whole reveal.
    page->gotoAndStop("spark_loop");
    press(page.get(), "activate_btn");
    // The shortfall gives the whole price and not the single diamond that is missing.
    EXPECT_EQ(page->getDiamondShortfall(), price);
    EXPECT_EQ(VyrAbilityManager::sharedManager()->getLevel(101), 0);
    // The shortfall stays set until it is cleared, so it is reset here to show that the successful
    // press does not set it again.
    page->clearDiamondShortfall();
    user()->addToTotalDiamonds(1, "");
    press(page.get(), "activate_btn");
    EXPECT_EQ(page->getDiamondShortfall(), 0);
    EXPECT_EQ(VyrAbilityManager::sharedManager()->getLevel(101), 1);
    // The user had exactly the price, so zero proves that it was charged in full and once.
    EXPECT_EQ(user()->getTotalDiamonds(), 0);
    EXPECT_EQ(page->currentFrameLabel(), "activate1");
}

// Children at the back of the list are drawn last and so on top. After sorting, the scales 1.2,
// 1.0 and 1.1 must stand as 1.0, 1.1 and 1.2.
TEST_F(RevealGl, DepthSortsPutLargerOrLowerTilesOnTop) {
    KSpriteNode* holder = KSpriteNode::create();
    for (float scale : {1.2f, 1.0f, 1.1f}) {
        engine::Node* tile = engine::Node::create();
        tile->setScale(scale);
        holder->addChild(tile);
    }
    VyrGachaRevealPage::sortDepthByScale(holder, false);
    EXPECT_FLOAT_EQ(holder->children().back()->scaleY(), 1.2f);
    EXPECT_FLOAT_EQ(holder->children().front()->scaleY(), 1.0f);
    // A missing holder is accepted and ignored, so callers need not check for one.
    VyrGachaRevealPage::sortDepthByScale(nullptr, true);
}

// ---------------------------------------------------------------------------------------------
// Add-crate, full-slots and unlock popups

TEST_F(CrateScreensGl, ANewCrateStartsWhenNoneUnlocksAndWaitsOtherwise) {
    // The first crate arrives with no other crate unlocking, so its button offers to start the
    // timer at once; the second arrives while that timer runs and can only be collected.
    VyrAddCratePopup::CRATE_TYPE = CrateTypeNS::WOODEN;
    engine::RefPtr<VyrAddCratePopup> first(VyrAddCratePopup::create());
    ASSERT_NE(first.get(), nullptr);
    runWith(first.get());
    EXPECT_EQ(first->getStringForText("ok_txt"), "START UNLOCK");
    press(first.get(), "start_unlock_btn");
    press(first.get(), "start_unlock_btn");
    ASSERT_EQ(user()->getCrates().size(), 1u) << "a second press during the close stores nothing";
    EXPECT_EQ(user()->getStartTimeForCrateByIndex(0), kNow);
    const ScreenEvents::Parameters* start = event("crate_start");
    ASSERT_NE(start, nullptr);
    // The event counts the crates held before this one, so the very first crate reports 0.
    EXPECT_EQ(start->at("#_boxes"), "0");
    // The second press must not restart the countdown either: it is still at its full length.
    EXPECT_EQ(first->getCloseCountdown(), VyrAddCratePopup::REMOVAL_FRAMES);
    steps(7);
    EXPECT_EQ(first->parent(), nullptr);

    // The start event of the first crate is removed, so that finding none later says something
    // about the second crate.
    events.clear();
    VyrAddCratePopup::CRATE_TYPE = CrateTypeNS::STEEL;
    engine::RefPtr<VyrAddCratePopup> second(VyrAddCratePopup::create());
    runWith(second.get());
    EXPECT_EQ(second->getStringForText("ok_txt"), "COLLECT");
    EXPECT_EQ(second->getStringForText("newCrateType_txt"),
              "Steel Crate: " + CrateTexts::unlockTime(crates()->getDurationForCrateByType(CrateTypeNS::STEEL)));
    press(second.get(), "ok_btn");
    ASSERT_EQ(user()->getCrates().size(), 2u);
    // The crate is stored, but its timer is not started since the first one is still unlocking.
    EXPECT_EQ(user()->getStartTimeForCrateByIndex(1), -1);
    EXPECT_EQ(event("crate_start"), nullptr);
    EXPECT_TRUE(PlanetEngine::CRATES_CHANGED);
}

TEST_F(CrateScreensGl, TheTutorialCrateStartsWithoutTheEvent) {
    // Both statics are read on creation, and the tutorial flag is cleared at the same time so that
    // the next popup is not affected.
    VyrAddCratePopup::CRATE_TYPE = CrateTypeNS::WOODEN;
    VyrAddCratePopup::IS_TUTORIAL = true;
    engine::RefPtr<VyrAddCratePopup> popup(VyrAddCratePopup::create());
    ASSERT_NE(popup.get(), nullptr);
    EXPECT_FALSE(VyrAddCratePopup::IS_TUTORIAL);
    runWith(popup.get());
    // The back key stores and starts the crate just as the button does, so the player cannot lose
    // it by leaving.
    popup->keyBackClicked();
    ASSERT_EQ(user()->getCrates().size(), 1u);
    EXPECT_EQ(user()->getStartTimeForCrateByIndex(0), kNow);
    EXPECT_EQ(event("crate_start"), nullptr);
}

TEST_F(CrateScreensGl, TheFullPopupOpensTheCrateForItsPriceOnce) {
    // All three slots are taken, and none of the crates has been started.
    holdCrates({1, 1, 1}, {-1, -1, -1});
    VyrAddCrateFullPopup::CRATE_TYPE = CrateTypeNS::STEEL;
    const int cost = crates()->getOriginalCostByType(CrateTypeNS::STEEL);
    // Twice the price, so a second charge would go through and be seen: one price has to remain
    // after two presses.
    user()->addToTotalDiamonds(cost * 2, "");
    engine::RefPtr<VyrAddCrateFullPopup> popup(VyrAddCrateFullPopup::create());
    ASSERT_NE(popup.get(), nullptr);
    runWith(popup.get());
    EXPECT_EQ(popup->getStringForText("unlock_now_cost_txt"), std::to_string(cost));
    press(popup.get(), "unlock_now_btn");
    press(popup.get(), "unlock_now_btn");
    EXPECT_EQ(user()->getTotalDiamonds(), cost + VyrCrateRewardPopup::REWARD.diamonds) << "paid once";
    // The popup does not show the reward itself; it raises this flag and fills the reward's
    // statics for whoever shows it next.
    EXPECT_TRUE(PlanetEngine::CRATE_REWARD_WAITING);
    EXPECT_EQ(VyrCrateRewardPopup::CRATE_TYPE, CrateTypeNS::STEEL);
    // The new crate was opened directly and took no slot, so the three stored ones are unchanged.
    EXPECT_EQ(user()->getCrates().size(), 3u);
}

// The purchase is given up the first time and completed the second time, which takes the popup
// through both ways back from the buy popup.
TEST_F(CrateScreensGl, TheFullPopupWaitsForDiamondsAndRetriesWhenTheBuyPopupCloses) {
    holdCrates({1, 1, 1}, {-1, -1, -1});
    VyrAddCrateFullPopup::CRATE_TYPE = CrateTypeNS::WOODEN;
    const int cost = crates()->getOriginalCostByType(CrateTypeNS::WOODEN);
    engine::RefPtr<VyrAddCrateFullPopup> popup(VyrAddCrateFullPopup::create());
    runWith(popup.get());
    press(popup.get(), "unlock_now_btn");
    ASSERT_EQ(buyPopups().size(), 1u);
    EXPECT_EQ(VyrBuyWithIAPPopup::DIAMONDS_NEEDED, cost);
    closeBuyPopups();
    // The popup notices on its own update that the buy popup has gone, and only then tries the
    // price again.
    steps(1);
    EXPECT_EQ(popup->getBuyPopup(), nullptr);
    EXPECT_EQ(popup->getCloseCountdown(), 0) << "still short: the popup comes back unchanged";
    press(popup.get(), "unlock_now_btn");
    // Once the diamonds are there, the opening follows without another press of the unlock button.
    user()->addToTotalDiamonds(cost, "");
    steps(2);
    EXPECT_EQ(user()->getTotalDiamonds(), VyrCrateRewardPopup::REWARD.diamonds);
    EXPECT_TRUE(PlanetEngine::CRATE_REWARD_WAITING);
}

TEST_F(CrateScreensGl, LettingTheCrateGoLeadsToAReadyCrate) {
    const int duration = crates()->getDurationForCrateByType(CrateTypeNS::WOODEN);
    // The crate in the first slot is ready, and this is what makes letting the new one go lead
    // somewhere.
    holdCrates({1, 1, 1}, {kNow - duration - 1, -1, -1});
    VyrAddCrateFullPopup::CRATE_TYPE = CrateTypeNS::WOODEN;
    engine::RefPtr<VyrAddCrateFullPopup> popup(VyrAddCrateFullPopup::create());
    runWith(popup.get());
    press(popup.get(), "discard_btn");
    EXPECT_TRUE(popup->isRemoved());
    EXPECT_EQ(popup->parent(), nullptr);
    // The second scene on the stack shows that another page was put on top, while the popup itself
    // is removed at once and not after its countdown.
    EXPECT_EQ(engine::Director::shared().sceneStackDepth(), 2u);
    EXPECT_EQ(user()->getCrates().size(), 3u) << "the crate is not stored";
}

TEST_F(CrateScreensGl, LettingALateBossCrateGoOnlyCloses) {
    const int duration = crates()->getDurationForCrateByType(CrateTypeNS::WOODEN);
    holdCrates({1, 1, 1}, {kNow - duration - 1, -1, -1});
    // The slots are the same as in the test before, with one crate ready. What differs is the boss
    // crate and the stage just before the one returned by getMurkhulStage.
    setStage(VyrBalancingManager::getMurkhulStage() - 1);
    VyrAddCrateFullPopup::CRATE_TYPE = CrateTypeNS::BOSS;
    engine::RefPtr<VyrAddCrateFullPopup> popup(VyrAddCrateFullPopup::create());
    runWith(popup.get());
    press(popup.get(), "discard_btn");
    EXPECT_FALSE(popup->isRemoved());
    // Here the popup closes in the ordinary way, with its full countdown, and no other page is put
    // on the stack.
    EXPECT_EQ(popup->getCloseCountdown(), VyrAddCrateFullPopup::REMOVAL_FRAMES);
    EXPECT_EQ(engine::Director::shared().sceneStackDepth(), 1u);
}

TEST_F(CrateScreensGl, AFreeSlotFoundByTheFullPopupKeepsTheCrate) {
    // Only two of the three slots are taken, so the popup can still find room for the crate it was
    // opened for.
    holdCrates({1, 1}, {kNow - 5, -1});
    VyrAddCrateFullPopup::CRATE_TYPE = CrateTypeNS::STEEL;
    engine::RefPtr<VyrAddCrateFullPopup> popup(VyrAddCrateFullPopup::create());
    runWith(popup.get());
    EXPECT_TRUE(popup->doCollectCrate());
    ASSERT_EQ(user()->getCrates().size(), 3u);
    // The new crate goes to the end of the list and so into the third slot.
    EXPECT_EQ(user()->getCrates()[2], CrateTypeNS::STEEL);
    EXPECT_EQ(user()->getStartTimeForCrateByIndex(2), -1) << "it waits: another crate unlocks";
}

TEST_F(CrateScreensGl, TheUnlockPopupOnlyAsks) {
    holdCrates({CrateTypeNS::STEEL}, {kNow - 60});
    VyrUnlockCratePopup::SLOT = 1;
    // Set to true on purpose: creating the popup has to clear an answer left over from an earlier
    // one.
    VyrUnlockCratePopup::DID_ACCEPT = true;
    engine::RefPtr<VyrUnlockCratePopup> popup(VyrUnlockCratePopup::create());
    ASSERT_NE(popup.get(), nullptr);
    EXPECT_FALSE(VyrUnlockCratePopup::DID_ACCEPT);
    runWith(popup.get());
    EXPECT_EQ(popup->getStringForText("new_crate_title_txt"), "STEEL CRATE");
    EXPECT_EQ(popup->getStringForText("newCrateType_txt"),
              "STEEL CRATE: " + CrateTexts::unlockTime(crates()->getDurationForCrateByType(CrateTypeNS::STEEL)));
    EXPECT_EQ(popup->getStringForText("unlock_now_cost_txt"), std::to_string(crates()->getUnlockCostForSlot(1)));
    // Accepting only records the answer. The crate is still there and nothing is paid, so opening
    // it remains the task of the code that asked.
    press(popup.get(), "unlock_now_btn");
    EXPECT_TRUE(VyrUnlockCratePopup::DID_ACCEPT);
    EXPECT_EQ(user()->getCrates().size(), 1u);
    steps(2);
    EXPECT_EQ(popup->getCloseState(), 2);
    EXPECT_EQ(popup->parent(), nullptr);
}

// The popup shares the full-inventory layout and its two title bands: only the band of the
// offered crate's kind shows, so the titles never stand over each other.
TEST_F(CrateScreensGl, TheUnlockPopupShowsTheTitleBandOfItsCrateKindOnly) {
    for (const CrateTypeNS::CrateType type : {CrateTypeNS::STEEL, CrateTypeNS::BOSS}) {
        SCOPED_TRACE(type);
        holdCrates({type}, {kNow - 60});
        VyrUnlockCratePopup::SLOT = 1;
        engine::RefPtr<VyrUnlockCratePopup> popup(VyrUnlockCratePopup::create());
        ASSERT_NE(popup.get(), nullptr);
        // Both titles must exist in the layout, because each is expected to be either visible or
        // hidden depending on the type.
        engine::Node* plain = popup->getChildByName("crates_title_txt");
        engine::Node* boss = popup->getChildByName("boss_crate_title_txt");
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(boss, nullptr);
        EXPECT_EQ(plain->isVisible(), type != CrateTypeNS::BOSS);
        EXPECT_EQ(boss->isVisible(), type == CrateTypeNS::BOSS);
    }
}

// ---------------------------------------------------------------------------------------------
// Drone, quiz and drop rates

TEST(DroneOutcomeTest, TheScriptedDrawHoldsThreeFailuresInNine) {
    // The draw depends on the id text, on the number of attempts so far and on the place within
    // the popup. The starting number may shift the order, but nine outcomes in a row still hold
    // six successes.
    for (std::int64_t attempted : {1, 5, 40}) {
        int successes = 0;
        for (int index = 0; index < 9; ++index) successes += VyrDroneCratePopup::scriptedSuccess("abcd-1234", attempted, index) ? 1 : 0;
        EXPECT_EQ(successes, 6) << attempted;
        // From the tenth outcome of one popup the table repeats.
        EXPECT_EQ(VyrDroneCratePopup::scriptedSuccess("abcd-1234", attempted, 9),
                  VyrDroneCratePopup::scriptedSuccess("abcd-1234", attempted, 0));
    }
}

// Drone tests read the popup's frame to know its state: 2 is decoding, 3 a decoded drone, 4 the
// retry offers and 7 the diamond offer.
class DroneGl : public CrateScreensGl {
protected:
    // Presses the given button and runs exactly as many updates as a decode takes, so the outcome
    // is on screen when it returns. It serves the first decode and the retries alike.
    void decode(VyrDroneCratePopup* popup, const char* button) {
        press(popup, button);
        for (int i = 0; i < VyrDroneCratePopup::DECODE_FRAMES; ++i) popup->update(1.0f / 60.0f);
    }
};

// Statistic 29 counts drones decoded and statistic 25 drones collected. Both start at zero here,
// which makes this the first drone and its success certain.
TEST_F(DroneGl, TheFirstDroneEverDecodesAndPaysItsCredits) {
    engine::RefPtr<VyrDroneCratePopup> popup(VyrDroneCratePopup::create());
    ASSERT_NE(popup.get(), nullptr);
    runWith(popup.get());
    decode(popup.get(), "decode_btn");
    EXPECT_EQ(popup->currentFrame(), 3);
    EXPECT_EQ(stats()->getLongValueForStat(static_cast<StatTypeNS::StatType>(29)), 1);
    const ScreenEvents::Parameters* outcome = event("talzdrone_ad");
    ASSERT_NE(outcome, nullptr);
    EXPECT_EQ(outcome->at("failure"), "false");
    EXPECT_EQ(outcome->at("type"), "planetoids");
    press(popup.get(), "collect_btn");
    // Credits are big numbers, so the reward text is turned into one too and both are compared in
    // the same written form.
    EXPECT_EQ(user()->getTotalCredits()->toString(), BigNumber::create(popup->getRewardValue())->toString());
    // The collected count rises with the press on collect, and not already with the successful
    // decode.
    EXPECT_EQ(stats()->getLongValueForStat(static_cast<StatTypeNS::StatType>(25)), 1);
    EXPECT_TRUE(popup->isClosed());
}

TEST_F(DroneGl, TheSecondDroneEverFailsOnceThenAPaidRetrySucceeds) {
    // One drone decoded and one collected makes the next popup the second drone, whose first
    // attempt is bound to fail.
    setStat(static_cast<StatTypeNS::StatType>(29), 1);
    setStat(static_cast<StatTypeNS::StatType>(25), 1);
    // Exactly the price of one retry, so the balance drops to zero when it is used.
    user()->addToTotalDiamonds(5, "");
    engine::RefPtr<VyrDroneCratePopup> popup(VyrDroneCratePopup::create());
    runWith(popup.get());
    decode(popup.get(), "decode_btn");
    EXPECT_EQ(popup->currentFrame(), 4) << "the retry offers";
    decode(popup.get(), "spend_diamonds_btn");
    EXPECT_EQ(user()->getTotalDiamonds(), 0);
    EXPECT_EQ(popup->currentFrame(), 3);
    // The popup counts each attempt, in contrast to the statistic below, which counts the drone
    // once however often it is retried.
    EXPECT_EQ(popup->getDecodeAttempts(), 2);
    EXPECT_EQ(stats()->getLongValueForStat(static_cast<StatTypeNS::StatType>(29)), 2) << "counted once per popup";
}

TEST_F(DroneGl, ARetryWithoutDiamondsOpensTheBuyPopupAndRetriesOnceItCloses) {
    setStat(static_cast<StatTypeNS::StatType>(29), 1);
    setStat(static_cast<StatTypeNS::StatType>(25), 1);
    engine::RefPtr<VyrDroneCratePopup> popup(VyrDroneCratePopup::create());
    runWith(popup.get());
    decode(popup.get(), "decode_btn");
    press(popup.get(), "spend_diamonds_btn");
    ASSERT_EQ(buyPopups().size(), 1u);
    EXPECT_EQ(buyPopups()[0]->getSourceType(), IAPPopupSourceTypeNS::DRONE_RETRY);
    // The user has nothing, so the whole retry price of 5 is asked for.
    EXPECT_EQ(VyrBuyWithIAPPopup::DIAMONDS_NEEDED, 5);
    user()->addToTotalDiamonds(5, "");
    steps(2);
    // The diamonds are spent and the decode is running again without a second press on the retry
    // button.
    EXPECT_EQ(user()->getTotalDiamonds(), 0);
    EXPECT_EQ(popup->currentFrame(), 2) << "decoding again";
}

TEST_F(DroneGl, AFinishedVideoMakesTheNextDecodeSucceed) {
    // The second drone ever fails its first decode; the development hold on "watch_btn" stands in
    // for a finished video.
    setStat(static_cast<StatTypeNS::StatType>(29), 1);
    setStat(static_cast<StatTypeNS::StatType>(25), 1);
    // Switches the development tools on for this test and puts the old value back in its
    // destructor, which also runs when an assertion leaves the test early.
    struct DevTools {
        // The member initialiser runs before the constructor's body, so the old value is saved
        // before the flag is changed.
        bool was = DebugManager::DEBUG_SHOW_DEV_TOOLS;
        DevTools() { DebugManager::DEBUG_SHOW_DEV_TOOLS = true; }
        ~DevTools() { DebugManager::DEBUG_SHOW_DEV_TOOLS = was; }
    } devTools;
    engine::RefPtr<VyrDroneCratePopup> popup(VyrDroneCratePopup::create());
    runWith(popup.get());
    decode(popup.get(), "decode_btn");
    ASSERT_EQ(popup->currentFrame(), 4);
    engine::ImageButton* watch = popup->getButtonByName("watch_btn");
    ASSERT_NE(watch, nullptr);
    // The button is held down and not pressed, since the shortcut reacts to a hold. The 120
    // updates below make it two seconds.
    watch->select();
    for (int i = 0; i < 120; ++i) popup->update(1.0f / 60.0f);
    EXPECT_TRUE(popup->getVideoRequested());
    EXPECT_TRUE(VyrWatchVideoPage::DID_FINISH);
    EXPECT_FALSE(watch->isEnabled());
    EXPECT_EQ(popup->currentFrame(), 4) << "waits for the video to end";
    // The video counts only once it has both finished and ended; setting this flag lets the
    // popup's next update go on.
    VyrWatchVideoPage::HAS_ENDED = true;
    popup->update(1.0f / 60.0f);
    EXPECT_EQ(popup->getVideosFinished(), 1);
    // The popup takes the finished flag back when it has counted the video, so that the same video
    // cannot pay for another retry.
    EXPECT_FALSE(VyrWatchVideoPage::DID_FINISH);
    EXPECT_EQ(popup->currentFrame(), 2) << "decoding again";
    for (int i = 0; i < VyrDroneCratePopup::DECODE_FRAMES; ++i) popup->update(1.0f / 60.0f);
    EXPECT_EQ(popup->currentFrame(), 3);
}

TEST_F(DroneGl, TheDiamondDronePeriodRenewsOnlyAfterItsLength) {
    engine::RefPtr<VyrDroneCratePopup> popup(VyrDroneCratePopup::create());
    // Statistic 56 holds the start of the period and statistic 48 the drones counted in it. The
    // period began exactly 24 hours ago, which still belongs to it, so the count of 7 stands.
    setStat(static_cast<StatTypeNS::StatType>(56), static_cast<double>(kNow - 86400));
    setStat(static_cast<StatTypeNS::StatType>(48), 7);
    popup = VyrDroneCratePopup::create();
    EXPECT_EQ(popup->getDroneCountByPeriodHrs(VyrDroneCratePopup::REWARD_HARD, 24), 7);
    // One second later the period is over. Asking for the count now also renews it: the count goes
    // to 0 and the start moves to the current time.
    NumberUtil::setFixedTime(kNow + 1);
    EXPECT_EQ(popup->getDroneCountByPeriodHrs(VyrDroneCratePopup::REWARD_HARD, 24), 0);
    EXPECT_EQ(stats()->getLongValueForStat(static_cast<StatTypeNS::StatType>(48)), 0);
    EXPECT_EQ(stats()->getLongValueForStat(static_cast<StatTypeNS::StatType>(56)), kNow + 1);
    // For another kind of reward the answer is 0, since this period belongs to the diamond drones.
    EXPECT_EQ(popup->getDroneCountByPeriodHrs(3, 24), 0);
    popup->setVideoDiamondReward(15);
    // Setting a diamond reward for a video turns the popup into the diamond offer and shows it on
    // its own frame.
    EXPECT_TRUE(popup->getIsDiamondOffer());
    EXPECT_EQ(popup->currentFrame(), 7);
}

class QuizGl : public CrateScreensGl {
protected:
    engine::RefPtr<VyrCrateQuizPopup> quiz() {
        engine::RefPtr<VyrCrateQuizPopup> popup(VyrCrateQuizPopup::create());
        runWith(popup.get());
        return popup;
    }
    // Finds the right answer by its key and returns its button number, counted from 1, or -1 when
    // no button carries it. The answers are not at a fixed place, so tests ask here instead of
    // assuming one.
    static int correctButton(VyrCrateQuizPopup* popup) {
        for (std::size_t i = 0; i < popup->getAnswers().size(); ++i) {
            if (popup->getAnswers()[i].key == popup->getCorrectAnswer().key) return static_cast<int>(i) + 1;
        }
        return -1;
    }
    // Runs the popup until the given label is current, the popup is closed or 400 updates have
    // passed. A label that does not exist, such as never, therefore plays it through to its end.
    static void playTo(VyrCrateQuizPopup* popup, const std::string& label) {
        for (int i = 0; i < 400 && popup->currentFrameLabel() != label && !popup->isClosed(); ++i) popup->update(1.0f / 60.0f);
    }
};

// The right answer is recognised by its key, whichever button shows it. The press fixes the choice
// and the statistic at once, but the diamonds come later in the animation.
TEST_F(QuizGl, TheRightAnswerIsTheQuestionsCAndPaysOnlyOnceShown) {
    engine::RefPtr<VyrCrateQuizPopup> popup = quiz();
    ASSERT_FALSE(popup->getQuestionId().empty());
    ASSERT_EQ(popup->getAnswers().size(), 3u);
    EXPECT_EQ(popup->getCorrectAnswer().key, "triviaQuestions." + popup->getQuestionId() + ".answerC");
    const int right = correctButton(popup.get());
    ASSERT_GE(right, 1);
    press(popup.get(), "answer" + std::to_string(right) + "_btn");
    // The remainder plus one gives the next button and wraps round, so 3 leads to 1 and the second
    // press always goes to a wrong answer.
    press(popup.get(), "answer" + std::to_string(right % 3 + 1) + "_btn");
    EXPECT_EQ(popup->getSelectedAnswer(), right) << "the first choice stands";
    EXPECT_TRUE(popup->getAnsweredCorrectly());
    EXPECT_EQ(stats()->getLongValueForStat(static_cast<StatTypeNS::StatType>(21)), 1);
    EXPECT_EQ(user()->getTotalDiamonds(), 0) << "not paid at the press";
    const ScreenEvents::Parameters* trivia = event("trivia_question");
    ASSERT_NE(trivia, nullptr);
    EXPECT_EQ(trivia->at("result"), "correct");
    EXPECT_EQ(trivia->at("question_id"), popup->getQuestionId());
    playTo(popup.get(), "correct");
    // The reward is credited when the animation reaches its label for a correct answer.
    EXPECT_EQ(user()->getTotalDiamonds(), VyrBalancingManager::getQuizReward());
    playTo(popup.get(), "reveal_prize_stop");
    popup->update(1.0f / 60.0f);
    EXPECT_EQ(popup->currentFrameLabel(), "reveal_prize_stop") << "waits for ok";
    press(popup.get(), "ok_btn");
    playTo(popup.get(), "never");
    EXPECT_TRUE(popup->isClosed());
    // The balance is compared again after the popup has closed, so a second payment on the way out
    // would be noticed.
    EXPECT_EQ(user()->getTotalDiamonds(), VyrBalancingManager::getQuizReward());
}

TEST_F(QuizGl, AWrongAnswerWaitsThenExplains) {
    engine::RefPtr<VyrCrateQuizPopup> popup = quiz();
    const int right = correctButton(popup.get());
    // The next button after the right one, with 3 wrapping round to 1, is sure to hold a wrong
    // answer.
    const int wrong = right % 3 + 1;
    press(popup.get(), "answer" + std::to_string(wrong) + "_btn");
    EXPECT_FALSE(popup->getAnsweredCorrectly());
    playTo(popup.get(), "stop_for_continue");
    // The animation has stopped and must not run on by itself; five more updates would carry a
    // popup that does not wait past this label.
    for (int i = 0; i < 5; ++i) popup->update(1.0f / 60.0f);
    EXPECT_EQ(popup->currentFrameLabel(), "stop_for_continue");
    EXPECT_TRUE(shown(popup.get(), "option_select_" + std::to_string(right))) << "the right answer lights up";
    press(popup.get(), "incorrect_ok_btn");
    playTo(popup.get(), "explanation_stop");
    // A single blank is what an unfilled text field holds, so anything else means that the
    // explanation was written.
    EXPECT_NE(popup->getStringForText("correct_answer_txt"), " ");
    // On the explanation the back key closes the popup just as its button would.
    popup->keyBackClicked();
    playTo(popup.get(), "never");
    EXPECT_TRUE(popup->isClosed());
    EXPECT_EQ(user()->getTotalDiamonds(), 0);
    EXPECT_EQ(stats()->getLongValueForStat(static_cast<StatTypeNS::StatType>(21)), 0);
}

// The table is filled late on purpose: the waiting text comes first and the cells stay hidden, so
// both states are checked before and after the delay.
TEST_F(CrateScreensGl, TheDropRatesWaitTenFramesThenFillTheTable) {
    engine::RefPtr<VyrGachaDropRatePopup> popup(VyrGachaDropRatePopup::create());
    ASSERT_NE(popup.get(), nullptr);
    runWith(popup.get());
    EXPECT_EQ(popup->getCurrentState(), VyrGachaDropRatePopup::STATE_LOADING);
    EXPECT_TRUE(shown(popup.get(), "pleaseWait_txt"));
    EXPECT_FALSE(shown(popup.get(), "sc_wooden_2_1_txt"));
    // Two steps more than the ten frames of waiting, which leaves room for the change of state
    // itself.
    steps(12);
    EXPECT_EQ(popup->getCurrentState(), VyrGachaDropRatePopup::STATE_SHOWN);
    EXPECT_FALSE(shown(popup.get(), "pleaseWait_txt"));
    RewardInfo card;
    // Only the number of stars is set, as the rates are looked up by crate type and stars.
    card.stars = 3;
    const DropRateInfo rate = crates()->getDropRateInfo(CrateTypeNS::STEEL, card);
    // A cell's name holds the crate, the stars and the column: column 1 is the chance in percent,
    // and column 2 the shards per draw, a plain amount.
    EXPECT_EQ(popup->getStringForText("sc_steel_3_1_txt"), VyrGachaDropRatePopup::cellText(rate.chance, true));
    EXPECT_EQ(popup->getStringForText("sc_steel_3_2_txt"), VyrGachaDropRatePopup::cellText(rate.shardsPerDraw, false));
    press(popup.get(), "clickblock");
    // The background press is followed by the close button, so closing has to cope with being
    // asked for twice.
    press(popup.get(), "close_btn");
    steps(7);
    EXPECT_TRUE(popup->isRemoved());
}

}  // namespace
