// Every location background built from the packaged layouts, stepped frame by frame at a fixed
// step and compared with the motion rules of its family, and a picture of each family.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actors/locations/FallingHoleScene.h"
#include "actors/locations/HorizontalCityScene.h"
#include "actors/locations/HorizontalGrassScene.h"
#include "actors/locations/HorizontalJungleScene.h"
#include "actors/locations/LocationKinds.h"
#include "actors/locations/RockingBoatScene.h"
#include "actors/locations/VerticalDesertScene.h"
#include "actors/locations/VerticalDirtAnimatedScene.h"
#include "actors/locations/VerticalDirtScene.h"
#include "actors/locations/VerticalDownDesertScene.h"
#include "battle/PlanetEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Object.h"
#include "engine/render/CoverCuller.h"
#include "engine/render/FillMeter.h"
#include "engine/render/Image.h"
#include "engine/render/ScissorNode.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "foundation/EaseUtil.h"
#include "foundation/FileUtil.h"
#include "state/VyrLocationManager.h"
#include "tests/engine/render/GlSceneFixture.h"

#ifdef SOLVANE_PACKAGE_ZIP

namespace {

// Runs each test against the packaged layouts with the battle's static state reset. Backgrounds
// come from the location manager as they do in a battle, and the helpers then advance the scene
// clock by hand, so a test's numbers are per update and do not depend on real time.
class LocationScenesGl : public gltest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        savedBundle_ = FileUtil::getBundlePath();
        FileUtil::setPackagePath(SOLVANE_PACKAGE_ZIP);
        FileUtil::setBundlePath(std::string(SOLVANE_PACKAGE_DIR) + "/");
        // The entries are purged after both paths are set, and again in TearDown once the bundle
        // path is back, so that a lookup remembered under one set of paths does not answer for the
        // other.
        FileUtil::purgeCachedEntries();
        PlanetEngine::resetStaticsForTesting();
        // The speeds and clock values expected below are those of a time scale of 1. It is a
        // static shared by the scenes, so a test that changes it must put it back before it goes
        // on.
        PlanetEngine::TIMESCALE = 1.0f;
        LocationKinds::registerAll();
        VyrLocationManager::destroyForTesting();
    }
    void TearDown() override {
        PlanetEngine::resetStaticsForTesting();
        VyrLocationManager::destroyForTesting();
        engine::TextureCache::shared().removeAll();
        FileUtil::setBundlePath(savedBundle_);
        FileUtil::purgeCachedEntries();
        SceneFixture::TearDown();
    }
    // The bundle path found at SetUp, put back by TearDown so later tests resolve files as before.
    std::string savedBundle_;

    /// A background as the battle makes it, placed for the window but not yet warmed up.
    template <class Scene>
    engine::RefPtr<Scene> make(LocationNS::Location location) {
        // The cast gives null both when the manager builds nothing and when it builds another
        // class, so the caller's single ASSERT_TRUE on the result covers both. onResize runs only
        // on a scene that exists, and the RefPtr keeps that scene alive for the test.
        engine::Node* node = VyrLocationManager::sharedManager()->createByType(location);
        engine::RefPtr<Scene> scene(dynamic_cast<Scene*>(node));
        if (scene) scene->onResize();
        return scene;
    }
    /// Steps until the clock stands at c after the next update, then runs that update.
    static void stepTo(AbstractAnimatedScene* scene, float c) {
        // An update adds one to the clock, so it is set one short: for c = 0 it starts at -1. The
        // steps in between are not played, so this suits only what is worked out from the clock
        // itself; a strip moved step by step advances by a single step, whatever c is.
        scene->sceneClock = c - 1.0f;
        scene->update(1.0f / 60.0f);
    }
    static void steps(AbstractAnimatedScene* scene, int n) {
        for (int i = 0; i < n; ++i) scene->update(1.0f / 60.0f);
    }
};

// The tile positions of a strip, sorted: after any number of steps they must still butt onto one
// another, one tile width apart, and cover the window from its left edge.
void expectContiguous(const std::vector<float>& positions, float width, float windowStart, const std::string& what) {
    // A wrapped tile keeps its place in the vector while its position jumps, so neighbours are
    // found by sorting a copy. With a width of 100, positions 250, 50 and 150 become 50, 150 and
    // 250: both gaps are 100, and as positions are tile centres the left edge lies at 0.
    std::vector<float> sorted = positions;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        EXPECT_NEAR(sorted[i] - sorted[i - 1], width, 0.01f) << what << " tile " << i;
    }
    // This leaves the helper before front() is called on an empty vector. It does not end the
    // calling test, which goes on to its next strip.
    ASSERT_FALSE(sorted.empty()) << what;
    EXPECT_LE(sorted.front() - width / 2.0f, windowStart + 0.01f) << what;
}

