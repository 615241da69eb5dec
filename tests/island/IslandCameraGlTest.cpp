// The island's camera, guidance markers, map drawing and hut tutorial on a live page, checked
// against the figures the island's rules give: the 2500 x 2200 bounds, the rubber band's half
// overshoot, the 0.9 spring, the 0.96 fling decay, the 75-pixel pinch snap at 650 pixels per unit
// of zoom, the markers' edge rectangle, the 50-children culling turns and the tile grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/RGBA.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchSet.h"
#include "engine/ui/MenuItem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatch.h"
#include "foundation/FileUtil.h"
#include "foundation/StringUtil.h"
#include "island/IslandEngine.h"
#include "scenes/kit/KAsyncSprite.h"
#include "screens/progression/VyrTutorial.h"
#include "state/KUserManager.h"
#include "tests/island/IslandTestSupport.h"

namespace {

using engine::Point;

constexpr float kPi = 3.14159265f;
// The page's design width, on which the bounds below are figured.
constexpr float kW = 720.0f;
// At the overview (zoom 0.26) the corner (W, H) lies 360 / 0.26 right of the map centre.
constexpr float kOverviewBoundX = 2500.0f - 360.0f / 0.26f;

class IslandCameraGl : public IslandPageFixture {
protected:
    // The camera, the markers and the tiles move in the frame's update and nothing here reads
    // pixels, so the frames go undrawn.
    void SetUp() override {
        IslandPageFixture::SetUp();
        engine::Director::shared().setDrawEvery(1000000);
    }
    IslandEngine* openIsland() {
        engine::Director::shared().runScene(IslandEngine::scene());
        steps(3);
        IslandEngine* page = running<IslandEngine>();
        if (page) steps(70);  // past the markers' fade-in
        return page;
    }
    // A finger put down at a point of the page (its own points, y up).
    engine::RefPtr<engine::Touch> finger(IslandEngine* page, int id, const Point& at) {
        engine::RefPtr<engine::Touch> touch(engine::Touch::create(id));
        moveFinger(page, touch.get(), at);
        return touch;
    }
    static void moveFinger(IslandEngine* page, engine::Touch* touch, const Point& at) {
        const Point world = page->nodeToWorld(at);
        const float height = engine::Director::shared().winSize().height;
        touch->moveTo(Point(world.x, height - world.y), height);
    }
    static engine::RefPtr<engine::TouchSet> set(std::initializer_list<engine::Touch*> touches) {
        engine::RefPtr<engine::TouchSet> result(engine::TouchSet::create());
        for (engine::Touch* touch : touches) result->add(touch);
        return result;
    }
    // Drags one finger from `from` by `by` in page points, one frame per step, and holds it.
    engine::RefPtr<engine::Touch> drag(IslandEngine* page, const Point& from, const Point& by, int stepsTaken, int held) {
        engine::RefPtr<engine::Touch> touch = finger(page, 1, from);
        page->onTouchesBegan(set({touch.get()}).get());
        for (int i = 1; i <= stepsTaken; ++i) {
            moveFinger(page, touch.get(), from + by * (static_cast<float>(i) / static_cast<float>(stepsTaken)));
            page->onTouchesMoved(set({touch.get()}).get());
            steps(1);
        }
        steps(held);
        return touch;
    }
    // A marker's opacity; -1 for a node without one.
    static int opacityOf(engine::Node* node) {
        auto* rgba = dynamic_cast<engine::RGBA*>(node);
        return rgba ? rgba->opacity() : -1;
    }
    static float mapX(IslandEngine* page) { return page->getMapLayer()->positionX(); }
    static float mapY(IslandEngine* page) { return page->getMapLayer()->positionY(); }
    // The page's scale, by which the drag's moves are divided besides the zoom.
    static float pageScale(IslandEngine* page) { return page->scaleX() != 0.0f ? page->scaleX() : 1.0f; }
};

TEST_F(IslandCameraGl, AtTheOverviewAHorizontalDragMovesTheMapAndAVerticalOneIsUndone) {
    IslandEngine* page = openIsland();
    ASSERT_NE(page, nullptr);
    ASSERT_FLOAT_EQ(page->getZoomTarget(), 0.26f);
    page->lookAt(Point());
    drag(page, Point(360.0f, 640.0f), Point(50.0f, 120.0f), 5, 40);
    // The smoothed finger closes half the gap a frame; 40 frames later it has arrived.
    EXPECT_NEAR(mapX(page), 50.0f / (0.26f * pageScale(page)), 0.5f);
    EXPECT_FLOAT_EQ(mapY(page), 0.0f);
}

TEST_F(IslandCameraGl, ADragPastTheBoundShowsHalfTheOvershootAndSpringsBackWithoutAFling) {
    IslandEngine* page = openIsland();
    ASSERT_NE(page, nullptr);
    ASSERT_FLOAT_EQ(static_cast<float>(page->getTargetWidth()), kW);
    page->lookAt(Point());
    const float wanted = 600.0f / (0.26f * pageScale(page));
    ASSERT_GT(wanted, kOverviewBoundX);
    engine::RefPtr<engine::Touch> touch = drag(page, Point(60.0f, 640.0f), Point(600.0f, 0.0f), 6, 40);
    const float shown = kOverviewBoundX + (wanted - kOverviewBoundX) * 0.5f;
    EXPECT_NEAR(mapX(page), shown, 0.5f);
    page->onTouchesEnded(set({touch.get()}).get());
    steps(1);
    // No fling: the map closes 0.9 of what is left to the bound each frame.
    EXPECT_NEAR(mapX(page) - kOverviewBoundX, (shown - kOverviewBoundX) * 0.1f, 0.5f);
    steps(1);
    EXPECT_NEAR(mapX(page) - kOverviewBoundX, (shown - kOverviewBoundX) * 0.01f, 0.5f);
    steps(30);
    EXPECT_NEAR(mapX(page), kOverviewBoundX, 0.01f);
}

TEST_F(IslandCameraGl, AFlingGlidesOnAndSlowsByTheSameFactorEveryFrame) {
    IslandEngine* page = openIsland();
    ASSERT_NE(page, nullptr);
    page->lookAt(Point(500.0f, 0.0f));  // 500 left of the centre: room to glide right
    // A steady drag of 4 points a frame: the smoothed finger keeps the same pace.
    engine::RefPtr<engine::Touch> touch = finger(page, 1, Point(200.0f, 640.0f));
    page->onTouchesBegan(set({touch.get()}).get());
    float before = 0.0f;
    for (int i = 1; i <= 40; ++i) {
        moveFinger(page, touch.get(), Point(200.0f + 4.0f * static_cast<float>(i), 640.0f));
        page->onTouchesMoved(set({touch.get()}).get());
        before = mapX(page);
        steps(1);
    }
    const float released = mapX(page);
    const float v = released - before;
    EXPECT_NEAR(v, 4.0f / (0.26f * pageScale(page)), 0.2f);
    page->onTouchesEnded(set({touch.get()}).get());
    steps(1);
    // The target moves by the fling; the map follows 0.9 of the way after a drag.
    EXPECT_NEAR(mapX(page) - released, 0.9f * v, 0.2f);
    steps(250);
    // v (1 + 0.96 + 0.96^2 + ...) = 25 v beyond where the finger let go.
    EXPECT_NEAR(mapX(page) - released, 25.0f * v, 1.0f);
    EXPECT_LT(mapX(page), kOverviewBoundX);
}

TEST_F(IslandCameraGl, AtTheOverviewAPinchDoesNothing) {
    IslandEngine* page = openIsland();
    ASSERT_NE(page, nullptr);
    engine::RefPtr<engine::Touch> a = finger(page, 1, Point(260.0f, 640.0f));
    engine::RefPtr<engine::Touch> b = finger(page, 2, Point(460.0f, 640.0f));
    page->onTouchesBegan(set({a.get(), b.get()}).get());
    moveFinger(page, a.get(), Point(320.0f, 640.0f));
    moveFinger(page, b.get(), Point(400.0f, 640.0f));
    page->onTouchesMoved(set({a.get(), b.get()}).get());
    steps(10);
    EXPECT_FLOAT_EQ(page->getZoomTarget(), 0.26f);
    EXPECT_FLOAT_EQ(page->getZoom(), 0.26f);
    page->onTouchesEnded(set({a.get(), b.get()}).get());
}

TEST_F(IslandCameraGl, APinchInTheCloseViewZoomsOutByItsDistanceAndSnapsToTheOverviewPast75) {
    IslandEngine* page = openIsland();
    ASSERT_NE(page, nullptr);
    page->setZoom(0.9f, true);
    steps(5);
    ASSERT_FLOAT_EQ(page->getZoom(), 0.9f);
    engine::RefPtr<engine::Touch> a = finger(page, 1, Point(260.0f, 640.0f));
    engine::RefPtr<engine::Touch> b = finger(page, 2, Point(460.0f, 640.0f));
    page->onTouchesBegan(set({a.get(), b.get()}).get());
    struct Step { float left; float right; float scale; };
    // Distances 200 (start), 250 (spread: nothing), 150 and 130 (in by 50 and 70).
    const Step inward[] = {{235.0f, 485.0f, 0.9f}, {285.0f, 435.0f, 0.9f - 50.0f / 650.0f}, {295.0f, 425.0f, 0.9f - 70.0f / 650.0f}};
    for (const Step& s : inward) {
        moveFinger(page, a.get(), Point(s.left, 640.0f));
        moveFinger(page, b.get(), Point(s.right, 640.0f));
        page->onTouchesMoved(set({a.get(), b.get()}).get());
        steps(3);  // the pinch holds its scale: no easing back meanwhile
        EXPECT_NEAR(page->getZoom(), s.scale, 1e-4f) << s.right - s.left;
        EXPECT_FLOAT_EQ(page->getZoomTarget(), 0.9f);
    }
    // In by 76: the view heads for the overview and the pinch stays locked until the fingers lift.
    moveFinger(page, a.get(), Point(298.0f, 640.0f));
    moveFinger(page, b.get(), Point(422.0f, 640.0f));
    page->onTouchesMoved(set({a.get(), b.get()}).get());
    EXPECT_FLOAT_EQ(page->getZoomTarget(), 0.26f);
    moveFinger(page, a.get(), Point(200.0f, 640.0f));
    moveFinger(page, b.get(), Point(520.0f, 640.0f));
    page->onTouchesMoved(set({a.get(), b.get()}).get());
    steps(60);
    EXPECT_FLOAT_EQ(page->getZoom(), 0.26f);
    page->onTouchesEnded(set({a.get(), b.get()}).get());
}

// Markers: at the overview (f = 1) every hero marker shows fully, grown by l = (1 / 0.26 - 1) x
// 0.6 + 1; the crop marker (1 - f = 0) hides.
TEST_F(IslandCameraGl, AtTheOverviewHeroMarkersShowFullyAndTheCropMarkerHides) {
    KUserManager::sharedManager()->setIntValueForKey(2, VyrIslandManager::ownedKey(2));
    IslandEngine* page = openIsland();
    ASSERT_NE(page, nullptr);
    const float l = (1.0f / 0.26f - 1.0f) * 0.6f + 1.0f;
    for (int hero = 1; hero <= 5; ++hero) {
        engine::Node* marker = page->getMarker(hero);
        ASSERT_NE(marker, nullptr) << hero;
        EXPECT_TRUE(marker->isVisible()) << hero;
        EXPECT_EQ(opacityOf(marker), 255) << hero;
        EXPECT_NEAR(marker->scale(), l, 1e-3f) << hero;
    }
    ASSERT_NE(page->getMarker(0), nullptr);
    EXPECT_FALSE(page->getMarker(0)->isVisible());
}

// In the close view (f = 0) a hut on screen has no marker, and one far off screen has its marker
// fully shown at the edge rectangle's right side (the corner (W, H) less m = 53 l), pointing at it.
TEST_F(IslandCameraGl, InTheCloseViewAnOffScreenHutsMarkerSticksToTheEdgeAndPointsAtIt) {
    IslandEngine* page = openIsland();
    ASSERT_NE(page, nullptr);
    // The view on the leftmost hut; the rightmost lies far off the right edge.
    engine::Node* near = nullptr;
    engine::Node* far = nullptr;
    int nearHero = 0;
    int farHero = 0;
    for (int hero = 1; hero <= 5; ++hero) {
        engine::Node* hut = page->getHutLayer()->childByName("hut_" + std::to_string(hero));
        if (!hut) continue;
        if (!near || hut->positionX() < near->positionX()) {
            near = hut;
            nearHero = hero;
        }
        if (!far || hut->positionX() > far->positionX()) {
            far = hut;
            farHero = hero;
        }
    }
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    page->setZoom(0.9f, true);
    page->lookAt(near->position());
    steps(80);
    ASSERT_FLOAT_EQ(page->getZoom(), 0.9f);
    EXPECT_FALSE(page->getMarker(nearHero)->isVisible());
    engine::Node* marker = page->getMarker(farHero);
    // At zoom 0.9 the screen shows 400 either side of its centre.
    ASSERT_GT(far->positionX() - near->positionX(), 600.0f);
    EXPECT_TRUE(marker->isVisible());
    EXPECT_EQ(opacityOf(marker), 255);
    const float m = 53.0f * ((1.0f / 0.9f - 1.0f) * 0.6f + 1.0f);
    const Point corner = page->getMapLayer()->worldToNode(page->nodeToWorld(Point(kW, static_cast<float>(page->getTargetHeight()))));
    EXPECT_NEAR(marker->positionX(), corner.x - m, 0.5f);
    // Its arrows point from the marker at the hut's focus point (80 above the hut).
    const Point target = far->position() + Point(0.0f, 80.0f);
    const float r = -180.0f / kPi * std::atan2(target.y - marker->positionY(), target.x - marker->positionX());
    ASSERT_GE(marker->children().size(), 3u);
    // Turning takes the short way, so the angle may sit a whole turn away.
    auto turnsFrom = [r](float rotation) { return std::remainder(rotation - r, 360.0f); };
    EXPECT_NEAR(turnsFrom(marker->children()[0]->rotation()), 0.0f, 0.5f);
    EXPECT_NEAR(turnsFrom(marker->children()[2]->rotation()), 0.0f, 0.5f);
}

// Tiles: the grid is as wide as the run of "island%d_0.jpg" files (at most 8); tile (c, r) is
// "island<c>_<r>.jpg" centred at ((c - n / 2) x 1024, (n / 2 - r) x 1024); one loads at a time,
// the centre tile first, then left, right, up and down of it.
TEST_F(IslandCameraGl, TilesFormTheGridOfTheirFilesAndLoadOneAtATimeFromTheCentre) {
    int files = 0;
    while (files < 8 && FileUtil::getHasFile(StringUtil::formatString("island%d_0.jpg", files))) ++files;
    ASSERT_GE(files, 3);
    engine::Director::shared().runScene(IslandEngine::scene());
    steps(1);  // tiles are asked for from frame 4 on
    IslandEngine* page = running<IslandEngine>();
    ASSERT_NE(page, nullptr);
    const int half = files / 2;
    const int neighbourhood = std::min(files, 5);
    const std::size_t tiles = static_cast<std::size_t>(neighbourhood * neighbourhood);
    std::vector<std::string> order;
    int mostLoading = 0;
    // Undrawn frames are quick: the bound leaves the loader thread time on a busy machine.
    for (int frame = 0; frame < 30000; ++frame) {
        steps(1);
        int loading = 0;
        for (const auto& layer : page->getMapLayer()->children()) {
            for (const auto& child : layer->children()) {
                auto* tile = dynamic_cast<KAsyncSprite*>(child.get());
                if (!tile || tile->getFileName().compare(0, 6, "island") != 0) continue;
                int c = -1;
                int r = -1;
                ASSERT_EQ(std::sscanf(tile->getFileName().c_str(), "island%d_%d.jpg", &c, &r), 2) << tile->getFileName();
                EXPECT_EQ(tile->position(), Point(static_cast<float>((c - half) * 1024), static_cast<float>((half - r) * 1024)))
                    << tile->getFileName();
                if (std::find(order.begin(), order.end(), tile->getFileName()) == order.end()) order.push_back(tile->getFileName());
                loading += tile->isLoaded() ? 0 : 1;
            }
        }
        mostLoading = std::max(mostLoading, loading);
        if (loading == 0 && order.size() >= tiles) break;
    }
    EXPECT_EQ(page->getTileColumns(), files);
    EXPECT_LE(mostLoading, 1);
    EXPECT_EQ(order.size(), tiles);
    // The opening view is centred on the map origin: the centre tile is (n / 2, n / 2).
    auto name = [](int c, int r) { return StringUtil::formatString("island%d_%d.jpg", c, r); };
    const std::vector<std::string> first = {name(half, half), name(half - 1, half), name(half + 1, half),
                                            name(half, half - 1), name(half, half + 1)};
    ASSERT_GE(order.size(), first.size());
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 5), first);
}

