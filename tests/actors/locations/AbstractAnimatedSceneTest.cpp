// The location background base: the split of a layout into layers, the marker places and their
// fallbacks, the step rules, the clock, the positioning rule and the warm-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/locations/AbstractAnimatedScene.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessView.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "scenes/timeline/AnimatedMenuScene.h"
#include "tests/actors/ActorTestSupport.h"

namespace {

using actortest::Clips;

// A location that only loads its layout, as every real one does first.
class TestLocation : public AbstractAnimatedScene {
public:
    // The order matters: hideMarkers can only hide the markers once the layout that holds them has
    // been loaded.
    bool init() override {
        AbstractAnimatedScene::init();
        useZippedMenu("bg_test.zip");
        hideMarkers();
        return true;
    }
};

// An enemy that only answers what the background asks of the current enemy.
class StandInEnemy : public AbstractEnemy {
public:
    // Whether it is a boss is fixed for the life of the object, so a test that needs both sorts
    // keeps two of them and changes only the state.
    explicit StandInEnemy(bool boss) : boss_(boss) {}
    bool isBoss() const override { return boss_; }
    int getState() const override { return state; }
    int state = EnemyStateNS::IDLE;

private:
    bool boss_;
};

// Adds a window without a screen to the actor fixture, because a location's scale and place depend
// on the window size. The tests build their location from a list of layout objects and then look
// at its containers, clock and position.
class AbstractAnimatedSceneTest : public actortest::ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        // The window has to be in place before a location is built or resized, since the expected
        // scales and places are worked out from its size.
        view_ = engine::HeadlessView::create(720, 1280);
        engine::Director::shared().setGLView(view_.get());
    }
    void TearDown() override {
        // Takes the view away from the Director while view_ still owns it, so the Director isn't
        // left with a view that goes away along with the fixture.
        engine::Director::shared().setGLView(nullptr);
        ActorFixture::TearDown();
    }

    // Registers the objects as the one layout TestLocation loads, then makes the location. Any
    // other clip the location should find, such as a death clip, has to be added before this call.
    engine::RefPtr<TestLocation> build(const std::vector<std::string>& objects) {
        clips.add("bg_test.zip", Clips::clip(1, objects));
        engine::RefPtr<TestLocation> scene = engine::RefPtr<TestLocation>::adopt(new TestLocation());
        AbstractAnimatedScene::prepareLocation(scene.get(), LocationNS::HORIZONTAL_GRASS);
        return scene;
    }
    // Returns the names in child order, which is also drawing order, so comparing whole lists
    // checks the order as well as the members.
    static std::vector<std::string> namesIn(engine::Node* container) {
        std::vector<std::string> names;
        for (const auto& child : container->children()) names.push_back(child->name());
        return names;
    }
    static std::vector<std::string> standardLayout() {
        // The order of the list decides the layer: what stands before "enemy" goes to the back,
        // what stands from there up to "gladion1" to the middle, and the rest to the front. The
        // marker coordinates are repeated as expected values in the tests, so change them
        // together.
        return {Clips::sprite("far", 1),          Clips::sprite("enemy", 1, 500, 600),
                Clips::sprite("near", 1),         Clips::sprite("gladion1", 1, 250, 470),
                Clips::sprite("gladion2", 1, 160, 500), Clips::sprite("gladion3", 1, 340, 445),
                Clips::sprite("gladion4", 1, 80, 450),  Clips::sprite("gladion5", 1, 200, 425),
                Clips::sprite("front", 1),        Clips::sprite("overground_ability_target", 1, 470, 640)};
    }

    engine::RefPtr<engine::HeadlessView> view_;
};