TEST_F(LocationScenesGl, EveryLocationIdBuildsItsOwnBackgroundAndRuns600Frames) {
    // Ids 1 to 13 and the separate 99 must build a background; 14, checked after the loop, must
    // give null.
    const int ids[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 99};
    for (int id : ids) {
        auto location = static_cast<LocationNS::Location>(id);
        engine::RefPtr<AbstractAnimatedScene> scene = make<AbstractAnimatedScene>(location);
        ASSERT_TRUE(scene) << id;
        EXPECT_EQ(scene->getLocationType(), location);
        ASSERT_NE(scene->getChildByName("enemy"), nullptr) << id;
        // The layout's "enemy" node serves as a marker: it is hidden, and the enemy container has
        // to stand exactly where it is.
        EXPECT_FALSE(scene->getChildByName("enemy")->isVisible()) << id;
        EXPECT_EQ(scene->enemyContainer->position(), scene->getChildByName("enemy")->position()) << id;
        EXPECT_NE(scene->getOvergroundAbilityContainer(), nullptr) << id;
        EXPECT_NE(scene->getSolvaneContainer(), nullptr) << id;
        EXPECT_NE(scene->getGladionPosition(2), engine::Point()) << id;
        // The two sides must differ, which ties them together both ways. For id 8 the right side
        // is false, so the overlay has to be null; for any other id it is true, so the overlay has
        // to exist.
        EXPECT_NE(scene->overlay.get() == nullptr, id != 8) << id << ": every location but the descent has an overlay";
        // The desert takes its first step while it is built.
        const float built = scene->sceneClock;
        EXPECT_FLOAT_EQ(built, id == LocationNS::VERTICAL_DESERT ? 1.0f : 0.0f) << id;
        steps(scene.get(), 600);
        // The clock counts updates, not seconds: 600 updates of a sixtieth add 600. Whole numbers
        // of this size are exact in a float.
        EXPECT_FLOAT_EQ(scene->sceneClock, built + 600.0f) << id;
    }
    EXPECT_EQ(VyrLocationManager::sharedManager()->createByType(static_cast<LocationNS::Location>(14)), nullptr);
}

// Where a sprite stands and how it shows: what a moving layer changes.
std::vector<float> placement(const engine::Sprite* sprite) {
    // The values are compared exactly, so the smallest change in any of them counts as movement.
    // Opacity is converted to a float to share the vector.
    return {sprite->positionX(), sprite->positionY(), sprite->rotation(), sprite->scaleX(), sprite->scaleY(),
            static_cast<float>(sprite->opacity())};
}

// The sideways layers of a background, null for the other families.
const HorizontalScroller* scrollerOf(AbstractAnimatedScene* scene) {
    // The pointer leads into the scene itself, so it is good only while the caller holds the
    // scene.
    if (auto* grass = dynamic_cast<HorizontalGrassScene*>(scene)) return &grass->layers;
    if (auto* jungle = dynamic_cast<HorizontalJungleScene*>(scene)) return &jungle->layers;
    if (auto* city = dynamic_cast<HorizontalCityScene*>(scene)) return &city->layers;
    return nullptr;
}

