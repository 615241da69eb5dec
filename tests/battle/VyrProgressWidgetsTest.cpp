/*
 * Checks the two progress widgets of the battle page: the enemy's health with the boss timer, and
 * the progress through the stages. The first tests call static rules with plain numbers and need
 * no graphics. The fixture's tests build the widgets from the packaged layouts and step them by
 * hand with update() or updateImmediately(); the boss test gives them a fake battle through
 * PlanetEngine::INSTANCE. The last two draw the level widget over white and count dark pixels. The
 * widgets also register in static instances, which have to be released between tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/enemies/AbstractEnemy.h"
#include "battle/PlanetEngine.h"
#include "battle/VyrEnemyProgress.h"
#include "battle/VyrLevelProgress.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/ColorLayer.h"
#include "tests/battle/MenuTextSupport.h"
#include "tests/engine/render/GlTestSupport.h"
#include "foundation/BigNumber.h"
#include "foundation/FileUtil.h"
#include "foundation/LocalisationInfo.h"
#include "foundation/StringUtil.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrGameManager.h"
#include "tests/foundation/LanguageTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {


TEST(VyrEnemyProgressTest, TheForfeitIsOfferedOnlyToPlayersWithTwoPrestigesWhenTheFightGoesBadly) {
    struct Case {
        // Shares from 0 to 1: time left, health left, and the health lost over the last two
        // seconds.
        float time, health, drop;
        long prestiges;
        bool offered;
    };
    // The cases show two ways to an offer, both needing two prestiges. One is less than half the
    // time with more than 0.65 of the health left: 0.49 and 0.66 pass, 0.49 and 0.65 do not. The
    // other is a drop below 0.02, which counts at 0.60 of the time but not yet at 0.70.
    const Case cases[] = {
        {0.40f, 0.70f, 0.10f, 2, true},   // little time, most health left
        {0.40f, 0.70f, 0.10f, 1, false},  // the same fight before the second prestige
        {0.60f, 0.30f, 0.01f, 3, true},   // barely hurting it over the last two seconds
        {0.60f, 0.30f, 0.02f, 3, false},  // a drop of 0.02 is progress
        {0.70f, 0.90f, 0.00f, 5, false},  // still plenty of time
        {0.49f, 0.65f, 0.30f, 2, false},  // exactly 0.65 health is not more
        {0.49f, 0.66f, 0.30f, 2, true},
    };
    for (const Case& c : cases) {
        // The inputs are printed because a failure would otherwise show only true against false.
        EXPECT_EQ(VyrEnemyProgress::shouldOfferForfeit(c.time, c.health, c.drop, c.prestiges), c.offered)
            << c.time << " " << c.health << " " << c.drop << " " << c.prestiges;
    }
}

TEST(VyrEnemyProgressTest, TheTimeRatioOfATimerWithoutTimeIsZero) {
    // 1500 of 1800 frames is 0.8333. A total of zero or less gives 0 instead of a division by zero
    // or a negative ratio.
    EXPECT_NEAR(VyrEnemyProgress::timeRatio(1500, 1800), 0.8333f, 1e-4f);
    EXPECT_FLOAT_EQ(VyrEnemyProgress::timeRatio(100, 0), 0.0f);
    EXPECT_FLOAT_EQ(VyrEnemyProgress::timeRatio(100, -5), 0.0f);
}

TEST(VyrLevelProgressTest, StageTicksSpreadOverTheBarAndStopAtFifty) {
    const std::vector<float> eleven = VyrLevelProgress::tickPositions(11);
    // Eleven stages have ten borders between them. The values fit a bar 272 wide centred on 0:
    // each step is 272 / 11 = 24.73, so the first tick is at -136 + 24.73 = -111.27 and the last
    // mirrors it.
    const std::vector<float> expected{-111.27f, -86.55f, -61.82f, -37.09f, -12.36f,
                                      12.36f,   37.09f,  61.82f,  86.55f,  111.27f};
    ASSERT_EQ(eleven.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(eleven[i], expected[i], 0.01f) << i;
    // 80 stages are treated as 50, which gives 49 ticks. One stage has no border to mark, and zero
    // must not turn into a negative count.
    EXPECT_EQ(VyrLevelProgress::tickPositions(80).size(), 49u);
    EXPECT_TRUE(VyrLevelProgress::tickPositions(1).empty());
    EXPECT_TRUE(VyrLevelProgress::tickPositions(0).empty());
}

TEST(VyrLevelProgressTest, TheStageBeforeTheFinalVillainIsTheFinale) {
    // With the final villain at stage 16, stage 15 reads FINALE and stage 14 still shows its
    // number.
    EXPECT_EQ(VyrLevelProgress::areaText(15, 16), "FINALE");
    EXPECT_EQ(VyrLevelProgress::areaText(14, 16), "AREA 14");
}

// The widgets over their packaged layouts, without a battle (bitmap-font labels need a GL context).
class VyrProgressWidgetsGl : public PlayerStateFixture {
protected:
    void SetUp() override {
        PlayerStateFixture::SetUp();
        // The widgets find the battle through PlanetEngine's statics, so one left by an earlier
        // test would show up in them.
        PlanetEngine::resetStaticsForTesting();
        // Layouts and data from the built package, unzipped.
        FileUtil::setBundlePath(std::string(SOLVANE_PACKAGE_DIR) + "/");
        FileUtil::setPackagePath(SOLVANE_PACKAGE_ZIP);
        // Entries cached under the earlier paths must go once the paths change, or a layout could
        // still come from the old place.
        FileUtil::purgeCachedEntries();
        engine::Director& director = engine::Director::shared();
        director.reset();
        director.setGLView(gltest::view());
    }
    void TearDown() override {
        // Creating a widget also sets its static instance. Both are released before the director
        // lets go of the view, and the pool is drained before the player state goes.
        VyrEnemyProgress::releaseInstance();
        VyrLevelProgress::releaseInstance();
        engine::Director::shared().reset();
        engine::Director::shared().setGLView(nullptr);
        engine::AutoreleasePool::shared().drain();
        PlayerStateFixture::TearDown();
    }
};

TEST_F(VyrProgressWidgetsGl, TheEnemyWidgetStartsPlainGoesCompactAndHidesAfterThirtyEmptyFrames) {
    engine::RefPtr<VyrEnemyProgress> widget(VyrEnemyProgress::create());
    ASSERT_TRUE(widget);
    EXPECT_EQ(VyrEnemyProgress::INSTANCE, widget.get());
    // There is no battle here, so no enemy to read: a dash stands in for the health, and the boss
    // and forfeit parts stay hidden.
    EXPECT_EQ(menuTextOf(widget.get(), "enemy_health_txt"), "-");
    EXPECT_EQ(menuTextOf(widget.get(), "boss_bar_txt"), "0:59.23");
    EXPECT_EQ(menuTextOf(widget.get(), "forfeit_txt"), "FORFEIT");
    for (const char* name : {"boss_bar_bg", "boss_bar_timer", "forfeit_btn", "white_mc"}) {
        EXPECT_FALSE(widget->getChildByName(name)->isVisible()) << name;
    }
    // Compact mode shrinks and moves the whole widget and hides the name; switching it off must
    // restore the scale and the name.
    widget->setCompact(true);
    EXPECT_FLOAT_EQ(widget->scale(), 0.7f);
    EXPECT_FLOAT_EQ(widget->positionY(), -110.0f);
    EXPECT_FALSE(widget->getChildByName("enemy_name_txt")->isVisible());
    widget->setCompact(false);
    EXPECT_FLOAT_EQ(widget->scale(), 1.0f);
    EXPECT_TRUE(widget->getChildByName("enemy_name_txt")->isVisible());

    // No enemy: the shown ratio stays 0, and the widget hides itself on the 30th such frame.
    widget->setVisible(true);
    // Frames may already have been counted since creation, so the loop starts from that number.
    // From 0 it runs 29 updates, after which the widget must still show; the next one is the 30th
    // and hides it.
    const int before = widget->getFramesAtZeroHealth();
    for (int frame = before + 1; frame < VyrEnemyProgress::HIDE_AFTER_FRAMES; ++frame) widget->update(0);
    EXPECT_TRUE(widget->isVisible());
    widget->update(0);
    EXPECT_FALSE(widget->isVisible());

    // A second widget takes over the instance.
    engine::RefPtr<VyrEnemyProgress> next(VyrEnemyProgress::create());
    EXPECT_EQ(VyrEnemyProgress::INSTANCE, next.get());
}

// An enemy whose health and kind the test sets.
class FakeEnemy : public AbstractEnemy {
public:
    LocalisationInfo getName() const override { return {"enemyNames.9999", "Test Boss"}; }
    float getHealthRatio() const override { return ratio; }
    // Makes a new number on each call, so a caller that changes it does not change the enemy. 1500
    // is large enough to be shown shortened, as 1.50K.
    BigNumber* getRemainingHealth() const override {
        BigNumber* health = BigNumber::create();
        health->setValue(1500.0);
        return health;
    }
    bool isBoss() const override { return boss; }
    // Public so that a test can change health and kind in the middle of a fight.
    float ratio = 1.0f;
    bool boss = true;
};

// A battle page whose enemy and boss clock the test sets.
class BossBattle : public PlanetEngine {
public:
    // Writes the battle's own fields directly, so no fight has to be played. Both times are in
    // frames, the first what is left and the second the whole allowance.
    void setBoss(AbstractEnemy* enemy, int left, int allowed) {
        enemy_ = enemy;
        framesUntilBossWins_ = left;
        framesToBeatBoss_ = allowed;
    }
};

TEST_F(VyrProgressWidgetsGl, ABossShowsItsTimerAndTheBarFallsByHalvesAndJumpsUp) {
    // Declared before the widget, so battle and boss are destroyed after it at the end of the
    // test.
    engine::RefPtr<BossBattle> battle = engine::RefPtr<BossBattle>::adopt(new BossBattle);
    engine::RefPtr<FakeEnemy> boss = engine::RefPtr<FakeEnemy>::adopt(new FakeEnemy);
    battle->setBoss(boss.get(), 1500, 1800);
    // Set before the widget is created, so that its first look at the battle already finds the
    // boss.
    PlanetEngine::INSTANCE = battle.get();
    engine::RefPtr<VyrEnemyProgress> widget(VyrEnemyProgress::create());
    ASSERT_TRUE(widget);
    widget->updateImmediately();
    widget->updateImmediately();
    EXPECT_TRUE(widget->isBossMode());
    EXPECT_TRUE(widget->getChildByName("boss_bar_timer")->isVisible());
    // 1500 frames at 60 a second are 25 seconds. The timer bar shows the same clock as a share,
    // 1500 / 1800.
    EXPECT_EQ(menuTextOf(widget.get(), "boss_bar_txt"), "0:25.00");
    EXPECT_NEAR(widget->getChildByName("boss_bar_timer")->scaleX(), 1500.0f / 1800.0f, 1e-4f);
    EXPECT_EQ(menuTextOf(widget.get(), "enemy_health_txt"), "1.50K");
    EXPECT_FALSE(widget->isForfeitShown()) << "no forfeit before the second prestige";

    engine::Node* bar = widget->getChildByName("enemy_health_bar");
    EXPECT_FLOAT_EQ(bar->scaleX(), 1.0f);
    // Going down, the bar covers half of the remaining distance each frame: from 1 towards 0.5 it
    // reaches 0.75, then 0.625. Going up, it takes the new value in one frame.
    boss->ratio = 0.5f;
    widget->update(0);
    EXPECT_FLOAT_EQ(bar->scaleX(), 0.75f) << "half the way down a frame";
    widget->update(0);
    EXPECT_FLOAT_EQ(bar->scaleX(), 0.625f);
    boss->ratio = 0.9f;
    widget->update(0);
    EXPECT_FLOAT_EQ(bar->scaleX(), 0.9f) << "up at once";

    // The same enemy turns ordinary, which must end boss mode and hide the timer without a new
    // widget.
    boss->boss = false;
    widget->updateImmediately();
    EXPECT_FALSE(widget->isBossMode());
    EXPECT_FALSE(widget->getChildByName("boss_bar_timer")->isVisible());
    // The static is a plain pointer to a battle that dies with this test, so it is cleared first.
    PlanetEngine::INSTANCE = nullptr;
}

TEST_F(VyrProgressWidgetsGl, TheLevelWidgetShowsTheAreaCountAndBossIconAndEasesItsBar) {
    // Set before create(), because the widget's first texts and icons are checked without an
    // update in between.
    setStage(5);
    engine::RefPtr<VyrLevelProgress> widget(VyrLevelProgress::create());
    ASSERT_TRUE(widget);
    EXPECT_EQ(menuTextOf(widget.get(), "area_txt"), "AREA 5");
    EXPECT_TRUE(widget->getChildByName("boss_icon")->isVisible()) << "stage 5 is a boss stage";
    EXPECT_FALSE(widget->getChildByName("next_level_icon")->isVisible());
    EXPECT_FALSE(widget->getChildByName("murkhul_icon")->isVisible());
    EXPECT_EQ(widget->getTickCount(), 10) << "final villain stage 11 before any prestige";
    // The run is measured against the final villain's stage, so stage 5 of 11 is about 0.4545.
    const float progress = 5.0f / 11.0f;
    EXPECT_NEAR(widget->getRunProgress(), progress, 1e-5f);
    engine::Node* bar = widget->getChildByName("progress_mc");
    const float start = bar->scaleX();
    widget->update(0);
    // One update covers half of the distance from wherever the bar started, so the start is read
    // from the bar instead of being assumed.
    EXPECT_NEAR(bar->scaleX(), start + (progress - start) * 0.5f, 1e-5f) << "half the way a frame";

    setStage(6);
    // Skips the easing: the bar stands at 6 / 11, about 0.5455, after this single call.
    widget->updateImmediately();
    EXPECT_EQ(menuTextOf(widget.get(), "area_txt"), "AREA 6");
    EXPECT_FALSE(widget->getChildByName("boss_icon")->isVisible());
    EXPECT_TRUE(widget->getChildByName("next_level_icon")->isVisible());
    EXPECT_NEAR(bar->scaleX(), 6.0f / 11.0f, 1e-5f) << "at once";
}

TEST_F(VyrProgressWidgetsGl, TheEnemyCountReadsInThePlayersLanguage) {
    struct Case {
        const char* language;
        const char* format;
    };
    const Case cases[] = {{"en", "%d of %d"}, {"fr", "%d sur %d"}, {"ja", "%d / %d"}};
    setStage(6);
    // The numbers come from the game's own managers, so a change in balancing does not break the
    // test; only the wording around them is fixed here.
    const int enemies = VyrBalancingManager::getNumEnemiesByStage(6);
    const int position = VyrGameManager::sharedManager()->getPositionInStage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The language is switched before the widget is made, and each pass makes a new one, so no
        // text of the previous language is left in it.
        speakAsDevice(c.language);
        engine::RefPtr<VyrLevelProgress> widget(VyrLevelProgress::create());
        ASSERT_TRUE(widget);
        EXPECT_EQ(menuTextOf(widget.get(), "progress_txt"), fs(c.format, position, enemies));
        // Clears the static instance so the next language starts without the previous widget.
        VyrLevelProgress::releaseInstance();
    }
    // The language outlives the fixture, so it is reset here by the one test that changes it.
    ApplicationUtil::resetForTesting();
    GameConfig::resetFontOverrideForTesting();
    LanguageManager::destroyForTesting();
}

// Over plain white, the share of a text's box that is dark, with the level widget drawn alone.
double darkShareOverWhite(const char* text) {
    // Returns -1 when nothing could be measured, which fails the callers' "more than 0.5" instead
    // of passing as a result.
    engine::Director& director = gltest::startDirector(gltest::view());
    engine::Scene* scene = engine::Scene::create();
    // Added first and therefore drawn behind the widget. Any dark pixel in the text's box then
    // comes from the widget itself.
    scene->addChild(engine::ColorLayer::create(engine::Color4B(255, 255, 255, 255), 720, 1280));
    engine::RefPtr<VyrLevelProgress> widget(VyrLevelProgress::create());
    if (!widget) return -1.0;
    widget->setPosition(engine::Point(360, 900));
    scene->addChild(widget.get());
    director.runScene(scene);
    std::vector<unsigned char> frame;
    // The handler writes into a local by reference, so it must be removed before this function
    // returns. Each frame replaces the one before, and the third is the one measured.
    gltest::view()->setFrameEndHandler([&frame] { frame = gltest::view()->readPixels(0, 0, 720, 1280); });
    for (int i = 0; i < 3; ++i) director.stepFrame();
    gltest::view()->setFrameEndHandler(nullptr);
    engine::Node* name = widget->getChildByName(text);
    // A full frame is 720 x 1280 x 4 = 3,686,400 bytes; any other size would make the indexing
    // below wrong.
    if (frame.size() != 720u * 1280u * 4u || !name) return -1.0;
    const engine::Point low = name->nodeToWorld(engine::Point());
    const engine::Point high = name->nodeToWorld(engine::Point(name->contentSize().width, name->contentSize().height));
    int dark = 0, all = 0;
    for (int y = static_cast<int>(low.y); y < static_cast<int>(high.y); ++y) {
        for (int x = static_cast<int>(low.x); x < static_cast<int>(high.x); ++x) {
            // Rows are stored from the top while y counts from the bottom, so y 0 is row 1279.
            // Points are used as pixels here, and the text's box must lie within the 720 by 1280
            // frame because it is indexed directly.
            const unsigned char* p = &frame[static_cast<std::size_t>(((1279 - y) * 720 + x) * 4)];
            ++all;
            // A sum below 300 means an average below 100 a channel; plain white sums to 765.
            dark += p[0] + p[1] + p[2] < 300 ? 1 : 0;
        }
    }
    // A box of 1000 pixels or fewer is too small to judge, and refusing it also keeps an empty box
    // from dividing by zero.
    return all > 1000 ? static_cast<double>(dark) / all : -1.0;
}

// The area's name sits over the location's sky, where a white cloud may pass behind it: the
// widget gives it a dark ground of its own, so most of its box is dark even over plain white.
TEST_F(VyrProgressWidgetsGl, TheAreaNameReadsOverAWhiteCloud) {
    setStage(3);
    // Half is enough of a demand, since the light letters themselves take up part of the box;
    // without a ground behind them nearly all the rest would be white.
    EXPECT_GT(darkShareOverWhite("area_txt"), 0.5) << "of the pixels behind the area's name are dark";
}

// The stage count under the bar, small in a small window, is white on a dark ground of its own
// too: a dark ring alone left its letters a smudge on a pale sky.
TEST_F(VyrProgressWidgetsGl, TheStageCountReadsOnItsOwnDarkGround) {
    setStage(3);
    // The same measure on the other label. An outline around the letters would darken only a thin
    // rim, while a ground fills the box between them.
    EXPECT_GT(darkShareOverWhite("progress_txt"), 0.5) << "of the pixels behind the stage count are dark";
}

}  // namespace