// Culling tests at most 50 children a call, in turns, and shows exactly those strictly inside
// the screen grown by the margin.
TEST_F(IslandCameraGl, CullingShowsChildrenStrictlyInsideTheGrownScreenFiftyAtATime) {
    IslandEngine* page = openIsland();
    ASSERT_NE(page, nullptr);
    engine::Node* layer = engine::Node::create();
    page->addChild(layer);
    // 120 children: the first 60 inside by a hair or on the edge, the rest outside.
    const float h = static_cast<float>(page->getTargetHeight());
    for (int i = 0; i < 120; ++i) {
        engine::Node* child = engine::Node::create();
        const float x = i < 60 ? (i % 2 == 0 ? -149.0f : kW + 149.0f) : (i % 2 == 0 ? -150.0f : kW + 151.0f);
        child->setPosition(x, h / 2.0f);
        child->setVisible(i >= 60);  // every child starts the other way round
        layer->addChild(child);
    }
    auto visibleCount = [layer](int from, int to) {
        int count = 0;
        for (int i = from; i < to; ++i) count += layer->children()[static_cast<std::size_t>(i)]->isVisible() ? 1 : 0;
        return count;
    };
    page->updateOptimisationForNode(layer, 77, 150.0f);
    EXPECT_EQ(visibleCount(0, 50), 50);
    EXPECT_EQ(visibleCount(50, 60), 0) << "not tested yet";
    EXPECT_EQ(visibleCount(60, 120), 60) << "not tested yet";
    page->updateOptimisationForNode(layer, 77, 150.0f);
    EXPECT_EQ(visibleCount(50, 60), 10);
    EXPECT_EQ(visibleCount(60, 100), 0);
    EXPECT_EQ(visibleCount(100, 120), 20) << "not tested yet";
    page->updateOptimisationForNode(layer, 77, 150.0f);
    EXPECT_EQ(visibleCount(100, 120), 0);
    EXPECT_EQ(visibleCount(0, 30), 30) << "the turn wraps round";
    layer->removeFromParentAndCleanup(true);
}

