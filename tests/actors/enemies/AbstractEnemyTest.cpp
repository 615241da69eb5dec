/*
 * Drives enemies of many kinds by hand, a sixtieth of a second per update, and checks how they
 * answer hits, damage, death and the frames of their clips. A test writes a small layout under the
 * archive name the kind loads before it makes the enemy, and spends 18 updates on spawning where
 * it needs an idle one. No scene runs, so an enemy moves on only when the test updates or hits it.
 * Screen shakes and defeat counts are read back from the fixture's battle page and statistics.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "actors/enemies/CarObject.h"
#include "actors/enemies/FalloxObject.h"
#include "actors/enemies/GrabbardObject.h"
#include "actors/enemies/SmogMonsterObject.h"
#include "engine/files/Files.h"
#include "engine/render/Sprite.h"
#include "scenes/kit/ParticleSystem.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "tests/actors/ActorTestSupport.h"
#include "tests/support/MissingEnvironment.h"

namespace {

using actortest::Clips;

class AbstractEnemyTest : public actortest::ActorFixture {
protected:
    // The reference keeps the enemy for the test, since this, unlike idleEnemy, does not make it
    // the battle page's current enemy. The kind's clip has to be added first, and the enemy
    // returned is still spawning.
    engine::RefPtr<AbstractEnemy> make(int kind) {
        return engine::RefPtr<AbstractEnemy>(VyrEnemyManager::sharedManager()->createByType(kind));
    }
    BigNumber* number(double value) {
        BigNumber* n = BigNumber::create();
        n->setValue(value);
        return n;
    }
};

// A strong hit of strength 1 starts the shake at 10 by 5, squashes the scale to 0.9 and sets the
// flash to 8. One update takes 0.5 off both shake amounts and gives back 0.01 of the squash, hence
// 9.5, 4.5 and 0.91.
TEST_F(AbstractEnemyTest, ATapShakesSquashesAndFlashesAndTheShakeDecays) {
    AbstractEnemy* enemy = idleEnemy();
    ASSERT_NE(enemy, nullptr);
    enemy->shake(1.0f, false, true);
    EXPECT_FLOAT_EQ(enemy->getShakeX(), 10.0f);
    EXPECT_FLOAT_EQ(enemy->getShakeY(), 5.0f);
    EXPECT_FLOAT_EQ(enemy->getHitSquash(), 0.9f);
    EXPECT_EQ(enemy->getFlashCountdown(), 8);
    EXPECT_EQ(enemy->getShakeMode(), 2);
    // The offsets carry the sign of the direction, so it is read first and the check holds
    // whichever way the hit went.
    const int direction = enemy->getShakeDirection();
    updates(enemy, 1);
    EXPECT_NEAR(enemy->getShakeOffsetX(), 9.5f * static_cast<float>(direction), 1e-4);
    EXPECT_NEAR(enemy->getShakeOffsetY(), 4.5f * static_cast<float>(direction), 1e-4);
    EXPECT_NEAR(enemy->scaleX(), 0.91f, 1e-5);
    EXPECT_EQ(enemy->getFlashCountdown(), 7);
    updates(enemy, 200);
    EXPECT_EQ(enemy->getShakeMode(), 1) << "the shake settles";
    EXPECT_FLOAT_EQ(enemy->scaleX(), 1.0f);
}

// Without an update in between, hits add up to a limit. X goes 10 + 10 but stops at 12, Y goes 5,
// 10, then 15 cut to 12, and the squash goes 0.9, 0.8, then 0.75 in place of 0.7.
TEST_F(AbstractEnemyTest, HitsInOneFrameAreCappedAndTheSquashHasAFloor) {
    AbstractEnemy* enemy = idleEnemy();
    ASSERT_NE(enemy, nullptr);
    enemy->shake(1.0f, false, true);
    enemy->shake(1.0f, false, true);
    EXPECT_FLOAT_EQ(enemy->getShakeX(), 12.0f);
    EXPECT_FLOAT_EQ(enemy->getShakeY(), 10.0f);
    EXPECT_FLOAT_EQ(enemy->getHitSquash(), 0.8f);
    enemy->shake(1.0f, false, true);
    EXPECT_FLOAT_EQ(enemy->getShakeY(), 12.0f);
    EXPECT_FLOAT_EQ(enemy->getHitSquash(), 0.75f);
}

TEST_F(AbstractEnemyTest, ALightHitResetsAnOrdinaryEnemyAndLeavesOneWithoutLightReactionsAlone) {
    AbstractEnemy* enemy = idleEnemy();
    ASSERT_NE(enemy, nullptr);
    enemy->shake(1.0f, false, true);
    // The light hit replaces what the strong one left: half strength gives 5, 2.5 and 0.95, and
    // the flash falls from 8 to 2. If it added to the strong hit, X would stand at its cap of 12.
    enemy->shake(0.5f, true, false);
    EXPECT_FLOAT_EQ(enemy->getShakeX(), 5.0f);
    EXPECT_FLOAT_EQ(enemy->getShakeY(), 2.5f);
    EXPECT_FLOAT_EQ(enemy->getHitSquash(), 0.95f);
    EXPECT_EQ(enemy->getFlashCountdown(), 2);

    clips.add("enemy_ToxicSlime.zip", Clips::enemy(40));
    engine::RefPtr<AbstractEnemy> slime = make(EnemyNS::TOXIC_SLIME);
    ASSERT_NE(slime.get(), nullptr);
    updates(slime.get(), 18);
    slime->shake(0.5f, true, false);
    EXPECT_EQ(slime->getShakeMode(), 0);
    EXPECT_EQ(slime->getFlashCountdown(), 0);
    slime->shake(1.0f, false, true);
    EXPECT_EQ(slime->getShakeMode(), 2) << "a strong hit still shakes it";
}

// Hits one enemy while it is spawning, idle, dying and dead. Only the idle hits take health: a
// quarter leaves 75 percent, then the full amount takes the rest and starts the dying. The defeat
// count stays at 1 through the later hits, so one enemy is counted once.
TEST_F(AbstractEnemyTest, DamageOutsideTheIdleStateLeavesTheHealthAlone) {
    clips.add("enemy_Can.zip", Clips::enemy(40));
    engine::RefPtr<AbstractEnemy> enemy = make(EnemyNS::CAN);
    ASSERT_NE(enemy.get(), nullptr);
    const double full = enemy->getMaxHealth()->getApproximateValue();
    ASSERT_GT(full, 0.0);

    enemy->doDamage(number(full / 4));
    EXPECT_EQ(enemy->getRemainingHealth()->getApproximateValue(), full) << "spawning";
    updates(enemy.get(), 18);
    enemy->doDamage(number(full / 4));
    EXPECT_NEAR(enemy->getRemainingHealth()->getApproximateValue(), full * 0.75, full * 1e-3) << "idle";
    enemy->doDamage(number(full));
    EXPECT_EQ(enemy->getState(), EnemyStateNS::DYING);
    enemy->doDamage(number(full));
    EXPECT_EQ(enemy->getRemainingHealth()->getApproximateValue(), 0.0) << "dying";
    EXPECT_EQ(stats()->getValueForStat(StatTypeNS::ENEMIES_DEFEATED)->getApproximateValue(), 1.0)
        << "a hit on a dying enemy kills nothing more";
    updates(enemy.get(), 1);
    EXPECT_EQ(enemy->getState(), EnemyStateNS::DEAD);
    enemy->doDamage(number(full));
    EXPECT_EQ(enemy->getState(), EnemyStateNS::DEAD);
    EXPECT_EQ(stats()->getValueForStat(StatTypeNS::ENEMIES_DEFEATED)->getApproximateValue(), 1.0) << "dead";
}

TEST_F(AbstractEnemyTest, AHitAboveFullHealthOnASpawningEnemyOnlyMarksItToDieAtOnce) {
    clips.add("enemy_Can.zip", Clips::enemy(40));
    engine::RefPtr<AbstractEnemy> enemy = make(EnemyNS::CAN);
    ASSERT_NE(enemy.get(), nullptr);
    // Three times the full health would kill an idle enemy. Here only the flag changes, so the
    // state and the health ratio alone do not show that the enemy is already due to die.
    enemy->doDamage(enemy->getMaxHealth()->multiply(3.0f));
    EXPECT_TRUE(enemy->isFinishingDying());
    EXPECT_EQ(enemy->getState(), EnemyStateNS::SPAWNING);
    EXPECT_EQ(enemy->getHealthRatio(), 1.0f);
}

// A killing doDamage passes through dying and adds a defeat; this call goes straight to dead,
// empties the health and leaves the count at 0.
TEST_F(AbstractEnemyTest, InstakillEndsAnyStateWithoutStatistics) {
    AbstractEnemy* enemy = idleEnemy();
    ASSERT_NE(enemy, nullptr);
    enemy->doInstakill();
    EXPECT_EQ(enemy->getState(), EnemyStateNS::DEAD);
    EXPECT_FALSE(enemy->getRemainingHealth()->isGreaterThanZero());
    EXPECT_EQ(stats()->getValueForStat(StatTypeNS::ENEMIES_DEFEATED)->getApproximateValue(), 0.0);
}

// A look is a number shared by parts of different families: arm1_left and eye1_ both carry 1, so
// they show together while the parts with 2 and 3 are hidden. The unnumbered mouth is hidden in
// all three looks of the can.
TEST_F(AbstractEnemyTest, OneLookVariantShowsAcrossPartFamilies) {
    const std::string layout = Clips::enemy(
        10, {Clips::sprite("arm1_left", 10), Clips::sprite("arm2_left", 10), Clips::sprite("eye1_", 10),
             Clips::sprite("eye3_big", 10), Clips::sprite("mouth", 10)});
    std::set<std::string> looks;
    // The look differs from one enemy to the next, so many are made to meet all three. If they
    // were equally likely, 60 tries would miss one about once in twelve billion runs.
    for (int i = 0; i < 60; ++i) {
        clips.add("enemy_Can.zip", layout);
        engine::RefPtr<AbstractEnemy> enemy = make(EnemyNS::CAN);
        ASSERT_NE(enemy.get(), nullptr);
        QuillanMenuScene* clip = enemy->getClip();
        std::string look;
        for (const char* part : {"arm1_left", "arm2_left", "eye1_", "eye3_big", "mouth"}) {
            if (clip->getChildByName(part)->isVisible()) look += std::string(part) + " ";
        }
        looks.insert(look);
    }
    EXPECT_EQ(looks, (std::set<std::string>{"arm1_left eye1_ ", "arm2_left ", "eye3_big "}));

    PlanetEngine::DEBUG_FORCE_ENEMY_VARIANT = 2;
    clips.add("enemy_Can.zip", layout);
    engine::RefPtr<AbstractEnemy> forced = make(EnemyNS::CAN);
    EXPECT_EQ(forced->getClip()->getChildByName("arm2_left")->isVisible(), DebugManager::DEBUG_ENABLED);
    // The setting is static, so it is put back before the next enemy is made.
    PlanetEngine::DEBUG_FORCE_ENEMY_VARIANT = 0;

    clips.add("enemy_Fallox.zip", layout);
    engine::RefPtr<AbstractEnemy> single = make(EnemyNS::FALLOX);
    for (const char* part : {"arm1_left", "arm2_left", "eye1_", "eye3_big", "mouth"}) {
        EXPECT_TRUE(single->getClip()->getChildByName(part)->isVisible()) << part << " as the layout has it";
    }
}

// Counts the idle plays between two angry sequences of a clip driven by the kind's loop: the
// jumps back to "idle_start", and the play that ends in the angry sequence.
std::vector<int> idleRuns(AbstractEnemy* enemy, int updatesToRun) {
    std::vector<int> runs;
    int idle = 0;
    QuillanMenuScene* clip = enemy->getClip();
    const int idleStart = clip->getFrameByLabel("idle_start");
    const int angryStart = clip->getFrameByLabel("angry_start");
    for (int i = 0; i < updatesToRun; ++i) {
        const int before = clip->currentFrame();
        enemy->update(1.0f / 60.0f);
        const int after = clip->currentFrame();
        // Arriving from the frame just before is the angry sequence running on into idle, not a
        // repeat. With idle_start at 20, going from 19 to 20 is left out and jumping back from 30
        // to 20 counts, so two plays give one jump.
        if (after == idleStart && before != idleStart - 1) ++idle;
        // Only an arrival from another frame closes a run; a clip that already stands on the angry
        // frame does not.
        if (after == angryStart && before != angryStart) {
            runs.push_back(idle + 1);  // the last play ends in the jump to the angry sequence
            idle = 0;
        }
    }
    return runs;
}

TEST_F(AbstractEnemyTest, ThePerformanceLoopAlternatesItsIdlePlays) {
    // angry 1..19 runs on into idle 20..29; the loop decides at 30.
    const std::string layout = Clips::enemy(40, {}, "1,angry_start,20,idle_start,30,idle_end");
    const struct {
        int kind;
        const char* clip;
        std::vector<int> runs;
    } cases[] = {
        {EnemyNS::SMOG_MONSTER, "enemy_SmogMonster.zip", {2, 6, 2, 6}},
        {EnemyNS::CLANKROW, "enemy_Clankrow.zip", {1, 3, 1, 3}},
        {EnemyNS::FUTURE_FLIER, "enemy_FutureFlier.zip", {2, 2, 6, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        clips.add(c.clip, layout);
        engine::RefPtr<AbstractEnemy> enemy = make(c.kind);
        ASSERT_NE(enemy.get(), nullptr);
        // Runs of 2, 6, 2 and 6 are sixteen plays of about ten frames plus four angry passes of
        // 19, near 240 frames in all. The 2000 updates therefore give more than four runs, and the
        // extra ones are cut off before comparing.
        std::vector<int> runs = idleRuns(enemy.get(), 2000);
        ASSERT_GE(runs.size(), 4u);
        runs.resize(4);
        EXPECT_EQ(runs, c.runs);
    }
    // The grabbard decides one frame before the clip's end, never at "idle_end".
    clips.add("enemy_Grabbard.zip", Clips::enemy(40, {}, "1,angry_start,20,idle_start,25,idle_end"));
    engine::RefPtr<AbstractEnemy> grabbard = make(EnemyNS::GRABBARD);
    std::vector<int> runs = idleRuns(grabbard.get(), 3000);
    ASSERT_GE(runs.size(), 3u);
    runs.resize(3);
    EXPECT_EQ(runs, (std::vector<int>{4, 8, 4}));
}

// The idle labels sit at 290 and 295, beyond the frames under test. Starting at the front of the
// clip, 280 or 285 updates do not reach the end of idle, so the loop cannot jump back and show a
// frame twice.
TEST_F(AbstractEnemyTest, BigEnemiesShakeTheScreenAtTheirClipsFrames) {
    const struct {
        int kind;
        const char* clip;
        std::vector<std::pair<int, float>> shakes;
    } cases[] = {
        {EnemyNS::SMOG_MONSTER, "enemy_SmogMonster.zip", {{175, 1.0f}, {231, 5.0f}}},
        {EnemyNS::FALLOX_FACE, "enemy_FalloxFace.zip", {{81, 2.0f}, {118, 2.0f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        clips.add(c.clip, Clips::enemy(300, {}, "1,angry_start,290,idle_start,295,idle_end"));
        engine::RefPtr<AbstractEnemy> enemy = make(c.kind);
        ASSERT_NE(enemy.get(), nullptr);
        std::vector<std::pair<int, float>> seen;
        for (int i = 0; i < 280; ++i) {
            // Clearing first ties a strength above zero to the frame this update reached;
            // otherwise the value of an earlier shake would be recorded again.
            battle->clearScreenShake();
            updates(enemy.get(), 1);
            if (battle->lastScreenShake() > 0.0f) seen.emplace_back(enemy->getClip()->currentFrame(), battle->lastScreenShake());
        }
        EXPECT_EQ(seen, c.shakes);
    }
    clips.add("enemy_Clankrow.zip", Clips::enemy(300, {}, "1,angry_start,290,idle_start,295,idle_end"));
    engine::RefPtr<AbstractEnemy> clankrow = make(EnemyNS::CLANKROW);
    int shaken = 0;
    for (int i = 0; i < 285; ++i) {
        battle->clearScreenShake();
        updates(clankrow.get(), 1);
        // This kind asks for a shake of 3 on every frame from 134 to 280. At one frame an update
        // that makes 147 updates.
        if (battle->lastScreenShake() == 3.0f) ++shaken;
    }
    EXPECT_EQ(shaken, 280 - 134 + 1) << "every frame of its range, ends included";
}

TEST_F(AbstractEnemyTest, AKilledFalloxStopsOnItsDeathFrameWithItsSmokeHidden) {
    clips.add("enemy_Fallox.zip",
              Clips::enemy(200, {Clips::sprite("smoke_1", 200), Clips::sprite("steam_top", 200),
                                 Clips::sprite("helmet", 200)}));
    engine::RefPtr<AbstractEnemy> enemy = make(EnemyNS::FALLOX);
    ASSERT_NE(enemy.get(), nullptr);
    updates(enemy.get(), 18);
    enemy->doDamage(enemy->getMaxHealth()->multiply(2.0f));
    QuillanMenuScene* clip = enemy->getClip();
    // Frame 104 lies well inside the 200 frames of the clip, so the stop cannot be the clip
    // running out. The hit comes after spawning, because a spawning enemy would only be marked to
    // die.
    EXPECT_EQ(clip->currentFrame(), 104);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_FALSE(clip->getChildByName("smoke_1")->isVisible());
    EXPECT_FALSE(clip->getChildByName("steam_top")->isVisible());
    EXPECT_TRUE(clip->getChildByName("helmet")->isVisible());
}

// On the kill the enemy hangs in a holder that takes over the anchor's role: it sits under the
// anchor's parent and is the object behind the death clip's "enemy" item, so moving that item
// carries the enemy along. Anchor and clip are set before the hits so that the kill finds them.
TEST_F(AbstractEnemyTest, TheDeathClipCarriesTheDyingEnemyAndPaysAtItsRewardLabel) {
    AbstractEnemy* enemy = idleEnemy();
    ASSERT_NE(enemy, nullptr);
    clips.add("test_enemy_death.zip", Clips::clip(30, {Clips::sprite("enemy", 30)}, "5,reward"));
    engine::RefPtr<QuillanMenuScene> death(QuillanMenuScene::create());
    death->useZippedMenu("test_enemy_death.zip");
    engine::Node* anchor = death->getChildByName("enemy");
    enemy->setDeathAnchor(anchor);
    enemy->setDeathClip(death.get());
    enemy->doDamage(enemy->getMaxHealth()->multiply(0.5f));
    enemy->doDamage(enemy->getMaxHealth());
    ASSERT_EQ(enemy->getState(), EnemyStateNS::DYING);
    ASSERT_NE(enemy->getDeathHolder(), nullptr);
    EXPECT_EQ(enemy->parent(), enemy->getDeathHolder());
    EXPECT_EQ(enemy->getDeathHolder()->parent(), anchor->parent());
    EXPECT_EQ(death->getItemInfoByName("enemy")->getObject(), enemy->getDeathHolder());
    EXPECT_EQ(death->currentFrame(), 1);
    updates(enemy, 1);
    EXPECT_EQ(enemy->getState(), EnemyStateNS::DEAD) << "the killing hit finishes dying on the next update";
}

// The can bobs straight down and back, with y never above 0 and its lowest point over 44 updates
// between -19.7 and -10. The big kind is placed by its sway, which also moves it sideways by up to
// 45.
TEST_F(AbstractEnemyTest, OrdinaryEnemiesBobAndBigOnesSway) {
    AbstractEnemy* can = idleEnemy();
    ASSERT_NE(can, nullptr);
    float lowest = 0.0f;
    for (int i = 0; i < 44; ++i) {
        updates(can, 1);
        EXPECT_EQ(can->position().x, 0.0f) << "the bob never moves sideways";
        lowest = std::min(lowest, can->position().y);
        ASSERT_LE(can->position().y, 0.0f);
    }
    EXPECT_LT(lowest, -10.0f) << "it sinks towards -19.6 and springs back";
    EXPECT_GT(lowest, -19.7f);

    clips.add("enemy_DrVexley.zip", Clips::enemy(40));
    engine::RefPtr<AbstractEnemy> villain = make(EnemyNS::DR_VEXLEY);
    ASSERT_NE(villain.get(), nullptr);
    updates(villain.get(), 18);
    for (int i = 0; i < 16; ++i) {
        updates(villain.get(), 1);
        const int count = villain->getStateCount();
        // The height changes every four counts: a count of 20 gives 5, which is odd, so -4, and a
        // count of 24 gives 6, which is even, so 0.
        EXPECT_EQ(villain->getSwayY(), (count / 4) % 2 == 1 ? -4.0f : 0.0f);
        EXPECT_EQ(villain->position().x, villain->getSwayX()) << "the sway places the enemy";
        EXPECT_LE(std::fabs(villain->getSwayX()), 45.0f);
    }
    EXPECT_NE(villain->getClip()->rotation(), 0.0f) << "the clip rocks as it sways";
}

TEST_F(AbstractEnemyTest, ACarsSmokeStopsWhenItDiesAndGoesWithTheCar) {
    const std::string plist = std::string(SOLVANE_SOURCE_DIR) + "/assets/particles/carSmoke1.plist";
    FileUtil::setFullPathFromRelativePath(plist, "carSmoke1.plist");
    engine::Files::shared().setFullPathFromRelativePath(plist, "carSmoke1.plist");
    clips.add("enemy_Car.zip", Clips::enemy(40));
    // Plays the part of the location. The smoke is attached to the car's parent, so the car needs
    // one before it is updated.
    engine::RefPtr<engine::Node> container(engine::Node::create());
    engine::RefPtr<AbstractEnemy> enemy = make(EnemyNS::CAR);
    auto* car = dynamic_cast<CarObject*>(enemy.get());
    ASSERT_NE(car, nullptr);
    container->addChild(car);
    updates(car, 19);
    ParticleSystem* smoke = car->getCarSmoke();
    if (!smoke) SKIP_FOR_MISSING_ENVIRONMENT("the smoke effect " + plist + " could not be read");
    EXPECT_EQ(smoke->parent(), container.get()) << "the smoke stays in the location, not on the car";
    EXPECT_GT(smoke->emissionRate(), 0.0f);
    car->doDamage(car->getMaxHealth()->multiply(2.0f));
    EXPECT_EQ(smoke->emissionRate(), 0.0f) << "a dying car stops smoking at once";
    // Keeps the smoke alive so that its parent can still be read once the car is gone.
    engine::RefPtr<ParticleSystem> held(smoke);
    car->die();
    // The test's reference and those left in the pool are dropped before the check, so the car can
    // be destroyed. The plain car pointer must not be used from here on.
    enemy = nullptr;
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(held->parent(), nullptr) << "a removed car takes its smoke along";
}

}  // namespace