TEST_F(LocationScenesGl, ABackgroundWithoutItsLayoutRunsOnThePlaceholderAndLeavesNothingBehind) {
    using namespace LocationNS;
    struct Case {
        Location location;
        const char* archive;
    };
    // HORIZONTAL_GRASS and LOW_GRASS are built from the same archive, so it appears twice, once
    // for each location.
    const Case cases[] = {{HORIZONTAL_GRASS, "bg_horizontal_grass.zip"},  {VERTICAL_DIRT, "bg_vertical_dirt.zip"},
                          {VERTICAL_DESERT, "bg_vertical_desert.zip"},    {FALLING_HOLE, "bg_fall_hole.zip"},
                          {ROCKING_BOAT, "bg_twist_ocean.zip"},           {HORIZONTAL_JUNGLE, "bg_horizontal_jungle.zip"},
                          {HORIZONTAL_CITY, "bg_horizontal_city.zip"},    {VERTICAL_DOWN_DESERT, "bg_verticalDown_desert.zip"},
                          {FALLING_SEWER, "bg_fall_sewer.zip"},           {HORIZONTAL_ARCTIC, "bg_horizontal_arctic.zip"},
                          {HORIZONTAL_LAIR, "bg_horizontal_lair.zip"},    {VERTICAL_LAIR, "bg_vertical_lair.zip"},
                          {ROCKING_LAIR, "bg_twist_lair.zip"},            {LOW_GRASS, "bg_horizontal_grass.zip"}};
    const std::string missing = ::testing::TempDir() + "solvane_no_such_layout.zip";
    engine::RefPtr<AbstractAnimatedScene> probe = make<AbstractAnimatedScene>(HORIZONTAL_GRASS);
    ASSERT_TRUE(probe);
    // Asking for a name that no layer has returns the placeholder. The raw pointer is used long
    // after the probe is released, so the test relies on the placeholder being shared between
    // scenes and not owned by one of them.
    engine::Sprite* placeholder = probe->getSpriteByNameNotNull("no_such_layer");
    probe.reset();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        FileUtil::setFullPathFromRelativePath(missing, c.archive);
        // The scene lives only inside the lambda, so it is released before the objects are
        // counted. A failed ASSERT in here leaves the lambda, not the whole test.
        auto run = [&] {
            engine::RefPtr<AbstractAnimatedScene> scene = make<AbstractAnimatedScene>(c.location);
            ASSERT_TRUE(scene);
            ASSERT_EQ(scene->getChildByName("enemy"), nullptr) << "the layout is really absent";
            // A frame ends by draining the release pool; what the layers move must outlive it.
            engine::AutoreleasePool::shared().drain();
            // The placeholder, and the copies a strip made of it, stand in for the missing layers.
            std::vector<engine::Sprite*> standIns{placeholder};
            const HorizontalScroller* layers = scrollerOf(scene.get());
            // The conditional needs one type for both branches, so the loop walks a temporary copy
            // of the strips, or an empty vector for a scene without sideways layers. The copied
            // tiles still refer to the scene's own sprites, so the raw pointers collected here
            // stay good while the scene lives.
            for (const HorizontalScroller::Strip& strip : layers ? layers->strips : std::vector<HorizontalScroller::Strip>{}) {
                for (const auto& tile : strip.tiles) standIns.push_back(tile.get());
            }
            if (auto* shaft = dynamic_cast<FallingHoleScene*>(scene.get())) {
                for (const FallingHoleScene::Strip& strip : shaft->stripTiles) {
                    for (const auto& tile : strip.tiles) standIns.push_back(tile.get());
                }
            }
            auto placements = [&standIns] {
                std::vector<std::vector<float>> all;
                for (engine::Sprite* sprite : standIns) all.push_back(placement(sprite));
                return all;
            };
            int moved = 0;
            for (int frame = 0; frame < 600; ++frame) {
                const auto before = placements();
                scene->update(1.0f / 60.0f);
                moved += placements() != before;
            }
            // More than half of the 600 frames must show a change; the rest may stand still.
            EXPECT_GT(moved, 300) << "the placeholder moves like the missing layers";
        };
        // The first run lets anything that is created once and then kept come into being, so that
        // it is already in the count the second run is compared with.
        run();
        // Objects waiting in the release pool still count as live, so the pool is drained before
        // both counts.
        engine::AutoreleasePool::shared().drain();
        const long live = engine::Object::liveObjects();
        run();
        engine::AutoreleasePool::shared().drain();
        EXPECT_EQ(engine::Object::liveObjects(), live) << "a second background left objects behind";
        FileUtil::purgeCachedEntries();
    }
}

// The first two updates check the speed of one strip at full and at half time scale. The long run
// then checks that wrapping leaves no gap in any strip, which a tile put back by a slightly wrong
// distance would show.
TEST_F(LocationScenesGl, SidewaysStripsMoveAtTheirSpeedAndWrapWithoutGaps) {
    struct Case {
        LocationNS::Location location;
        std::size_t strips;
        float firstSpeed;  // of the fastest strip, moved on the first frame
    };
    const Case cases[] = {{LocationNS::HORIZONTAL_GRASS, 6, 30.0f}, {LocationNS::HORIZONTAL_ARCTIC, 6, 30.0f},
                          {LocationNS::HORIZONTAL_LAIR, 6, 30.0f},  {LocationNS::LOW_GRASS, 6, 30.0f},
                          {LocationNS::HORIZONTAL_JUNGLE, 8, 50.0f}, {LocationNS::HORIZONTAL_CITY, 10, 80.0f}};
    for (const Case& c : cases) {
        engine::RefPtr<AbstractAnimatedScene> scene = make<AbstractAnimatedScene>(c.location);
        ASSERT_TRUE(scene);
        HorizontalScroller* layers = nullptr;
        // Each family has its own getCalculatedWidth, so the matching one is wrapped here and the
        // checks below need not know the class. The lambdas hold a plain pointer to the scene,
        // which outlives them in this loop.
        std::function<float(const engine::Node*)> width;
        if (auto* grass = dynamic_cast<HorizontalGrassScene*>(scene.get())) {
            layers = &grass->layers;
            width = [grass](const engine::Node* n) { return grass->getCalculatedWidth(n); };
        } else if (auto* jungle = dynamic_cast<HorizontalJungleScene*>(scene.get())) {
            layers = &jungle->layers;
            width = [jungle](const engine::Node* n) { return jungle->getCalculatedWidth(n); };
        } else if (auto* city = dynamic_cast<HorizontalCityScene*>(scene.get())) {
            layers = &city->layers;
            width = [city](const engine::Node* n) { return city->getCalculatedWidth(n); };
        }
        ASSERT_NE(layers, nullptr) << c.location;
        ASSERT_EQ(layers->strips.size(), c.strips) << c.location;
        ASSERT_EQ(layers->speedLines.size(), 6u);
        // Copies alternate mirrored and plain.
        EXPECT_LT(layers->strips.front().tiles[1]->scaleX(), 0.0f);
        EXPECT_GT(layers->strips.front().tiles[2]->scaleX(), 0.0f);
        EXPECT_LT(layers->speedLines[5].sprite->scaleX(), 0.0f);
        // The strips are ordered so that the last is the fastest, the one firstSpeed describes.
        engine::Sprite* fastest = layers->strips.back().tiles.front().get();
        const float before = fastest->positionX();
        scene->update(1.0f / 60.0f);
        // The step is a fixed distance per update and is not multiplied by the sixtieth passed in:
        // a meadow tile at 100 stands at 70 afterwards.
        EXPECT_NEAR(fastest->positionX(), before - c.firstSpeed, 1e-3) << c.location;
        // At half scale the same tile must move 15 instead of 30, which shows that the strips
        // follow the battle's time scale.
        PlanetEngine::TIMESCALE = 0.5f;
        const float half = fastest->positionX();
        scene->update(1.0f / 60.0f);
        EXPECT_NEAR(fastest->positionX(), half - c.firstSpeed * 0.5f, 1e-3) << c.location;
        // Put back before the long run, and so also before the next case builds its scene.
        PlanetEngine::TIMESCALE = 1.0f;
        for (int frame = 2; frame <= 600; ++frame) {
            scene->update(1.0f / 60.0f);
            // The gaps are measured at frames 150, 300, 450 and 600, far enough apart for the
            // strips to have travelled a long way between checks.
            if (frame % 150 != 0) continue;
            for (std::size_t s = 0; s < layers->strips.size(); ++s) {
                std::vector<float> xs;
                for (const auto& tile : layers->strips[s].tiles) xs.push_back(tile->positionX());
                // One width, taken from the first tile, serves the whole strip, so its tiles must
                // all be equally wide.
                expectContiguous(xs, width(layers->strips[s].tiles.front().get()), scene->visibleBottomLeft.x,
                                 "location " + std::to_string(c.location) + " strip " + std::to_string(s) +
                                     " frame " + std::to_string(frame));
            }
        }
    }
}