// Zoomed out to 0.58 the low-resolution picture and the big orbs stand in; at 0.59 the sprites.
TEST_F(IslandCameraGl, TheLowDetailSwitchSitsAtZoom058) {
    IslandEngine* page = openIsland();
    ASSERT_NE(page, nullptr);
    struct Case { float zoom; bool sprites; };
    for (const Case c : {Case{0.58f, false}, Case{0.59f, true}, Case{0.26f, false}, Case{0.9f, true}}) {
        page->setZoom(c.zoom, true);
        page->updateOptimisations();
        EXPECT_EQ(page->getItemBatch()->isVisible(), c.sprites) << c.zoom;
        EXPECT_EQ(page->getSmallPlanetoidLayer()->isVisible(), c.sprites) << c.zoom;
        EXPECT_EQ(page->getBigPlanetoidLayer()->isVisible(), !c.sprites) << c.zoom;
    }
}

// Tutorial 701 on the real island: the camera goes close to the orb nearest hut 1, then halfway
// back towards the hut (0.382 of its height), and the end opens the hut as a tap does.
class IslandHutTutorialGl : public IslandCameraGl {
protected:
    VyrTutorial* openTutorial() {
        engine::Scene* scene = engine::Director::shared().runningScene();
        if (!scene) return nullptr;
        for (const auto& child : scene->children()) {
            if (auto* tutorial = dynamic_cast<VyrTutorial*>(child.get())) return tutorial;
        }
        return nullptr;
    }
    void tap(VyrTutorial* tutorial) {
        steps(46);
        tutorial->getTapItem()->activate();
        steps(1);
    }
};

