/*
 * Builds hero runners on stub clips with known labels and steps them by hand to check their
 * movement about a home point, the aim of the attack beam and the damage they deal. SetUp
 * registers the clips, and make then constructs a runner and prepares it for the one hero those
 * clips are named after. Time is counted in updates, so the expected frames follow from the label
 * positions in SetUp. PlanetEngine::TIMESCALE is shared by everything that runs, so a test that
 * changes it puts it back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "actors/heroes/CharacterFalling.h"
#include "actors/heroes/CharacterHorizontalEcobike.h"
#include "actors/heroes/CharacterHorizontalRunning.h"
#include "actors/heroes/CharacterStanding.h"
#include "actors/heroes/CharacterVerticalDownEcobike.h"
#include "actors/heroes/CharacterVerticalDownRunning.h"
#include "actors/heroes/CharacterVerticalEcobike.h"
#include "actors/heroes/CharacterVerticalRunning.h"
#include "scenes/timeline/AnimatedMenuScene.h"
#include "tests/actors/ActorTestSupport.h"

namespace {

using actortest::Clips;

class AbstractCharacterTest : public actortest::ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        // Idling covers frames 1 to 20 and the attack 21 to 30, with the release at 26. The beam
        // and attack tests count their updates against these numbers, so moving a label means
        // changing them as well.
        const std::string hero = Clips::clip(
            40, {Clips::sprite("attack_marker", 40, 10, 60), Clips::sprite("centre_marker", 40),
                 Clips::sprite("floor_marker", 40), Clips::sprite("gladion", 40)},
            "1,idle_start,20,idle_end,21,attack_start,26,attack_release,30,attack_end");
        // All the runner kinds share one clip, so any difference in movement comes from the runner
        // classes and not from the artwork.
        for (const char* kind : {"HorizontalRunning", "VerticalRunning", "Falling", "Standing", "HorizontalEcobike",
                                 "UpEcobike", "DownRunning", "DownEcobike"}) {
            clips.add(std::string("character_") + kind + "_Tavo.zip", hero);
        }
        // Each attack runs from its own label to the end label 8 frames later, for example 10 to
        // 18 for the first standard one. Frame 1 is the resting frame "off".
        clips.add("character_Attack_Tavo.zip",
                  Clips::clip(60, {Clips::sprite("doAttackImpact", 60)},
                              "1,off,10,standard_attack_1,20,standard_attack_2,30,passive_attack_1,40,passive_attack_2,"
                              "18,end1,28,end2,38,end3,48,end4"));
        clips.add("character_AttackImpact_Tavo.zip",
                  Clips::clip(20, {Clips::sprite("boom", 20)}, "1,standard_attack_1,10,passive_attack_1,9,end1,19,end2"));
        setHeroLevel(1, 1);
    }
    template <class Runner>
    engine::RefPtr<AbstractCharacter> make(const engine::Point& home) {
        engine::RefPtr<AbstractCharacter> runner =
            engine::RefPtr<AbstractCharacter>::adopt(static_cast<AbstractCharacter*>(new Runner()));
        // ASSERT macros return without a value and can't be used in a function that returns one,
        // so a failed prepare is only recorded and the runner is still handed back.
        EXPECT_TRUE(AbstractCharacter::runnerKind<Runner>().prepare(runner.get(), GladionNS::TAVO, home));
        return runner;
    }
    // One call to update stands for one frame at 60 per second, so n is a number of frames and not
    // a time.
    static void run(AbstractCharacter* runner, int n) {
        for (int i = 0; i < n; ++i) runner->update(1.0f / 60.0f);
    }
    static float distance(const engine::Point& a, const engine::Point& b) {
        return std::hypot(a.x - b.x, a.y - b.y);
    }
};

TEST_F(AbstractCharacterTest, EachKindMovesItsHeroInItsOwnWayAboutTheHome) {
    const engine::Point home(100.0f, 200.0f);
    struct Case {
        engine::RefPtr<AbstractCharacter> runner;
        CharacterNS::Character kind;
        float reach;       // furthest the hero clip may go from home
        float stepLimit;   // largest move in one update (0: any)
    };
    // CharacterFalling is left out because its scene is a holder around the hero clip, while the
    // loop below demands that the two are the same node.
    std::vector<Case> cases;
    cases.push_back({make<CharacterHorizontalRunning>(home), CharacterNS::HORIZONTAL_RUNNING, 46.0f, 0.0f});
    cases.push_back({make<CharacterVerticalRunning>(home), CharacterNS::VERTICAL_RUNNING, 46.0f, 0.0f});
    cases.push_back({make<CharacterVerticalDownRunning>(home), CharacterNS::VERTICAL_DOWN_RUNNING, 46.0f, 0.0f});
    cases.push_back({make<CharacterVerticalDownEcobike>(home), CharacterNS::VERTICAL_DOWN_ECOBIKE, 46.0f, 0.0f});
    // Bikes may move at most 1 point per update; the extra 0.0001 only absorbs float rounding.
    cases.push_back({make<CharacterHorizontalEcobike>(home), CharacterNS::HORIZONTAL_ECOBIKE, 35.0f, 1.0001f});
    cases.push_back({make<CharacterVerticalEcobike>(home), CharacterNS::VERTICAL_ECOBIKE, 43.0f, 1.0001f});
    cases.push_back({make<CharacterStanding>(home), CharacterNS::STANDING, 0.0f, 0.0f});
    for (Case& c : cases) {
        SCOPED_TRACE(c.kind);
        AbstractCharacter* runner = c.runner.get();
        EXPECT_EQ(runner->getCharacterType(), c.kind);
        ASSERT_EQ(runner->getScene(), runner->getCharacter());
        bool moved = false;
        // Ten seconds of updates. A bike keeps a target for at most 180 of them, so several
        // targets are tried within the run.
        for (int i = 0; i < 600; ++i) {
            const engine::Point before = runner->getCharacter()->position();
            runner->update(1.0f / 60.0f);
            const engine::Point after = runner->getCharacter()->position();
            if (c.stepLimit > 0.0f) {
                ASSERT_LE(distance(before, after), c.stepLimit) << "update " << i;
            }
            ASSERT_LE(distance(after, home), c.reach + 0.001f) << "update " << i;
            // One update more than half a point from home is enough to count as moving, and the
            // flag then stays set.
            moved = moved || distance(after, home) > 0.5f;
        }
        // Works both ways: a kind with a reach has to leave home at some time, and the standing
        // hero, with a reach of 0, must not.
        EXPECT_EQ(moved, c.reach > 0.0f);
        EXPECT_FLOAT_EQ(runner->getUpdateCount(), 600.0f);
    }
}

TEST_F(AbstractCharacterTest, ABikeTakesItsFirstTargetOnItsFirstUpdateAndStartsGently) {
    engine::RefPtr<AbstractCharacter> bike = make<CharacterVerticalEcobike>(engine::Point(0, 0));
    EXPECT_EQ(bike->getDriveCountdown(), 0);
    run(bike.get(), 1);
    EXPECT_GE(bike->getDriveCountdown(), 60);
    EXPECT_LE(bike->getDriveCountdown(), 180);
    EXPECT_NEAR(bike->getDriveSpeedCap(), 0.00625f, 1e-6);
    // The cap grows to 1 over 160 updates and starts again from 0 at each new target.
    for (int i = 0; i < 400; ++i) {
        const float before = bike->getDriveSpeedCap();
        const int countdown = bike->getDriveCountdown();
        run(bike.get(), 1);
        // A countdown of 1 runs out during this update and a new target is taken at once, so the
        // cap already shows one step of 1/160 = 0.00625 from 0.
        if (countdown < 2) {
            ASSERT_NEAR(bike->getDriveSpeedCap(), 0.00625f, 1e-6) << "update " << i;
        } else {
            // A target that lasts fewer than 160 updates is replaced before the cap gets to 1; on
            // a longer one the cap stays at 1 until the next target.
            ASSERT_NEAR(bike->getDriveSpeedCap(), std::min(1.0f, before + 0.00625f), 1e-5) << "update " << i;
        }
    }
}

TEST_F(AbstractCharacterTest, TheFallingHeroSwingsAtFullSpeedWhileItsDriftSlowsWithTheBattle) {
    engine::RefPtr<AbstractCharacter> runner = make<CharacterFalling>(engine::Point(0, 0));
    auto* falling = static_cast<CharacterFalling*>(runner.get());
    ASSERT_NE(falling->getScene(), falling->getCharacter());
    EXPECT_EQ(falling->getCharacter()->parent(), falling->getScene());
    EXPECT_EQ(falling->getScene()->position().x, 360.0f) << "the holder sits at the clip's centre";
    PlanetEngine::TIMESCALE = 0.5f;
    const int phase = falling->getRotationPhase();
    run(falling, 100);
    // The swing counts whole updates, so 100 of them add 100 whatever the time scale is. The
    // update count grows by the time scale and reaches only 100 * 0.5 = 50.
    EXPECT_EQ(falling->getRotationPhase(), phase + 100);
    EXPECT_FLOAT_EQ(falling->getUpdateCount(), 50.0f);
    EXPECT_LE(std::fabs(falling->getScene()->rotation()), 15.0f);
    // The checks since the change are all EXPECT, which carry on after a failure, so this reset is
    // reached even when one of them fails.
    PlanetEngine::TIMESCALE = 1.0f;
}

TEST_F(AbstractCharacterTest, TheBeamPointsAlongTheVectorAndStretchesWithIt) {
    const struct {
        engine::Point vector;
        float rotation;
        float scale;
    } cases[] = {{{0, 230}, 0.0f, 1.0f}, {{460, 0}, 90.0f, 2.0f}, {{0, -115}, 180.0f, 0.5f}, {{-100, -100}, 225.0f, 0.6149f}};
    // Rotation runs clockwise from straight up, so a vector to the right gives 90 degrees. Scale
    // is the length divided by 230: (-100, -100) is 141.42 long, which gives 0.6149.
    for (const auto& c : cases) {
        EXPECT_NEAR(AbstractCharacter::beamRotationFor(c.vector), c.rotation, 1e-3);
        EXPECT_NEAR(AbstractCharacter::beamScaleFor(c.vector), c.scale, 1e-3);
    }
    EXPECT_EQ(AbstractCharacter::beamOffsetForGladion(GladionNS::NESSA).y, -40.0f);
    EXPECT_EQ(AbstractCharacter::beamOffsetForGladion(GladionNS::NONE).y, -20.0f);
}

TEST_F(AbstractCharacterTest, TheBeamFollowsAMovingTargetUntilTheAttackEnds) {
    engine::RefPtr<AbstractCharacter> runner = make<CharacterStanding>(engine::Point(0, 0));
    AbstractEnemy* enemy = idleEnemy();
    ASSERT_NE(enemy, nullptr);
    // Hero and enemy share one parent, so their positions are in the same space when the beam is
    // aimed from one to the other.
    engine::RefPtr<engine::Node> field(engine::Node::create());
    field->addChild(runner->getScene());
    field->addChild(enemy);
    runner->doAttack();
    AnimatedMenuScene* beam = runner->getAttackClip();
    ASSERT_NE(beam, nullptr);
    EXPECT_FLOAT_EQ(beam->scaleX(), 0.5f);
    const float firstRotation = beam->rotation();
    const float firstScale = beam->scaleY();
    // Moving the hero changes the vector to the enemy just as a moving enemy would.
    runner->getCharacter()->setPosition(-300.0f, -200.0f);
    // Two updates take the hero clip from 21 to 23, still before the release at 26, so the beam
    // must be aimed again.
    run(runner.get(), 2);
    EXPECT_NE(beam->rotation(), firstRotation) << "re-aimed while the hero attacks";
    EXPECT_NE(beam->scaleY(), firstScale);
    run(runner.get(), 4);
    ASSERT_EQ(runner->getCharacter()->currentFrame(), 27);
    const float released = beam->rotation();
    // The hero jumps to the opposite side, so a beam that was still being aimed would turn
    // visibly. The rotation can be compared exactly because it must not be computed again.
    runner->getCharacter()->setPosition(300.0f, 200.0f);
    run(runner.get(), 1);
    EXPECT_EQ(beam->rotation(), released) << "after \"attack_release\" the beam stays where it was aimed";
}

TEST_F(AbstractCharacterTest, AHitDealsTheCollectedDamageOrOneAndKeepsAnEmptyCollector) {
    engine::RefPtr<AbstractCharacter> runner = make<CharacterStanding>(engine::Point(0, 0));
    EXPECT_FALSE(runner->getCollectedDamage()->isGreaterThanZero());
    runner->doDamageForGladion();
    EXPECT_FALSE(runner->getCollectedDamage()->isGreaterThanZero()) << "no enemy: nothing changes";
    AbstractEnemy* enemy = idleEnemy();
    ASSERT_NE(enemy, nullptr);
    const double full = enemy->getMaxHealth()->getApproximateValue();
    runner->doDamageForGladion();
    EXPECT_NEAR(enemy->getRemainingHealth()->getApproximateValue(), full - 1.0, full * 1e-6) << "an empty collector hits 1";
    // Sixty calls make up one second, so the collector ends at one second's worth of damage.
    for (int i = 0; i < 60; ++i) runner->accumulate();
    const double dps = balance()->getActiveDPSForGladion(GladionNS::TAVO)->getApproximateValue();
    EXPECT_NEAR(runner->getCollectedDamage()->getApproximateValue(), dps, dps * 1e-3 + 1e-9);
    const double withSecond = runner->getAccumulatedDamage(false)->getApproximateValue();
    EXPECT_NEAR(withSecond, 2 * dps, dps * 1e-3 + 1e-9);
    EXPECT_NEAR(runner->getCollectedDamage()->getApproximateValue(), dps, dps * 1e-3 + 1e-9) << "not consumed";
    // The amount handed out is one second more than was collected, and true takes all of it from
    // the collector. With a dps of 10 the collector holds 10, gives 20 and is left at -10.
    runner->getAccumulatedDamage(true);
    // With a dps of 0 the tolerance below would be 0 as well, and a debt of nothing would prove
    // nothing.
    if (dps > 0) {
        EXPECT_NEAR(runner->getCollectedDamage()->getApproximateValue(), -dps, dps * 1e-3);
    }
}

TEST_F(AbstractCharacterTest, AnAttackHitsOnItsHitFrameAndTheHeroReturnsToIdling) {
    engine::RefPtr<AbstractCharacter> runner = make<CharacterStanding>(engine::Point(0, 0));
    AbstractEnemy* enemy = idleEnemy();
    ASSERT_NE(enemy, nullptr);
    const double full = enemy->getMaxHealth()->getApproximateValue();
    runner->setStandardAttack(true);
    runner->doAttack();
    // The hit falls 2 frames after the attack's label, on 12 or 22, and either standard attack may
    // have been picked.
    const int hit = runner->getHitFrame();
    EXPECT_TRUE(hit == 12 || hit == 22) << hit;
    run(runner.get(), 30);
    EXPECT_LT(enemy->getRemainingHealth()->getApproximateValue(), full);
    EXPECT_EQ(runner->getAttackClip()->currentFrame(), 1) << "back on \"off\" after an end label";
    // A frame from 21 to 30 would mean that the hero is still in its attack.
    const int frame = runner->getCharacter()->currentFrame();
    EXPECT_TRUE(frame >= 1 && frame <= 20) << "idling again, frame " << frame;
}

}  // namespace