TEST_F(AbstractAnimatedSceneTest, TheLayoutSplitsAtTheEnemyAndFirstHeroMarkersInDrawingOrder) {
    engine::RefPtr<TestLocation> scene = build(standardLayout());
    // The padding object of the fixture clip comes first, so it is drawn furthest back.
    EXPECT_EQ(namesIn(scene->backContainer), (std::vector<std::string>{"frame_pad", "far"}));
    EXPECT_EQ(namesIn(scene->midContainer), (std::vector<std::string>{"enemy", "near"}));
    // Five hero markers, "front" and the ability target make seven; the check leaves room for
    // more.
    ASSERT_GE(scene->frontContainer->childCount(), 7u);
    EXPECT_EQ(scene->frontContainer->children()[0]->name(), "gladion1");
    EXPECT_EQ(scene->getFirstLayer()->childCount(), 0u);
    EXPECT_EQ(scene->getFirstLayer()->name(), "_firstLayer");

    // Back, enemy, boss death, death, mid, heroes, front: the scene's own drawing order.
    std::vector<engine::Node*> order;
    for (const auto& child : scene->children()) {
        // rfind with position 0 matches only at the very start, so this picks the children whose
        // name begins with an underscore. The first layer has such a name too and is skipped by
        // its pointer.
        if (child->name().rfind('_', 0) == 0 && child.get() != scene->getFirstLayer()) order.push_back(child.get());
    }
    EXPECT_EQ(order, (std::vector<engine::Node*>{scene->backContainer, scene->enemyContainer, scene->bossDeathContainer,
                                                 scene->deathContainer, scene->midContainer, scene->gladionContainer,
                                                 scene->frontContainer}));
    // The three containers share the enemy marker's place, so a death clip plays exactly where the
    // enemy stood.
    EXPECT_EQ(scene->enemyContainer->position(), engine::Point(500, 600));
    EXPECT_EQ(scene->deathContainer->position(), engine::Point(500, 600));
    EXPECT_EQ(scene->bossDeathContainer->position(), engine::Point(500, 600));
    EXPECT_EQ(scene->gladionContainer->position(), engine::Point(250, 470));
    EXPECT_FALSE(scene->getChildByName("enemy")->isVisible());
    EXPECT_FALSE(scene->getChildByName("gladion3")->isVisible());
    // This marker is part of the layout and is found by its name. The two containers below have no
    // marker in it and stay null.
    EXPECT_EQ(scene->getOvergroundAbilityContainer(), scene->getChildByName("overground_ability_target"));
    EXPECT_EQ(scene->getSolvaneContainer(), nullptr);
    EXPECT_EQ(scene->getBackAbilityContainer(), nullptr);
}

TEST_F(AbstractAnimatedSceneTest, TheDeathClipsCentreTheirStageOnTheEnemysPlaceAndWaitParked) {
    // The enemy's burst drawn on a small stage, the boss's on the location's own.
    clips.add("enemy_death.zip", layouttest::layout({Clips::sprite("enemy", 36, 150, 150)}, "14,reward", "{300,300}"));
    // No stage size is given here, unlike the clip above with its 300 by 300 stage, so both a
    // small stage and a default one are covered.
    clips.add("boss_death.zip", layouttest::layout({Clips::sprite("enemy", 90, 360, 570)}, "40,reward"));
    engine::RefPtr<TestLocation> scene = build(standardLayout());
    ASSERT_NE(scene->getEnemyDeathAnimation(), nullptr);
    ASSERT_NE(scene->getBossDeathAnimation(), nullptr);
    for (engine::Sprite* holder : {scene->getEnemyDeathContainer(), scene->getBossDeathContainer()}) {
        // The holder's place in its death container's space.
        engine::Point world = holder->position();
        // Each pass carries the point one level up, from a node's own space to its parent's, and
        // stops below the death container. The result is therefore in that container's space,
        // where the enemy's place is (0, 0).
        for (engine::Node* node = holder->parent();
             node && node != scene->deathContainer && node != scene->bossDeathContainer; node = node->parent()) {
            world = node->nodeToParent(world);
        }
        EXPECT_NEAR(world.x, 0.0f, 1e-3);
        EXPECT_NEAR(world.y, 0.0f, 1e-3) << "the holder sits on the death container's origin, the enemy's place";
    }
    // Both waiting frames lie beyond the "reward" labels at 14 and 40.
    EXPECT_EQ(scene->getEnemyDeathAnimation()->currentFrame(), 35);
    EXPECT_EQ(scene->getBossDeathAnimation()->currentFrame(), 90);
    EXPECT_FALSE(scene->getEnemyDeathAnimation()->isPlaying());
    EXPECT_EQ(scene->getEnemyDeathAnimation()->parent(), scene->deathContainer);
    EXPECT_EQ(scene->getBossDeathAnimation()->parent(), scene->bossDeathContainer);
}

