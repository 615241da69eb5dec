// The island's flows on a live page: gifts revealed one after another, buying and selling a
// ruin, harvesting crops, the refund offer and the page before the island.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/VyrHud.h"
#include "engine/core/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchSet.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatch.h"
#include "engine/ui/ImageButton.h"
#include "foundation/LanguageManager.h"
#include "island/IslandEngine.h"
#include "island/VyrSunmerePage.h"
#include "scenes/pages/PageRegistry.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "state/GameTypes.h"
#include "state/KUserManager.h"
#include "state/TrackingSourceNS.h"
#include "state/VyrIslandManager.h"
#include "tests/island/IslandTestSupport.h"

namespace {

// Fixture for whole flows on a live page. A test first sets saved counts, points or the page's
// static flags, then runs the scene, because the page takes these in as it opens. After that it
// acts as the player would, through doSelectNode, button presses or touches, and steps frames
// where the flow needs time.
class IslandFlowGl : public IslandPageFixture {
protected:
    // The flows move on in the frame's update and nothing here reads pixels: frames go undrawn.
    void SetUp() override {
        IslandPageFixture::SetUp();
        engine::Director::shared().setDrawEvery(1000000);
    }
    // Gives null when another scene is running, so callers assert before use. Unlike the camera
    // tests it does not wait for the markers' fade-in, which lets a test see the opening states
    // from their start.
    IslandEngine* openIsland() {
        engine::Director::shared().runScene(IslandEngine::scene());
        steps(3);
        return running<IslandEngine>();
    }
    // Picks the first copy of the item, in the order of getCopiesById, that is in the given state;
    // null when no copy is. An item has several copies on the map, and how many are restored
    // follows from the owned count.
    engine::Sprite* firstWithState(IslandEngine* page, int id, int state) {
        for (engine::Sprite* copy : page->getCopiesById(id)) {
            if (page->getItemState(copy) == state) return copy;
        }
        return nullptr;
    }
    // Looks the button up anew at each call, so no test keeps a button pointer while the card
    // changes. Null while the page has no bubble.
    static engine::ImageButton* bubbleButton(IslandEngine* page, const std::string& name) {
        return page->getInfoBubble() ? page->getInfoBubble()->getButtonByName(name) : nullptr;
    }
};

TEST_F(IslandFlowGl, GiftsAreRevealedOneAfterAnotherThenTheOverviewReturns) {
    // Must be set before the scene runs: the page moves the list into its own gift nodes while it
    // opens and leaves the static one empty, so a later visit does not reveal the same gifts
    // again.
    IslandEngine::GIFTS = {2, 29};
    IslandEngine* page = openIsland();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(IslandEngine::GIFTS.empty());
    EXPECT_EQ(page->getState(), IslandStateNS::Gifting);
    EXPECT_FLOAT_EQ(page->getZoomTarget(), IslandEngine::ZOOM_GIFT);
    ASSERT_EQ(page->getGiftNodes().size(), 2u);
    // Kept now because the node leaves the list once it is revealed, and its state is read after
    // that.
    engine::Node* first = page->getGiftNodes().front().get();
    // Each gift takes 80 frames; the second starts afresh and the view returns 20 frames after it.
    while (page->getGiftNodes().size() == 2 && page->getState() == IslandStateNS::Gifting) steps(1);
    EXPECT_EQ(page->getItemState(first), IslandItemStateNS::Restored);
    // The count restarts in the very frame the first gift leaves the list, so the frames stepped
    // below count from zero.
    EXPECT_EQ(page->getStateFrames(), 0);
    // The second gift's 80 frames and the 20 of the wait make 100. At 99 the page must still be
    // gifting and at 101 it must be done, which leaves one frame of play around the change.
    steps(99);
    EXPECT_EQ(page->getState(), IslandStateNS::Gifting);
    steps(2);
    EXPECT_EQ(page->getState(), IslandStateNS::Normal);
    EXPECT_FLOAT_EQ(page->getZoomTarget(), IslandEngine::ZOOM_OVERVIEW);
}

TEST_F(IslandFlowGl, ARuinIsBoughtRevealedAndSoldBackDuringTheVisit) {
    VyrUserManager::sharedManager()->addToTotalPrestigePoints(100, TrackingSourceNS::Other);
    IslandEngine* page = openIsland();
    ASSERT_NE(page, nullptr);
    steps(5);
    engine::Sprite* ruin = firstWithState(page, 2, IslandItemStateNS::Dead);
    ASSERT_NE(ruin, nullptr);
    page->doSelectNode(ruin);
    ASSERT_NE(bubbleButton(page, "buy_btn"), nullptr);
    EXPECT_TRUE(bubbleButton(page, "buy_btn")->isEnabled());
    // Read before the purchase, so the expected balance does not depend on what the price becomes
    // afterwards.
    const int cost = VyrIslandManager::sharedManager()->getCostById(2);
    bubbleButton(page, "buy_btn")->activate();
    EXPECT_EQ(page->getState(), IslandStateNS::Purchasing);
    // The item and the points are booked within the press itself; no frame has run yet. The reveal
    // that follows changes the look and the page's state, not the accounts.
    EXPECT_EQ(VyrIslandManager::sharedManager()->getOwnedById(2), 1);
    EXPECT_EQ(VyrUserManager::sharedManager()->getTotalPrestigePoints(), 100 - cost);
    // Buttons wait while the reveal runs.
    bubbleButton(page, "buy_btn")->activate();
    EXPECT_EQ(VyrIslandManager::sharedManager()->getOwnedById(2), 1);
    steps(70);
    EXPECT_EQ(page->getState(), IslandStateNS::Normal);
    EXPECT_EQ(page->getItemState(ruin), IslandItemStateNS::Restored);
    // The ruin is not selected again: the card that offered the purchase now offers the sale.
    ASSERT_NE(bubbleButton(page, "sell_btn"), nullptr);
    EXPECT_TRUE(bubbleButton(page, "sell_btn")->isVisible());
    steps(2);
    bubbleButton(page, "sell_btn")->activate();
    EXPECT_EQ(VyrIslandManager::sharedManager()->getOwnedById(2), 0);
    // The sale gives back the full price: 100 - cost + cost = 100.
    EXPECT_EQ(VyrUserManager::sharedManager()->getTotalPrestigePoints(), 100);
    EXPECT_EQ(page->getItemState(ruin), IslandItemStateNS::Dead);
}

TEST_F(IslandFlowGl, TooFewPointsLeaveTheBuyButtonOffAndARestoredCopyIsNeverBought) {
    // One owned copy makes one restored and leaves the others dead, so the test finds both kinds
    // on the page.
    KUserManager::sharedManager()->setIntValueForKey(1, VyrIslandManager::ownedKey(2));
    // No time has passed since the last crops: the restored copy carries none and can be selected.
    KUserManager::sharedManager()->setLongValueForKey(kNow, VyrIslandManager::LAST_CROP_TIME);
    IslandEngine* page = openIsland();
    ASSERT_NE(page, nullptr);
    page->doSelectNode(firstWithState(page, 2, IslandItemStateNS::Dead));
    EXPECT_FALSE(bubbleButton(page, "buy_btn")->isEnabled());
    // The points come first, so that the refusal below is put down to the copy's state and not to
    // an empty purse.
    VyrUserManager::sharedManager()->addToTotalPrestigePoints(500, TrackingSourceNS::Other);
    page->doSelectNode(firstWithState(page, 2, IslandItemStateNS::Restored));
    // Goes straight to the page's handler, so its own check is tested whatever the button itself
    // would let through.
    page->onMenuItemPressed(bubbleButton(page, "buy_btn"));
    EXPECT_EQ(VyrIslandManager::sharedManager()->getOwnedById(2), 1);
    EXPECT_EQ(page->getState(), IslandStateNS::Normal);
}

TEST_F(IslandFlowGl, CropsShowAsOrbsAndAHarvestPaysAndUsesThemUp) {
    KUserManager::sharedManager()->setIntValueForKey(2, VyrIslandManager::ownedKey(2));
    IslandEngine* page = openIsland();
    ASSERT_NE(page, nullptr);
    // Never granted before: both copies carry a crop, three small orbs and a big one each.
    EXPECT_EQ(VyrIslandManager::sharedManager()->getSoftCountById(2), 2);
    engine::Sprite* copy = firstWithState(page, 2, IslandItemStateNS::Restored);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(page->getOrbCount(copy), 4u);
    // A value, not a pooled number: the frames below drain the release pool.
    const double before = VyrUserManager::sharedManager()->getTotalCredits()->getApproximateValue();
    // Selecting a copy that carries a crop harvests it. Its orbs and one of the two crops go
    // within this call, while the credits are checked after 40 more frames.
    page->doSelectNode(copy);
    EXPECT_EQ(page->getOrbCount(copy), 0u);
    EXPECT_EQ(VyrIslandManager::sharedManager()->getSoftCountById(2), 1);
    steps(40);
    EXPECT_GT(VyrUserManager::sharedManager()->getTotalCredits()->getApproximateValue(), before);
}

// IS_PRESTIGE stays unset, so the page plays through to the island without a press.
TEST_F(IslandFlowGl, ThePlainPageBeforeTheIslandOpensItAtTheEnd) {
    engine::Director::shared().runScene(VyrSunmerePage::scene());
    steps(3);
    auto* page = running<VyrSunmerePage>();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isFromPrestige());
    steps(40);
    EXPECT_NE(running<IslandEngine>(), nullptr);
}

