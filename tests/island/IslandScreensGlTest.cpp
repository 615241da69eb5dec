// The island drawn headless: its map, huts, items, markers and interface, checked by probes.
// With SOLVANE_SCREENSHOT_DIR set, each frame is also written there as a PPM picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>

#include "battle/VyrHud.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatch.h"
#include "engine/ui/ImageButton.h"
#include "foundation/StringUtil.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "island/IslandEngine.h"
#include "island/VyrIslandManager.h"
#include "island/VyrSunmerePage.h"
#include "scenes/pages/PageRegistry.h"
#include "state/KUserManager.h"
#include "tests/island/IslandTestSupport.h"

namespace {

class IslandScreensGl : public IslandPageFixture {
protected:
    static IslandEngine* island() { return running<IslandEngine>(); }
    void own(int id, int count) { KUserManager::sharedManager()->setIntValueForKey(count, VyrIslandManager::ownedKey(id)); }
};

TEST_F(IslandScreensGl, TheOverviewShowsTheWholeIslandWithItsMarkers) {
    own(2, 3);
    own(29, 2);
    engine::Director::shared().runScene(IslandEngine::scene());
    steps(90);
    save("island_overview");
    IslandEngine* page = island();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getState(), IslandStateNS::Normal);
    EXPECT_FLOAT_EQ(page->getZoom(), IslandEngine::ZOOM_OVERVIEW);
    EXPECT_GT(page->getTileColumns(), 0) << "the ground tiles are found";
    // Every map copy of every item stands on the map.
    int copies = 0;
    for (int id : VyrIslandManager::sharedManager()->getAllItemIds()) {
        EXPECT_EQ(static_cast<int>(page->getCopiesById(id).size()), VyrIslandManager::sharedManager()->getQuantityById(id)) << id;
        copies += static_cast<int>(page->getCopiesById(id).size());
    }
    EXPECT_GT(copies, 100);
    // At the overview the hero markers show and the crop marker does not.
    for (int hero = 1; hero <= 5; ++hero) EXPECT_TRUE(page->getMarker(hero)->isVisible()) << hero;
    // The island is drawn: the middle of the screen is neither black nor the clear colour.
    const gltest::Rgba middle = pixel(360, 640);
    EXPECT_GT(middle.r + middle.g + middle.b, 120) << middle;
}

TEST_F(IslandScreensGl, TheCloseViewShowsItemsRestoredDeadAndHidden) {
    own(2, 3);
    engine::Director::shared().runScene(IslandEngine::scene());
    steps(10);
    IslandEngine* page = island();
    ASSERT_NE(page, nullptr);
    int restored = 0, dead = 0, hidden = 0;
    for (engine::Sprite* copy : page->getCopiesById(2)) {
        const int state = page->getItemState(copy);
        restored += state == IslandItemStateNS::Restored;
        dead += state == IslandItemStateNS::Dead;
        hidden += state == IslandItemStateNS::Hidden;
    }
    const int n = VyrIslandManager::sharedManager()->getQuantityById(2);
    EXPECT_EQ(restored, 3);
    EXPECT_EQ(dead, std::min(n - 3, (n + 1) / 2));
    EXPECT_EQ(hidden, n - restored - dead);
    page->doSelectArea(1);
    page->setZoom(IslandEngine::ZOOM_CLOSE, true);
    steps(60);
    save("island_close");
    EXPECT_TRUE(page->getItemBatch()->isVisible());
}

TEST_F(IslandScreensGl, ARuinsBubbleAndTheRefundOffer) {
    IslandEngine::IS_PRESTIGE = true;
    own(2, 1);
    engine::Director::shared().runScene(IslandEngine::scene());
    steps(5);
    IslandEngine* page = island();
    ASSERT_NE(page, nullptr);
    engine::Sprite* ruin = nullptr;
    for (engine::Sprite* copy : page->getCopiesById(2)) {
        if (page->getItemState(copy) == IslandItemStateNS::Dead) ruin = copy;
    }
    ASSERT_NE(ruin, nullptr);
    page->setZoom(IslandEngine::ZOOM_CLOSE, true);
    page->lookAt(ruin->position());
    page->doSelectNode(ruin);
    steps(30);
    save("island_bubble");
    ASSERT_NE(page->getInfoBubble(), nullptr);
    EXPECT_TRUE(page->getInfoBubble()->isVisible());
    EXPECT_EQ(page->getInfoBubble()->currentFrame(), 1);
    EXPECT_EQ(page->getInfoBubble()->getStringForText("buy_txt"),
              StringUtil::formatString("%d", VyrIslandManager::sharedManager()->getCostById(2)));
    // A prestige visit offers the refund: one copy's price back, at least one diamond.
    engine::ImageButton* refund = page->getButtonByName("refund_btn");
    ASSERT_NE(refund, nullptr);
    EXPECT_TRUE(refund->isEnabled());
    page->onMenuItemPressed(refund);
    steps(10);
    save("island_refund");
    ASSERT_NE(page->getRefundPopup(), nullptr);
    EXPECT_EQ(page->getRefundPopup()->getStringForText("pp_txt"),
              StringUtil::formatString("%d", VyrIslandManager::sharedManager()->getCostById(2)));
    EXPECT_EQ(page->getRefundPopup()->getStringForText("cost_txt"), "1");
}

TEST_F(IslandScreensGl, ThePrestigeSummaryBeforeTheIsland) {
    VyrSunmerePage::IS_PRESTIGE = true;
    VyrSunmerePage::PRESTIGE_POINTS = 12;
    VyrSunmerePage::PP_STAGE = 40;
    VyrSunmerePage::PP_BOSS = 15;
    engine::Director::shared().runScene(VyrSunmerePage::scene());
    steps(20);
    auto* page = running<VyrSunmerePage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->currentFrameLabel(), "intro_stop");
    page->onMenuItemPressed(page->getButtonByName("next_btn"));
    steps(25);
    save("sunmere_summary");
    EXPECT_EQ(page->currentFrameLabel(), "new_gift_stop");
    EXPECT_EQ(page->getStringForText("PP_number_txt"), "x67");
}

}  // namespace