TEST_F(AbstractAnimatedSceneTest, AFirstHeroMarkerBeforeTheEnemyMarkerSendsWhatFollowsTheEnemyToTheMiddle) {
    // The two markers come in the opposite order to the standard layout. Each one switches the
    // layer for itself and for what follows, so "between" still goes to the front and "after" to
    // the middle.
    engine::RefPtr<TestLocation> scene = build({Clips::sprite("far", 1), Clips::sprite("gladion1", 1, 250, 470),
                                                Clips::sprite("between", 1), Clips::sprite("enemy", 1, 500, 600),
                                                Clips::sprite("after", 1)});
    EXPECT_EQ(namesIn(scene->frontContainer), (std::vector<std::string>{"gladion1", "between"}));
    EXPECT_EQ(namesIn(scene->midContainer), (std::vector<std::string>{"enemy", "after"}));
}

TEST_F(AbstractAnimatedSceneTest, HeroPlacesAreRelativeToTheFirstHero) {
    engine::RefPtr<TestLocation> scene = build(standardLayout());
    EXPECT_EQ(scene->getGladionPosition(1), engine::Point());
    // Marker 3 minus marker 1: 340 - 250 = 90 and 445 - 470 = -25.
    EXPECT_EQ(scene->getGladionPosition(3), engine::Point(90, -25));
    EXPECT_EQ(scene->getGladionPosition(5), engine::Point(-50, -45));
    // Numbers outside 1 to 5 give the zero point, which is also the first hero's own place, so a
    // caller can't tell the two apart by the result.
    EXPECT_EQ(scene->getGladionPosition(6), engine::Point());
    EXPECT_EQ(scene->getGladionPosition(0), engine::Point());
}

TEST_F(AbstractAnimatedSceneTest, ALayoutWithoutMarkersStandsItsEnemyAndHeroesOnTheStageNotAtTheOrigin) {
    engine::RefPtr<TestLocation> scene = build({Clips::sprite("far", 1), Clips::sprite("near", 1)});
    EXPECT_EQ(scene->enemyContainer->position(), AbstractAnimatedScene::FALLBACK_ENEMY_POSITION);
    EXPECT_EQ(scene->deathContainer->position(), AbstractAnimatedScene::FALLBACK_ENEMY_POSITION);
    EXPECT_EQ(scene->gladionContainer->position(), AbstractAnimatedScene::FALLBACK_GLADION_POSITION);
    // Y grows upwards, so the fallback places keep the enemy above the heroes.
    EXPECT_GT(AbstractAnimatedScene::FALLBACK_ENEMY_POSITION.y, AbstractAnimatedScene::FALLBACK_GLADION_POSITION.y);
    // With no marker at all everything is drawn behind the enemy, and the heroes stand together.
    EXPECT_EQ(namesIn(scene->backContainer), (std::vector<std::string>{"frame_pad", "far", "near"}));
    // A hero without a marker gets no offset and so stands on the first hero's place.
    EXPECT_EQ(scene->getGladionPosition(2), engine::Point());
}

TEST_F(AbstractAnimatedSceneTest, TheStepFollowsTheTimeScaleAndAnIdleBossHurriesTheBackground) {
    engine::RefPtr<TestLocation> scene = build(standardLayout());
    struct Case {
        float timescale;
        bool boss;
        int state;
        float step;
    };
    engine::RefPtr<StandInEnemy> normal = engine::RefPtr<StandInEnemy>::adopt(new StandInEnemy(false));
    engine::RefPtr<StandInEnemy> boss = engine::RefPtr<StandInEnemy>::adopt(new StandInEnemy(true));
    // The boss factor of 1.5 applies only while the boss is idle: spawning and dying keep the
    // plain step. The last row shows that it is not applied at a time scale of 0.5 either, where
    // the step stays 0.5 and doesn't become 0.75.
    const Case cases[] = {{1.0f, false, EnemyStateNS::IDLE, 1.0f},    {2.0f, false, EnemyStateNS::IDLE, 2.0f},
                          {1.0f, true, EnemyStateNS::IDLE, 1.5f},     {1.0f, true, EnemyStateNS::SPAWNING, 1.0f},
                          {1.0f, true, EnemyStateNS::DYING, 1.0f},    {0.5f, true, EnemyStateNS::IDLE, 0.5f}};
    for (const Case& c : cases) {
        PlanetEngine::TIMESCALE = c.timescale;
        StandInEnemy* enemy = c.boss ? boss.get() : normal.get();
        enemy->state = c.state;
        battle->holdEnemy(enemy);
        EXPECT_FLOAT_EQ(scene->computeStep(), c.step) << c.timescale << " boss " << c.boss << " state " << c.state;
    }
    PlanetEngine::TIMESCALE = 1.0f;
    scene->stop();
    // A stopped location still has a tiny step and not 0, so code that divides by the step or
    // compares it with 0 sees a positive number.
    EXPECT_FLOAT_EQ(scene->computeStep(), 0.0001f);
}