TEST_F(IslandFlowGl, ThePlainPageBeforeTheIslandShowsNoPlaceholderOfTheSummary) {
    engine::Director::shared().runScene(VyrSunmerePage::scene());
    int seen = 0;
    for (int frame = 0; frame < 25; ++frame) {
        steps(1);
        auto* page = running<VyrSunmerePage>();
        // Frames in which another scene runs, before the page is up or after it has moved on, are
        // skipped and not counted.
        if (!page) continue;
        ++seen;
        for (engine::TTFLabel* text : gltest::shownTexts(page)) {
            EXPECT_EQ(text->string().find("[x]"), std::string::npos) << "frame " << page->currentFrame();
        }
    }
    // Without this count the test would pass even if the page had never come up and no text had
    // been checked.
    EXPECT_GT(seen, 10) << "the page was looked at while it played";
}

TEST_F(IslandFlowGl, ThePrestigeSummaryShowsItsNumbersFromItsFirstVisibleFrame) {
    VyrSunmerePage::IS_PRESTIGE = true;
    engine::Director::shared().runScene(VyrSunmerePage::scene());
    steps(3);
    auto* page = running<VyrSunmerePage>();
    ASSERT_NE(page, nullptr);
    // The bound turns a label that is never reached into a failed assertion instead of an endless
    // loop.
    for (int frame = 0; frame < 40 && page->currentFrameLabel() != "intro_stop"; ++frame) steps(1);
    ASSERT_EQ(page->currentFrameLabel(), "intro_stop");
    page->onMenuItemPressed(page->getButtonByName("next_btn"));
    bool summary = false;
    for (int frame = 0; frame < 60 && page->currentFrameLabel() != "new_gift_stop"; ++frame) {
        steps(1);
        for (engine::TTFLabel* text : gltest::shownTexts(page)) {
            // Stays true once a summary text has been seen, which proves the placeholder check ran
            // while the summary was showing.
            summary = summary || text->string().find("STAGES") != std::string::npos;
            EXPECT_EQ(text->string().find("[x]"), std::string::npos) << "frame " << page->currentFrame();
        }
    }
    EXPECT_TRUE(summary) << "the summary came up";
}