// Both scenes are put into a chosen state just before a single update: the jungle through its
// clock, the city through the position of its sign, since its overlay depends on where the sign
// stands.
TEST_F(LocationScenesGl, TheJungleRaysPulseAndTheCityOverlayFollowsItsSign) {
    engine::RefPtr<HorizontalJungleScene> jungle = make<HorizontalJungleScene>(LocationNS::HORIZONTAL_JUNGLE);
    ASSERT_TRUE(jungle);
    ASSERT_EQ(jungle->layers.sunrays.size(), 3u);
    stepTo(jungle.get(), 0.0f);
    // Half of 255 is 127.5, cut to a whole number.
    EXPECT_EQ(jungle->layers.sunrays[0].sprite->opacity(), 127);  // half way in
    // This ray is 53 steps into a fade of 100 from 255 down to 0. That is just past the middle of
    // the sine curve, so the value is about 115.
    EXPECT_EQ(jungle->layers.sunrays[1].sprite->opacity(),
              static_cast<int>(EaseUtil::sineInOut(53.0f, 255.0f, -255.0f, 100.0f)));  // fading out
    EXPECT_GT(jungle->layers.sunrays[2].sprite->opacity(), 240);  // nearly full

    engine::RefPtr<HorizontalCityScene> city = make<HorizontalCityScene>(LocationNS::HORIZONTAL_CITY);
    ASSERT_TRUE(city);
    ASSERT_NE(city->overlay.get(), nullptr);
    engine::Sprite* sign = city->layers.parallaxSprites.front().sprite.get();
    // The update moves the sign before it sets the overlay from it, so the sign starts 12 to the
    // right to be at 560 when it is read.
    sign->setPositionX(560.0f + 12.0f);  // the next step moves it 12 to the left
    city->update(1.0f / 60.0f);
    // At 560 the overlay has half of the 165 expected at 360: 82.5, cut to 82.
    EXPECT_EQ(city->overlay->opacity(), 82);
    sign->setPositionX(360.0f + 12.0f);
    city->update(1.0f / 60.0f);
    EXPECT_EQ(city->overlay->opacity(), 165);
}

// The expected opacity is worked out here from the clock, independently of the scene, and then
// multiplied by the location's factor.
TEST_F(LocationScenesGl, OverlaysFlickerWithinTheirBandsAndTheLairAndArcticRescaleIt) {
    struct Case {
        LocationNS::Location location;
        float factor;
    };
    const Case cases[] = {{LocationNS::HORIZONTAL_GRASS, 1.0f},
                          {LocationNS::HORIZONTAL_LAIR, 0.8f},
                          {LocationNS::HORIZONTAL_ARCTIC, 1.2f},
                          {LocationNS::FALLING_HOLE, 1.0f},
                          {LocationNS::ROCKING_BOAT, 1.25f}};
    for (const Case& c : cases) {
        engine::RefPtr<AbstractAnimatedScene> scene = make<AbstractAnimatedScene>(c.location);
        ASSERT_TRUE(scene && scene->overlay) << c.location;
        for (float clock : {0.0f, 97.0f, 431.0f, 1200.0f}) {
            stepTo(scene.get(), clock);
            // Each half sine plus a half lies between 0 and 1, and so do their products, which
            // keeps the base between 55 and 130. At clock 0 every factor is 0.5, giving 13.75 + 55
            // + 5 = 73.75.
            const float base = (std::sin(clock / 31) / 2 + 0.5f) * (std::sin(clock / 47) / 2 + 0.5f) * 55 + 55 +
                               (std::sin(clock / 7) / 2 + 0.5f) * (std::sin(clock / 13) / 2 + 0.5f) * 20;
            // The base is cut to a whole number before the factor is applied, and the product is
            // cut again. At clock 0 the arctic gets 73 × 1.2 = 87.6, so 87; scaling 73.75 directly
            // would give 88. The check allows one unit either way.
            const int expected = static_cast<int>(static_cast<float>(static_cast<unsigned>(base)) * c.factor);
            EXPECT_NEAR(scene->overlay->opacity(), expected, 1) << c.location << " at " << clock;
        }
    }
}

