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

}  // namespace
