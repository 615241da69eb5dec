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
#include "island/IslandEngine.h"
#include "island/VyrSunmerePage.h"
#include "scenes/pages/PageRegistry.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "state/KUserManager.h"
#include "state/VyrIslandManager.h"
#include "state/VyrObjectivesManager.h"
#include "tests/island/IslandTestSupport.h"

namespace {

class IslandScreensGl : public IslandPageFixture {
protected:
    static IslandEngine* island() { return running<IslandEngine>(); }
    void own(int id, int count) { KUserManager::sharedManager()->setIntValueForKey(count, VyrIslandManager::ownedKey(id)); }
    // A prestige visit owning one of item 2's copies, and one of the copies still a ruin.
    void openOnARuin(IslandEngine*& page, engine::Sprite*& ruin) {
        IslandEngine::IS_PRESTIGE = true;
        own(2, 1);
        engine::Director::shared().runScene(IslandEngine::scene());
        steps(5);
        page = island();
        ruin = nullptr;
        if (!page) return;
        for (engine::Sprite* copy : page->getCopiesById(2)) {
            if (page->getItemState(copy) == IslandItemStateNS::Dead) ruin = copy;
        }
    }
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
    IslandEngine* page = nullptr;
    engine::Sprite* ruin = nullptr;
    openOnARuin(page, ruin);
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

// An item high on the screen: its bubble reaches up to the prestige-point panel, whose title the
// player must still read.
TEST_F(IslandScreensGl, AnItemsBubbleTitleShowsWhereThePrestigePointPanelStands) {
    IslandEngine* page = nullptr;
    engine::Sprite* ruin = nullptr;
    openOnARuin(page, ruin);
    ASSERT_NE(ruin, nullptr);
    engine::Node* panel = page->getChildByName("pp_panel");
    ASSERT_NE(panel, nullptr);
    page->setZoom(IslandEngine::ZOOM_CLOSE, true);
    page->doSelectNode(ruin);
    QuillanMenuScene* bubble = page->getInfoBubble();
    ASSERT_NE(bubble, nullptr);
    // The camera looks further up the map until the bubble's title stands on the panel.
    engine::Rect title;
    for (float above = -200.0f; above < 600.0f; above += 10.0f) {
        page->lookAt(ruin->position() + engine::Point(0.0f, above));
        steps(2);
        title = worldBox(bubble->getChildByName("bonus_title_1_txt"));
        if (worldBox(panel).containsPoint(engine::Point(title.midX(), title.midY()))) break;
    }
    ASSERT_TRUE(worldBox(panel).containsPoint(engine::Point(title.midX(), title.midY())))
        << "no place puts the bubble's title under the panel";
    steps(30);
    save("island_bubble_under_panel");
    // Where the title and the panel meet, the bubble's pale parchment shows between the letters.
    const engine::Rect panelBox = worldBox(panel);
    const engine::Rect meet(std::max(title.minX(), panelBox.minX()), std::max(title.minY(), panelBox.minY()),
                            std::min(title.maxX(), panelBox.maxX()) - std::max(title.minX(), panelBox.minX()),
                            std::min(title.maxY(), panelBox.maxY()) - std::max(title.minY(), panelBox.minY()));
    const int face = countPixels(meet, [](const gltest::Rgba& c) { return c.r > 190 && c.g > 180 && c.b > 150; });
    EXPECT_GT(face, static_cast<int>(meet.size.width * meet.size.height / 3)) << "the panel hides the title";
    page->doSelectNode(nullptr);
    steps(2);
    EXPECT_TRUE(panel->isVisible()) << "the panel comes back once the bubble has gone";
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

// The island opened in the post-prestige flow: the HUD's new-fight button takes the back
// button's place beside the currencies, its label over it and the pulsing glow around it; the
// island's own prestige-point panel stays inside the window and clear of the HUD's.
TEST_F(IslandScreensGl, AfterAPrestigeTheTopOfTheIslandKeepsItsButtonsAndCurrenciesApart) {
    VyrObjectivesManager::sharedManager()->addToValueForStat(1, StatTypeNS::PRESTIGE_COUNT);
    IslandEngine::IS_PRESTIGE = true;
    engine::Director::shared().runScene(IslandEngine::scene());
    steps(90);
    save("island_after_prestige");
    VyrHud* hud = running<VyrHud>();
    IslandEngine* page = island();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(page, nullptr);
    engine::Node* newFight = hud->getChildByName("newFight_btn");
    ASSERT_NE(newFight, nullptr);
    ASSERT_TRUE(newFight->isVisible());
    const engine::Rect button = worldBox(newFight);
    EXPECT_GE(button.origin.x, 0.0f) << "inside the window";
    for (const char* name : {"planetoid_icon", "credits_txt", "diamond_icon"}) {
        engine::Node* currency = hud->getChildByName(name);
        ASSERT_NE(currency, nullptr) << name;
        EXPECT_FALSE(button.intersectsRect(worldBox(currency))) << name << " is not covered by the new-fight button";
    }
    // "NEW FIGHT" in white letters on the gold button, whose blue is far below its red (the tutorial
    // dims both).
    const engine::Rect label = worldBox(hud->getChildByName("newFight_txt"));
    const int white = countPixels(label, [](const gltest::Rgba& c) { return c.b > 120 && c.b + 30 > c.r; });
    EXPECT_GT(white, 60) << "the button's label is drawn over it";
    engine::Node* glow = hud->getChildByName("back_glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_TRUE(glow->isVisible());
    const engine::Rect glowBox = worldBox(glow);
    EXPECT_TRUE(button.containsPoint(engine::Point(glowBox.midX(), glowBox.midY()))) << "the pulse is around the new-fight button";
    // The island's prestige-point panel: whole inside the window, below the HUD's prestige line.
    engine::Node* panel = page->getChildByName("pp_panel");
    ASSERT_NE(panel, nullptr);
    const engine::Rect plate = worldBox(panel);
    EXPECT_GE(plate.origin.x, 0.0f);
    EXPECT_LE(plate.maxX(), 720.0f);
    EXPECT_FALSE(plate.intersectsRect(worldBox(hud->getChildByName("pp_bg")))) << "apart from the HUD's prestige line";
    EXPECT_LT(plate.maxY(), worldBox(hud->getChildByName("newFight_btn")).origin.y) << "below the HUD's top bar";
    // The tutorial's item bubble stands on the panel, which steps aside until the bubble goes.
    if (page->getInfoBubble() && page->getInfoBubble()->isVisible()) {
        EXPECT_FALSE(panel->isVisible());
        page->doSelectNode(nullptr);
        steps(2);
    }
    const gltest::Rgba edge = pixel(static_cast<int>(plate.origin.x + 12), static_cast<int>(plate.midY()));
    EXPECT_GT(edge.b, edge.g) << "the panel's purple is drawn at its left end: " << edge;
    // The island's own buttons stand whole inside the window.
    for (const char* name : {"earth_btn", "fire_btn", "wind_btn", "water_btn", "heart_btn", "refund_btn"}) {
        const engine::Rect box = worldBox(page->getChildByName(name));
        EXPECT_GE(box.minX(), 0.0f) << name;
        EXPECT_LE(box.maxX(), 720.0f) << name;
    }
}

}  // namespace