// The vertical counterpart of the sideways test: one item is checked for its speed on the first
// update, then all the strips are checked for gaps during a long run.
TEST_F(LocationScenesGl, ShaftWallsRiseAtTheirSpeedAndWrapBelowWithoutGaps) {
    for (LocationNS::Location location : {LocationNS::FALLING_HOLE, LocationNS::FALLING_SEWER}) {
        engine::RefPtr<FallingHoleScene> scene = make<FallingHoleScene>(location);
        ASSERT_TRUE(scene);
        ASSERT_EQ(scene->stripTiles.size(), 7u);
        EXPECT_EQ(scene->stripTiles.back().tiles.size(), 6u);
        EXPECT_EQ(scene->stripTiles[4].tiles.size(), 5u);
        ASSERT_EQ(scene->risingItems.size(), 6u);
        engine::Sprite* item = scene->risingItems[2].sprite;  // "fg_item_3"
        const float before = item->positionY();
        scene->update(1.0f / 60.0f);
        // Items rise, so y grows, by a fixed 32 per update at full time scale.
        EXPECT_NEAR(item->positionY(), before + 32.0f, 1e-3);
        for (int frame = 2; frame <= 600; ++frame) {
            scene->update(1.0f / 60.0f);
            if (frame % 200 != 0) continue;
            for (const FallingHoleScene::Strip& strip : scene->stripTiles) {
                std::vector<float> ys;
                for (const auto& tile : strip.tiles) ys.push_back(tile->positionY());
                // Wrapping changes which tile is lowest, so the heights are sorted before
                // neighbours are compared.
                std::sort(ys.begin(), ys.end());
                const float h = FallingHoleScene::getCalculatedHeight(strip.tiles.front().get());
                for (std::size_t i = 1; i < ys.size(); ++i) EXPECT_NEAR(ys[i] - ys[i - 1], h, 0.01f) << frame;
                // Positions are centres, so half a height is added to find the upper edge of the
                // highest tile. Walls that rise would uncover the top of the window first if a
                // tile were sent below too early.
                EXPECT_GE(ys.back() + h / 2.0f, scene->visibleTopRight.y - 0.01f) << "the strip reaches the top";
            }
        }
    }
}

// The clock is set directly for each sample, so the angle must follow from the clock alone and not
// from the angle before it.
TEST_F(LocationScenesGl, TheDeckRocksOnTheSwayCurveAndCarriesTheHeroes) {
    for (LocationNS::Location location : {LocationNS::ROCKING_BOAT, LocationNS::ROCKING_LAIR}) {
        engine::RefPtr<RockingBoatScene> scene = make<RockingBoatScene>(location);
        ASSERT_TRUE(scene);
        struct Sample {
            float clock;
            float angle;
        };
        // The deck tilts to 5 at clock 50, is level at 100 and reaches -5 at 150. Clock 350
        // repeats the value of 150, 200 steps later.
        for (const Sample& s : {Sample{150.0f, -5.0f}, Sample{100.0f, 0.0f}, Sample{50.0f, 5.0f}, Sample{350.0f, -5.0f}}) {
            stepTo(scene.get(), s.clock);
            EXPECT_NEAR(scene->floor->rotation(), s.angle, 1e-3) << s.clock;
            // The heroes' container must copy the deck's rotation and stand where floor2 stands,
            // or the heroes would slide against the deck as it tilts.
            EXPECT_FLOAT_EQ(scene->gladionContainer->rotation(), scene->floor->rotation());
            EXPECT_EQ(scene->gladionContainer->position(), scene->floor2->position());
        }
        // The marker's place is given relative to the floor, so that it can be used inside the
        // container that rocks with the deck.
        EXPECT_EQ(scene->getGladionPosition(1),
                  scene->getChildByName("gladion1")->position() - scene->floor->position());
        // "splash2" bursts when (c + 17) mod 200 is 50, that is at c = 33; "splash1" waits for 151.
        stepTo(scene.get(), 32.0f);
        ASSERT_EQ(scene->splashes.size(), 3u);
        // Bursts started by earlier steps would still be running, so they are stopped. The action
        // counts after the next step then show only what clock 33 itself starts: (33 + 17) mod 200
        // is 50.
        for (auto& splash : scene->splashes) splash.sprite->stopAllActions();
        stepTo(scene.get(), 33.0f);
        EXPECT_EQ(scene->splashes[1].sprite->runningActionCount(), 1u);
        EXPECT_EQ(scene->splashes[1].sprite->opacity(), 255);
        EXPECT_EQ(scene->splashes[0].sprite->runningActionCount(), 0u);
    }
}