TEST_F(IslandFlowGl, ThePrestigeSummaryFillsItsTextsAndBooksThePoints) {
    VyrSunmerePage::IS_PRESTIGE = true;
    VyrSunmerePage::PRESTIGE_POINTS = 12;
    VyrSunmerePage::PP_STAGE = 40;
    VyrSunmerePage::PP_BOSS = 15;
    engine::Director::shared().runScene(VyrSunmerePage::scene());
    steps(3);
    auto* page = running<VyrSunmerePage>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isFromPrestige());
    // The page has taken the flag over: isFromPrestige keeps it for this visit and the static one
    // is down again for the next.
    EXPECT_FALSE(VyrSunmerePage::IS_PRESTIGE);
    page->runPrestigeSummary();
    // 12 + 40 + 15 = 67. The three figures differ, so a mixed-up one would show in the sum or in
    // the lines below.
    EXPECT_EQ(page->getStringForText("PP_number_txt"), "x67");
    EXPECT_EQ(page->getStringForText("stage_bonus_txt"), "STAGES: 40");
    EXPECT_EQ(page->getStringForText("murkhul_bonus_txt"), "FINAL VILLAIN: 12");
    EXPECT_EQ(stats()->getLongValueForStat(StatTypeNS::PRESTIGE_POINTS_FROM_STAGES), 40);
    // The stage and boss points, 40 + 15 = 55; the 12 of PRESTIGE_POINTS are not part of this
    // booking.
    EXPECT_EQ(stats()->getLongValueForStat(StatTypeNS::LIFETIME_PRESTIGE_POINTS), 55);
    // The island choice leads to the island as a prestige visit.
    page->onMenuItemPressed(page->getButtonByName("healSunmere_btn"));
    steps(40);
    IslandEngine* island = running<IslandEngine>();
    ASSERT_NE(island, nullptr);
    EXPECT_TRUE(island->isPrestige());
}