TEST_F(IslandHutTutorialGl, TheCameraVisitsTheOrbThenTheHutAndTheHutOpensAtTheEnd) {
    setStat(StatTypeNS::PRESTIGE_COUNT, 1);
    KUserManager::sharedManager()->setIntValueForKey(2, VyrIslandManager::ownedKey(2));
    IslandEngine::IS_HUT_TUTORIAL = true;
    engine::Director::shared().runScene(IslandEngine::scene());
    steps(3);
    IslandEngine* page = running<IslandEngine>();
    ASSERT_NE(page, nullptr);
    for (int frame = 0; frame < 200 && !openTutorial(); ++frame) steps(1);
    VyrTutorial* tutorial = openTutorial();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(page->getFocusNodes().size(), 2u) << "hut 1 and the big orb nearest it";
    engine::Node* hut = page->getFocusNodes().front().get();
    engine::Node* orb = page->getFocusNodes().back().get();
    EXPECT_EQ(hut->name(), "hut_1");
    steps(2);
    // Step 0: close to the orb at once.
    EXPECT_FLOAT_EQ(page->getZoom(), 0.9f);
    EXPECT_NEAR(mapX(page), -orb->positionX(), 1.0f);
    EXPECT_NEAR(mapY(page), -orb->positionY(), 1.0f);
    tap(tutorial);
    // Step 1: halfway from the orb towards the hut, 0.382 of the hut's height.
    ASSERT_EQ(page->getFocusNodes().size(), 1u);
    EXPECT_NEAR(mapX(page), 0.5f * -hut->positionX() + 0.5f * -orb->positionX(), 1.0f);
    EXPECT_NEAR(mapY(page), -hut->positionY() * 0.382f, 1.0f);
    tap(tutorial);
    steps(2);
    EXPECT_TRUE(tutorial->getHasEnded());
    EXPECT_FALSE(IslandEngine::IS_HUT_TUTORIAL);
    EXPECT_TRUE(VyrUserManager::sharedManager()->getHasSeenTutorial(701));
}

}  // namespace