// Each value is read right after the clock is set, at points picked from the curve: its ends, its
// middle and, for motion that repeats, a point on the way back.
TEST_F(LocationScenesGl, TrackSpeedLinesFlashSkiesDriftAndSkylinesSettle) {
    engine::RefPtr<VerticalDirtScene> dirt = make<VerticalDirtScene>(LocationNS::VERTICAL_DIRT);
    ASSERT_TRUE(dirt);
    ASSERT_EQ(dirt->track.speedLines.size(), 28u);
    stepTo(dirt.get(), 0.0f);
    engine::Sprite* line0 = dirt->track.speedLines[0];
    engine::Sprite* line1 = dirt->track.speedLines[1];
    EXPECT_EQ(line0->opacity(), 255);
    EXPECT_EQ(dirt->track.speedLines[5]->opacity(), 255);
    EXPECT_EQ(line1->opacity(), 252);
    // The scale is compared with the one recorded for that sprite in speedLineScaleX, because the
    // flash changes the sprite's current scale.
    EXPECT_NEAR(line1->scaleX(), dirt->track.speedLineScaleX[line1] * 0.9f, 1e-4);

    // A sky wider than the window swings between the window's edges.
    dirt->track.sky->setScaleX(1.25f);
    const float w = dirt->track.sky->contentSize().width * 1.25f;
    // These are the sky's centre positions with its right edge, then its left edge, flush with the
    // window. For a window from 0 to 720 and a sky 900 wide they are 270 and 450, so the sky
    // starts at 270, passes 360 at clock 500, reaches 450 at 1000 and is back at 360 at 1500.
    const float xr = dirt->visibleTopRight.x - w / 2.0f;
    const float xl = dirt->visibleBottomLeft.x + w / 2.0f;
    stepTo(dirt.get(), 0.0f);
    EXPECT_NEAR(dirt->track.sky->positionX(), xr, 1e-2);
    stepTo(dirt.get(), 500.0f);
    EXPECT_NEAR(dirt->track.sky->positionX(), (xr + xl) / 2.0f, 1e-2);
    stepTo(dirt.get(), 1000.0f);
    EXPECT_NEAR(dirt->track.sky->positionX(), xl, 1e-2);
    stepTo(dirt.get(), 1500.0f);
    EXPECT_NEAR(dirt->track.sky->positionX(), (xr + xl) / 2.0f, 1e-2);

    engine::RefPtr<VerticalDesertScene> desert = make<VerticalDesertScene>(LocationNS::VERTICAL_DESERT);
    ASSERT_TRUE(desert && desert->skyline);
    const float rest = desert->skylineY;
    EXPECT_NEAR(rest, desert->getChildByName("skyline") ? rest : 0.0f, 1e-3);
    stepTo(desert.get(), 0.0f);
    // The skyline starts 100 below its resting height. By clock 750 it has risen 70.71 of those
    // 100, so the rise is fast at first, and by 1600 it stands at rest.
    EXPECT_NEAR(desert->skyline->positionY(), rest - 100.0f, 1e-2);
    stepTo(desert.get(), 750.0f);
    EXPECT_NEAR(desert->skyline->positionY(), rest - 29.29f, 1e-2);
    stepTo(desert.get(), 1600.0f);
    EXPECT_NEAR(desert->skyline->positionY(), rest, 1e-3);
    stepTo(desert.get(), 0.0f);
    EXPECT_EQ(desert->overlay->opacity(), 97);

    engine::RefPtr<VerticalDownDesertScene> down = make<VerticalDownDesertScene>(LocationNS::VERTICAL_DOWN_DESERT);
    ASSERT_TRUE(down && down->skyline);
    // This skyline does not settle: it rises from 40 below skylineY to that height at clock 1000
    // and is 40 below again at 2000.
    for (auto sample : {std::pair<float, float>{0.0f, 40.0f}, {500.0f, 20.0f}, {1000.0f, 0.0f}, {2000.0f, 40.0f}}) {
        stepTo(down.get(), sample.first);
        EXPECT_NEAR(down->skyline->positionY(), down->skylineY - sample.second, 1e-2) << sample.first;
    }
}