TEST_F(IslandFlowGl, TheFirstPrestigeVisitMakesTheFirstItemAffordableAndPointsAtIt) {
    setStat(StatTypeNS::PRESTIGE_COUNT, 1);
    IslandEngine::IS_PRESTIGE = true;
    IslandEngine* page = openIsland();
    ASSERT_NE(page, nullptr);
    steps(3);
    const int cost = VyrIslandManager::sharedManager()->getCostById(4);
    // The balance is exactly the price of item 4, so buying it leaves nothing over.
    EXPECT_EQ(VyrUserManager::sharedManager()->getTotalPrestigePoints(), cost);
    ASSERT_EQ(page->getFocusNodes().size(), 1u);
    EXPECT_EQ(IslandEngine::getItemIdByNode(page->getFocusNodes().front().get()), 4);
    EXPECT_EQ(page->getSelectedNode(), page->getFocusNodes().front().get());
    // With a single focus node the next one is the same node, and advancing keeps it in the list
    // instead of emptying it.
    EXPECT_EQ(page->getTutorialFocusNode(), page->getNextTutorialFocusNode());
    page->advanceFocusNode();
    EXPECT_EQ(page->getFocusNodes().size(), 1u);
}

// Needs no page: it holds the tutorial's wording and the item's data together, so changing item 4
// or the text alone makes it fail.
TEST_F(IslandFlowGl, TheFirstPrestigeItemIsTheOneItsTutorialNamesAndItStrengthensTheEarthHero) {
    VyrIslandManager* items = VyrIslandManager::sharedManager();
    // The tutorial selects item 4, calls it by name and then points at Tavo's earth bonus.
    const std::string line =
        LanguageManager::sharedManager()->getText("tutorial.PrestigeFlow3.messageTxt_1", "This Mighty Oak has withered away.");
    // An empty name would be found in any line, at position 0, and the next check would prove
    // nothing.
    ASSERT_FALSE(items->getNameById(4).empty());
    EXPECT_NE(line.find(items->getNameById(4)), std::string::npos) << line;
    const std::vector<int> elements = items->getElementsById(4);
    const std::vector<float> values = items->getElementValuesById(4);
    float earth = 0.0f;
    // Elements and values are parallel lists, read up to the shorter one; an element listed twice
    // adds up.
    for (std::size_t i = 0; i < elements.size() && i < values.size(); ++i) {
        if (elements[i] == ElementNS::EARTH) earth += values[i];
    }
    EXPECT_GT(earth, 0.0f);
}

TEST_F(IslandFlowGl, AreaButtonsPanTheOverviewAndReturnFromACloserView) {
    IslandEngine* page = openIsland();
    ASSERT_NE(page, nullptr);
    steps(30);
    page->onMenuItemPressed(page->getButtonByName("earth_btn"));
    steps(40);
    // The pan eases in, hence the tolerance. At the overview the bound is 2500 - 360 / 0.26, about
    // 1115, so 1000 is reached without being clamped.
    EXPECT_NEAR(page->getMapLayer()->positionX(), 1000.0f, 5.0f);
    EXPECT_FLOAT_EQ(page->getMapLayer()->positionY(), 0.0f);
    // A tap at the overview zooms in around the tapped point.
    engine::RefPtr<engine::Touch> touch(engine::Touch::create(1));
    const engine::Point screen = page->nodeToWorld(engine::Point(360.0f, 600.0f));
    // Touches count y downwards from the window's top, while the world counts it upwards: in a
    // window 1280 high, a world y of 600 becomes 680.
    touch->moveTo(engine::Point(screen.x, engine::Director::shared().winSize().height - screen.y),
                  engine::Director::shared().winSize().height);
    engine::RefPtr<engine::TouchSet> touches(engine::TouchSet::create());
    touches->add(touch.get());
    page->onTouchesBegan(touches.get());
    // The finger stays in place and lifts after two frames, which makes this a tap and not a drag.
    steps(2);
    page->onTouchesEnded(touches.get());
    EXPECT_FLOAT_EQ(page->getZoomTarget(), IslandEngine::ZOOM_CLOSE);
    steps(60);
    EXPECT_FLOAT_EQ(page->getZoom(), IslandEngine::ZOOM_CLOSE);
    // From the closer view the same button returns to the overview.
    page->onMenuItemPressed(page->getButtonByName("earth_btn"));
    // No frame runs between the press and these checks: the press itself sets the zoom target and
    // centres the map, without going to the earth area's 1000.
    EXPECT_FLOAT_EQ(page->getZoomTarget(), IslandEngine::ZOOM_OVERVIEW);
    EXPECT_FLOAT_EQ(page->getMapLayer()->positionX(), 0.0f);
}

}  // namespace