TEST_F(AbstractAnimatedSceneTest, TheCycleWrapsAt1800WhileTheClockKeepsGrowing) {
    engine::RefPtr<TestLocation> scene = build(standardLayout());
    // Without a current enemy no boss can hurry the step, so it equals the time scale.
    battle->holdEnemy(nullptr);
    scene->sceneClock = 1799.5f;
    scene->sceneCycle = 1799.5f;
    PlanetEngine::TIMESCALE = 1.5f;
    scene->update(1.0f / 60.0f);
    // 1799.5 + 1.5 = 1801, and taking off 1800 leaves 1. The part beyond the limit is kept and not
    // dropped to 0, so the cycle runs on without a jump.
    EXPECT_FLOAT_EQ(scene->sceneCycle, 1.0f);
    EXPECT_FLOAT_EQ(scene->sceneClock, 1801.0f);
    EXPECT_FLOAT_EQ(scene->lastStep, 1.5f);
    // The layout's own timeline is not advanced by the step.
    EXPECT_EQ(scene->currentFrame(), 1);
}

TEST_F(AbstractAnimatedSceneTest, TheStageIsScaledAndPlacedByTheWindowShape) {
    engine::RefPtr<TestLocation> scene = build(standardLayout());
    struct Case {
        float w, h;
        bool fitWidth;
        float scale;
        float x, y;
    };
    // The x values centre a stage 720 wide and are rounded to whole points: (768 - 720 * 0.8982) /
    // 2 = 60.6 becomes 61, and (720 - 720 * 1.2018) / 2 = -72.6 becomes -73. The first two rows
    // differ only in fitWidth, which holds the scale at 1 in a tall window.
    const Case cases[] = {{720, 1600, false, 1.2018f, -73, 222},
                          {720, 1600, true, 1.0f, 0, 319},
                          {768, 1024, false, 0.8982f, 61, 0},
                          {720, 1140, false, 1.0f, 0, 0}};
    for (const Case& c : cases) {
        view_->setFrameSize(c.w, c.h);
        // Has to be set before onResize, which works out the scale from it.
        scene->fitWidth = c.fitWidth;
        scene->onResize();
        EXPECT_NEAR(scene->scale(), c.scale, 1e-3) << c.w << "x" << c.h;
        EXPECT_EQ(scene->position(), engine::Point(c.x, c.y)) << c.w << "x" << c.h;
        // The window's corners in the scene's own points.
        EXPECT_NEAR(scene->visibleBottomLeft.x, -c.x / scene->scale(), 1e-2);
        // Undoes the placing: take off the scene's position, then divide by its scale. In the
        // second row this gives (1600 - 319) / 1 = 1281.
        EXPECT_NEAR(scene->visibleTopRight.y, (c.h - c.y) / scene->scale(), 1e-2);
    }
}

TEST_F(AbstractAnimatedSceneTest, EnteringARunningSceneWarmsTheBackgroundUp240StepsAndRestoresTheTimeScale) {
    engine::RefPtr<TestLocation> scene = build(standardLayout());
    battle->holdEnemy(nullptr);
    // Neither 1 nor the warm-up's own 2, so the last check can tell a restored value from a
    // default or a leftover one.
    PlanetEngine::TIMESCALE = 0.5f;
    engine::RefPtr<engine::Scene> holder(engine::Scene::create());
    engine::Director::shared().runScene(holder.get());
    engine::Director::shared().stepFrame();
    // The holder is already running, so the location enters during this call and the whole warm-up
    // is over when it returns.
    holder->addChild(scene.get());
    // The clock counts time and not calls: at a step of 2, a clock of 240 is reached after 120
    // updates.
    EXPECT_FLOAT_EQ(scene->sceneClock, 240.0f);
    EXPECT_FLOAT_EQ(scene->lastStep, 2.0f);
    EXPECT_FLOAT_EQ(PlanetEngine::TIMESCALE, 0.5f);
    EXPECT_EQ(scene->visibleTopRight, engine::Point(720.0f / scene->scale() - scene->positionX() / scene->scale(),
                                                    (1280.0f - scene->positionY()) / scene->scale()));
    // Makes the Director let go of the running scene, so the next test doesn't start with this one
    // still on stage.
    engine::Director::shared().reset();
}

}  // namespace