// The clip shows two rocks at a time, objectA and objectB, taken from the track's set. The test
// follows objectA's parent from frame to frame: a change of parent is a crossing between the front
// layer and the other one.
TEST_F(LocationScenesGl, RocksTakeTurnsBetweenTheDepthLayersAndTheTracksNeverShareARock) {
    struct Case {
        LocationNS::Location location;
        std::size_t rocks;
        // True where a newly drawn rock appears in the front layer, false where it appears in the
        // other one.
        bool freshInFront;
    };
    for (const Case& c : {Case{LocationNS::VERTICAL_DIRT, 5, false}, Case{LocationNS::VERTICAL_DESERT, 7, false},
                          Case{LocationNS::VERTICAL_DOWN_DESERT, 7, true}, Case{LocationNS::VERTICAL_LAIR, 5, false}}) {
        engine::RefPtr<AbstractAnimatedScene> scene = make<AbstractAnimatedScene>(c.location);
        ASSERT_TRUE(scene);
        VerticalTrack* track = nullptr;
        if (auto* dirt = dynamic_cast<VerticalDirtScene*>(scene.get())) track = &dirt->track;
        if (auto* desert = dynamic_cast<VerticalDesertScene*>(scene.get())) track = &desert->track;
        if (auto* down = dynamic_cast<VerticalDownDesertScene*>(scene.get())) track = &down->track;
        ASSERT_NE(track, nullptr);
        ASSERT_EQ(track->rocks.size(), c.rocks);
        VerticalDirtAnimatedScene* clip = track->objects;
        ASSERT_NE(clip, nullptr);
        int frontChanges = 0;
        engine::Node* lastA = clip->objectA;
        // Before the first update no rock may have been drawn yet, so a null objectA counts as not
        // in front. Inside the loop it is required to exist.
        bool wasFront = clip->objectA && clip->objectA->parent() == track->frontLayer;
        for (int frame = 0; frame < 600; ++frame) {
            scene->update(1.0f / 60.0f);
            ASSERT_NE(clip->objectA, nullptr);
            ASSERT_NE(clip->objectB, nullptr);
            // The two must differ on every frame, since one sprite cannot stand in two places at
            // once.
            EXPECT_NE(clip->objectA, clip->objectB) << "frame " << frame;
            const bool front = clip->objectA->parent() == track->frontLayer;
            if (front != wasFront) {
                ++frontChanges;
                // Only a freshly drawn rock crosses in the direction that draws one.
                if (front == c.freshInFront) {
                    EXPECT_TRUE(clip->objectA->isVisible());
                }
            }
            wasFront = front;
            lastA = clip->objectA;
        }
        EXPECT_NE(lastA, nullptr);
        // 600 battle frames play 1200 (840 in the desert) clip frames: about ten loops of 120.
        EXPECT_GE(frontChanges, 10) << c.location;
    }
}

// Each picture is drawn twice from the same scene state, first with the culler off and then with
// it on. The frames are compared byte by byte, and the difference in pixels filled is the saving.
TEST_F(LocationScenesGl, SidewaysLocationsLeaveOutWhatTheirOpaquePartsHideAndLookTheSame) {
    struct Case {
        LocationNS::Location location;
        const char* name;
        double saved;  // screens a frame at least
    };
    const Case cases[] = {
        {LocationNS::HORIZONTAL_GRASS, "meadow", 0.8},
        {LocationNS::HORIZONTAL_JUNGLE, "jungle", 0.8},
        {LocationNS::HORIZONTAL_CITY, "city", 0.9},
        {LocationNS::HORIZONTAL_ARCTIC, "arctic", 0.75},
        {LocationNS::HORIZONTAL_LAIR, "lair", 0.7},
    };
    engine::FillMeter::setEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drawn as the battle draws it: clipped to the band between the HUD's bars.
        engine::ScissorNode* band = engine::ScissorNode::create();
        band->setWindowBox(0, 440, 720, 705);
        scene()->addChild(band);
        engine::RefPtr<AbstractAnimatedScene> background = make<AbstractAnimatedScene>(c.location);
        ASSERT_TRUE(background);
        band->addChild(background.get());
        frames(2);
        double whole = 0.0, culled = 0.0;
        std::size_t differing = 0;
        engine::Director& director = engine::Director::shared();
        // Kept because the delta is swapped for every pair of pictures and has to be put back
        // before the next case.
        const float delta = director.fixedDelta();
        for (int step = 0; step < 12; ++step) {
            // Seven steps between pairs give twelve different arrangements of the layers, so a
            // layer wrongly left out only at some scroll positions can still show up.
            steps(background.get(), 7);
            engine::CoverCuller::setEnabled(false);
            engine::FillMeter::reset();
            director.setFixedDelta(delta);
            frames();
            whole += engine::FillMeter::pixels();
            // Copied because the next frames() call replaces frame_.
            const std::vector<unsigned char> reference = frame_;
            // The same picture again: the snow and other clocked motion held still.
            engine::CoverCuller::setEnabled(true);
            engine::FillMeter::reset();
            director.setFixedDelta(1e-7f);
            frames();
            culled += engine::FillMeter::pixels();
            // Where layers cut into boxes stack, the rasteriser's rounding at their edges can add
            // up to two units; a layer left out where it shows differs by far more.
            for (std::size_t i = 0; i < reference.size(); ++i) {
                // The bytes are widened to int before the subtraction, so a darker pixel gives a
                // negative difference and does not wrap. Each colour channel is counted on its
                // own.
                differing += std::abs(reference[i] - frame_[i]) > 2 ? 1 : 0;
            }
        }
        director.setFixedDelta(delta);
        EXPECT_EQ(differing, 0u);
        EXPECT_LE(culled, whole);
        // The total over twelve pictures becomes screens a frame. For the meadow, 0.8 of 921,600
        // pixels means at least 737,280 fewer pixels filled in each picture on average.
        EXPECT_GE((whole - culled) / 12.0 / (720.0 * 1280.0), c.saved);
        band->removeFromParentAndCleanup(true);
        frames(1);
    }
    // The culler and the meter are switches shared by the whole program, so they are left on and
    // off respectively for the tests that follow.
    engine::CoverCuller::setEnabled(true);
    engine::FillMeter::setEnabled(false);
}

