/*
 * Runs power attacks on small made-up clips and checks their hits, lengths and states. The fixture
 * registers the clips by zip name, make() builds an attack through the ability manager and sets it
 * on frame 1, and runToEnd() updates it in steps of 1/60 second until it reports that it is
 * finished. The touch tests hand touches straight to the attack's handlers and then call update(),
 * because the outcome of a gesture is read after an update. A test that needs another layout
 * registers a clip under the same name before it builds the attack.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "actors/powers/AbstractPowerAttack.h"
#include "actors/powers/PowerAttackKinds.h"
#include "actors/powers/VyrPowerAttackEarthUppercut.h"
#include "actors/powers/VyrPowerAttackHeartBirds.h"
#include "actors/powers/VyrPowerAttackWindWhirlwind.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "tests/actors/ActorTestSupport.h"

namespace {

using actortest::Clips;

// Pairs of frame number and label. Each bird has its own segment, bird 1 from 21 over its hit at
// 30 to 31, and the next segment begins on the frame after, so a jump to "attack2" passes nothing
// of bird 1.
const char* const BIRD_LABELS =
    "1,flappy_start,20,flappy_end,21,attack1,25,hit1,30,end1,31,attack2,35,hit2,40,end2,41,attack3,45,hit3,"
    "50,end3,60,out_end";

class PowerAttackTest : public actortest::ActorFixture {
protected:
    // The base fixture is set up first and the clips go in after it. They are defaults: a test
    // replaces one by adding its own under the same name.
    void SetUp() override {
        ActorFixture::SetUp();
        // "out_end" stands at frame 20 of 40, so an attack that ends by its label ends well before
        // the clip runs out.
        const std::string looped = Clips::clip(40, {}, "5,loop_start,10,loop_end,11,out_start,20,out_end");
        clips.add("VyrPowerAttackFireMeteor.zip", looped);
        clips.add("VyrPowerAttackWaterGeyser.zip", looped);
        // Seven hit labels, five frames apart, give the seven hits that the tests expect of
        // ability 504.
        clips.add("VyrPowerAttackHeartOctopus.zip",
                  Clips::clip(60, {}, "5,hit1,10,hit2,15,hit3,20,hit4,25,hit5,30,hit6,35,hit7,50,out_end"));
        const std::string birds = Clips::clip(70, {Clips::sprite("explosionMarker", 70, 300, 600)}, BIRD_LABELS);
        clips.add("VyrPowerAttackHeartBirds.zip", birds);
        clips.add("VyrPowerAttackEarthDamageOverTime.zip", birds);
        clips.add("VyrPowerAttackWaterDamageOverTime.zip", birds);
        clips.add("animEarthDamageOverTimeExplosion.zip", Clips::clip(30, {}));
        clips.add("animWaterDamageOverTimeExplosion.zip", Clips::clip(30, {}));
        clips.add("VyrPowerAttackEarthUppercut.zip",
                  Clips::clip(60, {Clips::sprite("fist_mc", 60, 360, 300), Clips::sprite("white_mc", 60)},
                              "20,doosh,25,loop_start,30,loop_end,31,out_start,40,out_end"));
        // This clip has no labels, so the whirlwind's progress has to come from its own states,
        // which its test reads with getWhirlState().
        clips.add("VyrPowerAttackWindWhirlwind.zip", Clips::clip(20, {Clips::sprite("spin_icon", 20)}));
    }
    // Answers null for an ability that has no attack and reports no failure itself, so a test that
    // goes on to use the result asserts it first where the ability comes from a table.
    engine::RefPtr<AbstractPowerAttack> make(int ability) {
        engine::RefPtr<AbstractPowerAttack> attack(VyrAbilityManager::sharedManager()->createPowerAttack(ability));
        if (attack) {
            // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
            // with a result does not allow.
            EXPECT_TRUE(attack->init());
            // Counting from frame 1 fixes the arithmetic of the tests: a clip of 40 frames reaches
            // its last one after 39 updates.
            attack->gotoAndPlay(1);
        }
        return attack;
    }
    // Updates until the attack is finished; answers the updates run (limit + 1 when it never ends).
    static int runToEnd(AbstractPowerAttack* attack, int limit, const std::function<void(int)>& script = {}) {
        for (int i = 1; i <= limit; ++i) {
            // The script gets the number of the update about to run, so whatever it does is seen
            // by that same update. An empty function tests false and is skipped.
            if (script) script(i);
            attack->update(1.0f / 60.0f);
            if (attack->isFinished()) return i;
        }
        return limit + 1;
    }
    // A touch at a point of the design stage, given as GL coordinates.
    static engine::Touch* touch(float x, float y) {
        engine::Touch* t = engine::Touch::create(1);
        // GL coordinates count y from the bottom and the touch takes it from the top of a stage
        // 1140 points high: y 500 goes in as 640. A larger y passed to this helper therefore means
        // a finger higher up.
        t->moveTo(engine::Point(x, 1140.0f - y), 1140.0f);
        return t;
    }
    static void moveTo(engine::Touch* t, float x, float y) { t->moveTo(engine::Point(x, 1140.0f - y), 1140.0f); }
};

TEST_F(PowerAttackTest, EveryRegisteredAttackIsMadeForItsAbilityAndOthersAreNot) {
    // A newly registered kind changes this count, and also needs a row in the table of hits in the
    // next test, which lists the abilities by hand.
    ASSERT_EQ(PowerAttackKinds::all().size(), 8u);
    for (const PowerAttackKinds::Kind& kind : PowerAttackKinds::all()) {
        SCOPED_TRACE(kind.ability);
        engine::RefPtr<AbstractPowerAttack> attack = make(kind.ability);
        ASSERT_NE(attack.get(), nullptr);
        EXPECT_EQ(attack->getAbilityType(), kind.ability);
        EXPECT_TRUE(attack->wantsPreWhiteout());
        // Integer division drops the last two digits: 203 / 100 is 2.
        EXPECT_EQ(attack->getGladionType(), kind.ability / 100) << "the hundreds digit is the owner";
    }
    // An ability without a registered attack has to give null rather than some default attack.
    EXPECT_EQ(VyrAbilityManager::sharedManager()->createPowerAttack(104), nullptr);
}

TEST_F(PowerAttackTest, EachAttackRunsToItsEndWithItsHits) {
    // Hits count only against an enemy: ability 203 lands ten here and none in the test without
    // one.
    idleEnemy();
    const struct {
        int ability;
        int hits;
    } cases[] = {{203, 10}, {404, 1}, {504, 7}, {501, 1}, {102, 1}, {403, 1}, {107, 1}, {307, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ability);
        engine::RefPtr<AbstractPowerAttack> attack = make(c.ability);
        ASSERT_NE(attack.get(), nullptr);
        // The limit is one below MAX_UPDATES, so a run that has not ended answers exactly
        // MAX_UPDATES and fails the next check. An attack stopped only by that bound would not
        // pass as one that ended by itself.
        const int ran = runToEnd(attack.get(), AbstractPowerAttack::MAX_UPDATES - 1);
        EXPECT_LT(ran, AbstractPowerAttack::MAX_UPDATES) << "ends by its own labels and states";
        EXPECT_EQ(attack->getHitCount(), c.hits);
    }
}

TEST_F(PowerAttackTest, WithoutAnEnemyAHitDealsNothing) {
    // No idleEnemy() before this: the attack still plays, but has nobody to hit.
    engine::RefPtr<AbstractPowerAttack> attack = make(203);
    runToEnd(attack.get(), 1000);
    EXPECT_EQ(attack->getHitCount(), 0);
}

TEST_F(PowerAttackTest, TheOctopusSpawnsTargetsOnlyAtItsLastHit) {
    idleEnemy();
    engine::RefPtr<AbstractPowerAttack> attack = make(504);
    std::vector<bool> spawns;
    for (int i = 0; i < 200 && !attack->isFinished(); ++i) {
        const int hits = attack->getHitCount();
        attack->update(1.0f / 60.0f);
        // spawnsTargets() is read straight after the update that raised the hit count, while it
        // still speaks of that hit. One entry is stored per such update, so two hits falling in
        // one update would shorten the list and fail the comparison.
        if (attack->getHitCount() != hits) spawns.push_back(attack->spawnsTargets());
    }
    EXPECT_EQ(spawns, (std::vector<bool>{false, false, false, false, false, false, true}));
}

TEST_F(PowerAttackTest, AClipWithoutTheLabelsItsClassWaitsForEndsAfterABoundedTime) {
    idleEnemy();
    // Replaces the full bird clip and has to come before make(). The clip keeps the waiting labels
    // but has no attack, hit or end labels for the class to reach.
    clips.add("VyrPowerAttackHeartBirds.zip", Clips::clip(40, {}, "1,flappy_start,20,flappy_end"));
    engine::RefPtr<AbstractPowerAttack> birds = make(501);
    // The limit is ten times the bound under test, so a late end shows its real length and a run
    // without end answers 10 * MAX_UPDATES + 1.
    const int ran = runToEnd(birds.get(), 10 * AbstractPowerAttack::MAX_UPDATES);
    EXPECT_LE(ran, AbstractPowerAttack::MAX_UPDATES + 1);
    EXPECT_EQ(birds->getHitCount(), 0);

    clips.add("VyrPowerAttackWaterGeyser.zip", Clips::clip(40, {}));
    engine::RefPtr<AbstractPowerAttack> geyser = make(404);
    EXPECT_EQ(runToEnd(geyser.get(), 100), 39) << "plays to its last frame";
    EXPECT_EQ(geyser->getHitCount(), 0) << "no \"loop_start\", no hit";
}

TEST_F(PowerAttackTest, AnExplosionRemovesItselfAtFrame28OrAtItsLastFrameWhenShorter) {
    idleEnemy();
    struct Case {
        int frames;
        int removedAfter;  // updates of the explosion until it has left the attack; 0: never shown
    };
    // The explosion starts on frame 1, so it is gone after min(frames, 28) - 1 updates: 40 frames
    // give 27, 12 give 11. A single frame gives 0, since its first frame is already its last, and
    // it is not added at all.
    const Case cases[] = {{40, 27}, {28, 27}, {27, 26}, {12, 11}, {2, 1}, {1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        clips.add("animEarthDamageOverTimeExplosion.zip", Clips::clip(c.frames, {}));
        engine::RefPtr<AbstractPowerAttack> attack = make(102);
        ASSERT_NE(attack.get(), nullptr);
        const std::size_t before = attack->children().size();
        // Expected to append one child to the attack, which is why the count is compared with the
        // one before and the explosion is taken from the back of the list.
        attack->thing1();
        if (c.removedAfter == 0) {
            EXPECT_EQ(attack->children().size(), before);
            continue;
        }
        ASSERT_EQ(attack->children().size(), before + 1);
        // This reference keeps the explosion alive after it has taken itself off the attack;
        // without it the loop could read parent() of a destroyed node.
        engine::RefPtr<engine::Node> explosion = attack->children().back();
        auto* clip = dynamic_cast<QuillanMenuScene*>(explosion.get());
        ASSERT_NE(clip, nullptr);
        int updates = 0;
        while (explosion->parent() && updates < 100) {
            // The explosion is updated directly and the attack is not, so the count holds the
            // explosion's own frames only. The bound of 100 stops the loop if it stays attached.
            clip->update(1.0f / 60.0f);
            ++updates;
        }
        EXPECT_EQ(explosion->parent(), nullptr) << "the attack no longer holds it";
        EXPECT_EQ(updates, c.removedAfter);
    }
}

TEST_F(PowerAttackTest, ASwipePicksTheAttackerWhoseAngleIsClosest) {
    engine::RefPtr<AbstractPowerAttack> attack = make(501);
    auto* birds = static_cast<VyrPowerAttackHeartBirds*>(attack.get());
    const struct {
        float angle;
        int attacker;
    } cases[] = {{-2.52f, 1}, {2.53f, 2}, {0.12f, 3}, {3.1f, 2}, {-3.1f, 1}, {-1.0f, 3}, {1.5f, 2}};
    // Angles are in radians. With the first three rows taken as the directions of birds 1, 2 and
    // 3, the others follow by distance: 1.5 lies 1.03 from 2.53 but 1.38 from 0.12, so bird 2
    // goes; -1.0 lies 1.12 from 0.12 but 1.52 from -2.52, so bird 3 goes.
    for (const auto& c : cases) EXPECT_EQ(birds->pickAttacker(c.angle), c.attacker) << c.angle;
}

TEST_F(PowerAttackTest, SwipesSendTheBirdsAndShortOrEmptySwipesDoNot) {
    idleEnemy();
    engine::RefPtr<AbstractPowerAttack> attack = make(501);
    auto* birds = static_cast<VyrPowerAttackHeartBirds*>(attack.get());
    engine::RefPtr<engine::Touch> finger(touch(360, 500));
    birds->onTouchesBegan(touchAt(finger.get()));
    birds->update(1.0f / 60.0f);
    EXPECT_EQ(birds->getAimWindow(), -1) << "a swipe of no length picks nobody";
    moveTo(finger.get(), 360 + 100.0f, 500);
    birds->onTouchesMoved(touchAt(finger.get()));
    birds->update(1.0f / 60.0f);
    EXPECT_EQ(birds->getAimWindow(), -1) << "exactly 100 points is too short";
    EXPECT_EQ(birds->getIdleFrames(), 0) << "a held finger keeps the birds waiting";

    // One point past the limit is enough. The swipe runs straight to the right, angle 0, which is
    // closest to bird 3's 0.12.
    moveTo(finger.get(), 360 + 101.0f, 500);
    birds->onTouchesMoved(touchAt(finger.get()));
    birds->update(1.0f / 60.0f);
    EXPECT_EQ(birds->currentFrame(), birds->getFrameByLabel("attack3"));
    EXPECT_TRUE(birds->isAttackRunning());
    EXPECT_EQ(birds->getTrackedTouch(), nullptr) << "each touch aims once";
    EXPECT_EQ(birds->getAimWindow(), 299) << "the window opened and ran its first update";

    // Lets bird 3 play from "attack3" at 41 to its end label at 50 before the next swipe, so that
    // the two attacks and their hits stay apart.
    int ran = 0;
    while (birds->isAttackRunning() && ran++ < 100) birds->update(1.0f / 60.0f);
    EXPECT_EQ(birds->getHitCount(), 1);
    // A new touch is needed, because the first one was dropped when it had aimed.
    engine::RefPtr<engine::Touch> second(touch(360, 500));
    birds->onTouchesBegan(touchAt(second.get()));
    // The end point lies 150 points away, 148.1 to the left and 23.9 down. That is an angle of
    // about -2.98, closer to bird 1's -2.52 than to the others.
    moveTo(second.get(), 360 - 150.0f * std::cos(0.16f), 500 - 150.0f * std::sin(0.16f));
    birds->onTouchesMoved(touchAt(second.get()));
    birds->update(1.0f / 60.0f);
    EXPECT_EQ(birds->currentFrame(), birds->getFrameByLabel("attack1")) << "down and to the left is bird 1";
    birds->onTouchesEnded(touchAt(second.get()));
    EXPECT_LT(runToEnd(birds, 1000), 1000);
    EXPECT_EQ(birds->getHitCount(), 2);
    EXPECT_TRUE(birds->isLeaving());
}

TEST_F(PowerAttackTest, NobodyAimingSendsTheFirstBirdAndTheLeavingWaitsForItsEndLabel) {
    idleEnemy();
    // Bird 1's segment runs 49 frames from "attack1" to "end1", longer than the window.
    clips.add("VyrPowerAttackHeartBirds.zip",
              Clips::clip(110, {}, "1,flappy_start,20,flappy_end,21,attack1,25,hit1,70,end1,71,attack2,80,end2,"
                                   "81,attack3,90,end3,100,out_end"));
    engine::RefPtr<AbstractPowerAttack> attack = make(501);
    auto* birds = static_cast<VyrPowerAttackHeartBirds*>(attack.get());
    // One update short of the idle limit, to pin down the exact update on which the first bird
    // leaves without a swipe.
    for (int i = 0; i < 299; ++i) birds->update(1.0f / 60.0f);
    EXPECT_FALSE(birds->isAttackRunning());
    birds->update(1.0f / 60.0f);
    EXPECT_EQ(birds->currentFrame(), birds->getFrameByLabel("attack1")) << "the 300th idle update sends bird 1";
    EXPECT_EQ(birds->getAimWindow(), 29) << "a short window of 30 updates";
    int leftAt = 0;
    // leftAt keeps the first update at which the birds are leaving, and stays 0 if that does not
    // happen within 80. Frame 21 plus 49 updates is frame 70, where this clip has "end1".
    for (int i = 1; i <= 80 && !leftAt; ++i) {
        birds->update(1.0f / 60.0f);
        if (birds->isLeaving()) leftAt = i;
    }
    EXPECT_EQ(leftAt, 49) << "the window closed after 29 more updates; the leaving waited for \"end1\"";
    // The leaving jumps to frame 91, past the segments of birds 2 and 3, so neither of them adds a
    // hit.
    EXPECT_EQ(birds->currentFrame(), birds->getFrameByLabel("end3") + 1);
    EXPECT_EQ(birds->getHitCount(), 1);
    EXPECT_LT(runToEnd(birds, 100), 100);
}

TEST_F(PowerAttackTest, TheUppercutPunchesAtAnUpwardDragAndHoldsWhileAFingerStaysDown) {
    idleEnemy();
    engine::RefPtr<AbstractPowerAttack> attack = make(107);
    auto* uppercut = static_cast<VyrPowerAttackEarthUppercut*>(attack.get());
    engine::RefPtr<engine::Touch> finger(touch(360, 300));
    uppercut->onTouchesBegan(touchAt(finger.get()));
    for (int i = 0; i < 5; ++i) uppercut->update(1.0f / 60.0f);
    // Five updates bring the clip to the frame where it waits; the next fifty must not move it
    // from there.
    const int held = uppercut->currentFrame();
    for (int i = 0; i < 50; ++i) uppercut->update(1.0f / 60.0f);
    EXPECT_EQ(uppercut->currentFrame(), held) << "the clip waits while the finger is down";
    // The finger goes 300 points down, four times the 75 that punch when dragged upward, so the
    // direction alone decides.
    moveTo(finger.get(), 360, 300 - 300.0f);
    uppercut->onTouchesMoved(touchAt(finger.get()));
    for (int i = 0; i < 20; ++i) uppercut->update(1.0f / 60.0f);
    EXPECT_EQ(uppercut->getPunchState(), 0) << "a downward drag never punches";
    // The offset stops near -75 however far the finger goes down; the extra 0.1 leaves room for
    // rounding.
    EXPECT_GT(uppercut->getDragOffset(), -75.1f);
    // The finger is now at y 375, 75 points above the place where it first touched.
    moveTo(finger.get(), 360, 300 + 75.0f);
    uppercut->onTouchesMoved(touchAt(finger.get()));
    uppercut->update(1.0f / 60.0f);
    EXPECT_EQ(uppercut->getPunchState(), 1) << "75 points up punches";
    // The finger is lifted before the run to the end, since a held one kept the clip waiting
    // above.
    uppercut->onTouchesEnded(touchAt(finger.get()));
    EXPECT_LT(runToEnd(uppercut, 200), 200);
    EXPECT_EQ(uppercut->getHitCount(), 1);
}

TEST_F(PowerAttackTest, TheWhirlwindGrowsOnlyWhileStirredAndStrikesOnce) {
    idleEnemy();
    engine::RefPtr<AbstractPowerAttack> attack = make(307);
    auto* whirl = static_cast<VyrPowerAttackWindWhirlwind*>(attack.get());
    engine::RefPtr<engine::Touch> finger(touch(300, 300));
    whirl->onTouchesBegan(touchAt(finger.get()));
    for (int i = 0; i < 20; ++i) whirl->update(1.0f / 60.0f);
    EXPECT_EQ(whirl->getGrow(), 0.0f) << "a finger held still does not stir";
    for (int i = 0; i < 20; ++i) {
        // x swings between 300 and 305. The first step stays at 300, so 19 of the 20 updates see a
        // real movement.
        moveTo(finger.get(), 300.0f + static_cast<float>(i % 2) * 5.0f, 300);
        whirl->onTouchesMoved(touchAt(finger.get()));
        whirl->update(1.0f / 60.0f);
    }
    EXPECT_GT(whirl->getGrow(), 0.0f);
    EXPECT_LE(whirl->getGrow(), 0.06f);
    whirl->onTouchesEnded(touchAt(finger.get()));
    EXPECT_EQ(whirl->getWhirlState(), WhirlStateNS::GROWING) << "too small to strike when let go";
    // With no finger down, the whirlwind must still come to its end by itself, within 372 updates
    // and with a single hit.
    const int ran = runToEnd(whirl, 1000);
    EXPECT_LE(ran, 360 + 12);
    EXPECT_EQ(whirl->getWhirlState(), WhirlStateNS::DONE);
    EXPECT_EQ(whirl->getHitCount(), 1);
}

}  // namespace