// A point of the window and the colour expected there. y counts down from the top: the sky is
// probed at 40 and the ground at 880.
struct Probe {
    int x, y;
    // The colour rule a viewer would name the place by.
    bool (*rule)(const gltest::Rgba&);
    const char* says;
};

bool bluish(const gltest::Rgba& c) { return c.b > c.r && c.b > 90; }
bool greenish(const gltest::Rgba& c) { return c.g > c.r && c.g > c.b; }
// Red has to lead blue by more than 40, which keeps out white and grey: (200, 170, 120) passes and
// (200, 200, 200) does not.
bool sandy(const gltest::Rgba& c) { return c.r > c.b + 40 && c.r > 150; }
// All three channels have lower bounds, so plain white passes as well as pale blue.
bool icy(const gltest::Rgba& c) { return c.r > 170 && c.g > 190 && c.b > 200; }
bool dark(const gltest::Rgba& c) { return c.r + c.g + c.b < 360; }
// Red may equal blue, so a neutral grey passes too; the limit on the sum keeps out anything
// brighter than an average of 200 a channel.
bool earthy(const gltest::Rgba& c) { return c.r >= c.b && c.r + c.g + c.b < 600; }

// The probes are single points with loose colour rules, so they tell one place from another
// without fixing the exact picture. The whole frame is also written out as a PNG for each
// location.
TEST_F(LocationScenesGl, EachPlaceLooksLikeItselfOnScreen) {
    struct Shot {
        LocationNS::Location location;
        const char* name;
        std::vector<Probe> probes;
    };
    const std::vector<Shot> shots = {
        {LocationNS::HORIZONTAL_GRASS, "grass", {{360, 40, bluish, "blue sky"}, {40, 880, greenish, "green ground"}}},
        {LocationNS::HORIZONTAL_JUNGLE, "jungle", {{60, 1000, greenish, "green undergrowth"}}},
        {LocationNS::HORIZONTAL_CITY, "city", {{40, 860, dark, "dark street"}}},
        {LocationNS::HORIZONTAL_ARCTIC, "arctic", {{40, 880, icy, "snow"}}},
        {LocationNS::HORIZONTAL_LAIR, "lair", {{360, 40, dark, "dark lair"}}},
        {LocationNS::FALLING_HOLE, "pit", {{20, 640, earthy, "rock walls"}}},
        {LocationNS::FALLING_SEWER, "sewer", {{20, 640, greenish, "slimy walls"}}},
        {LocationNS::ROCKING_BOAT, "boat", {{360, 200, bluish, "open sky"}, {360, 1240, bluish, "sea"}}},
        {LocationNS::VERTICAL_DIRT, "dirt", {{360, 200, sandy, "dusty sky"}, {360, 1100, earthy, "mud track"}}},
        {LocationNS::VERTICAL_DESERT, "desert", {{360, 1000, sandy, "sand"}}},
    };
    const std::string folder = std::string(SOLVANE_BINARY_DIR) + "/screenshots/";
    FileUtil::createDirectoryAtPath(folder);
    for (const Shot& shot : shots) {
        // The scene is taken straight from the manager and handed to the stage, which holds it
        // until it is removed at the end of the loop.
        engine::Node* background = VyrLocationManager::sharedManager()->createByType(shot.location);
        ASSERT_NE(background, nullptr) << shot.name;
        scene()->addChild(background);
        frames(3);
        std::vector<unsigned char> top = frame_;
        std::unique_ptr<engine::Image> image = engine::Image::createWithPixels(top.data(), 720, 1280, true);
        const std::vector<unsigned char> png = image->encodePNG();
        // The picture is written before the probes are checked, so a failed probe still leaves an
        // image to look at.
        std::ofstream(folder + "location_" + shot.name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        for (const Probe& probe : shot.probes) {
            const gltest::Rgba c = at(probe.x, probe.y);
            EXPECT_TRUE(probe.rule(c)) << shot.name << " at (" << probe.x << ", " << probe.y << ") should show "
                                       << probe.says << ", shows " << c;
        }
        // Taken off the stage, with one more frame run, so the next location is not drawn together
        // with this one.
        background->removeFromParentAndCleanup(true);
        frames(1);
    }
}

}  // namespace

#endif
