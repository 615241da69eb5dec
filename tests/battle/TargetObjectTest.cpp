/*
 * Battle targets are driven one update at a time, and the tests check when a target is missed, how
 * a tap is graded and how long it lingers before it is finished. Progress comes from the number of
 * updates, as they are all passed a time step of zero. Hero targets are graded by how early the
 * tap comes, super-attack targets by their closing ring. The first update after creation lets a
 * target appear, so most counts start after it.
 */
#include <gtest/gtest.h>

#include "battle/TargetObject.h"
#include "engine/base/AutoreleasePool.h"

namespace {

class TargetObjectTest : public ::testing::Test {
protected:
    // By now the references held in the test body are gone, so draining the pool drops what it
    // still holds of the targets before the next test.
    void TearDown() override { engine::AutoreleasePool::shared().drain(); }

    // A hero target past its appear delay, tapped after `updates` further updates.
    static engine::RefPtr<TargetObject> heroTargetTappedAfter(int updates, float* ratio) {
        engine::RefPtr<TargetObject> target(TargetObject::create(true));
        target->resetSmall();
        // This update is left out of `updates`, so 0 in the tables means a tap at the first moment
        // the target is open.
        target->update(0.0f);  // the appear delay of 1 runs out
        for (int i = 0; i < updates; ++i) target->update(0.0f);
        *ratio = target->onTouch();
        return target;
    }
};

TEST_F(TargetObjectTest, AHeroTargetIsMissedAfter103UpdatesAndThenFinished) {
    engine::RefPtr<TargetObject> target(TargetObject::create(true));
    target->update(0.0f);
    int updates = 0;
    // The limit of 200 ends the loop if a target is never missed; the count check below then fails
    // instead of the test hanging.
    while (!target->isMissed() && updates < 200) {
        target->update(0.0f);
        ++updates;
    }
    EXPECT_EQ(updates, 103);
    EXPECT_TRUE(target->isFinished()) << "a missed hero target is finished at once";
    EXPECT_TRUE(target->isGradedMiss());
    EXPECT_FLOAT_EQ(target->onTouch(), 0.0f) << "a finished target takes no tap";
    EXPECT_FALSE(target->isHit());
}

// The rows stand on both sides of each change of grade: 41 is still perfect and 43 good, 79 still
// good and 81 ok. 101 lies just short of the miss at 103. A perfect hit lingers for 40 updates,
// the others for 15.
TEST_F(TargetObjectTest, TheEarlierTheTapTheBetterTheGrade) {
    const struct {
        int updates;
        bool perfect, good, ok;
        int endFrames;
    } cases[] = {
        {0, true, false, false, 40},  {41, true, false, false, 40}, {43, false, true, false, 15},
        {79, false, true, false, 15}, {81, false, false, true, 15}, {101, false, false, true, 15},
    };
    for (const auto& c : cases) {
        float ratio = 0.0f;
        auto target = heroTargetTappedAfter(c.updates, &ratio);
        EXPECT_EQ(target->isGradedPerfect(), c.perfect) << c.updates << " ratio " << ratio;
        EXPECT_EQ(target->isGradedGood(), c.good) << c.updates << " ratio " << ratio;
        EXPECT_EQ(target->isGradedOk(), c.ok) << c.updates << " ratio " << ratio;
        EXPECT_TRUE(target->isHit());
        EXPECT_EQ(target->getEndCountdown(), c.endFrames);
        // Starting at 1 leaves the loop one update short: for 40 end frames it makes 39, after
        // which the target must still be there, and the 40th finishes it.
        for (int i = 1; i < c.endFrames; ++i) target->update(0.0f);
        EXPECT_FALSE(target->isFinished()) << c.updates;
        target->update(0.0f);
        EXPECT_TRUE(target->isFinished()) << c.updates;
    }
}

// The second tap must return 0 and also leave the end countdown at its full value.
TEST_F(TargetObjectTest, ASecondTapOnAHitTargetIsIgnored) {
    float ratio = 0.0f;
    auto target = heroTargetTappedAfter(10, &ratio);
    EXPECT_GT(ratio, 0.95f);
    EXPECT_FLOAT_EQ(target->onTouch(), 0.0f);
    EXPECT_EQ(target->getEndCountdown(), TargetObject::END_FRAMES_PERFECT);
}

TEST_F(TargetObjectTest, ASuperAttackRingClosesIn68UpdatesAndOnlyShowsItsMiss) {
    engine::RefPtr<TargetObject> target(TargetObject::create(false));
    // Grading, kind and ring speed are set before the first update, so the ring runs its whole
    // course under them.
    target->setGradeByRing(true);
    target->setSuperAttackTarget(true);
    target->setRingSpeed(1.0f / 30.0f);
    target->update(0.0f);
    int updates = 0;
    while (!target->isMissed() && updates < 200) {
        target->update(0.0f);
        ++updates;
    }
    EXPECT_EQ(updates, 68);
    EXPECT_FLOAT_EQ(target->getRingScale(), TargetObject::RING_MIN_SCALE);
    // A missed hero target finishes by itself, but this one stays unfinished with its grade set,
    // so that the grade can still be read from it.
    EXPECT_FALSE(target->isFinished()) << "the battle grades a missed super-attack target itself";
    EXPECT_FLOAT_EQ(target->onTouch(), 0.0f);
    EXPECT_TRUE(target->isGradedOk()) << "a closed ring grades ok";
}

TEST_F(TargetObjectTest, ASuperAttackRingTappedWhileOpenIsPerfect) {
    engine::RefPtr<TargetObject> target(TargetObject::create(false));
    target->setGradeByRing(true);
    target->setSuperAttackTarget(true);
    target->setRingSpeed(1.0f / 30.0f);
    // These 40 updates include the one for appearing, well short of the 68 after which the ring is
    // closed.
    for (int i = 0; i < 40; ++i) target->update(0.0f);
    // A tap graded by the ring returns 0 even when it is perfect, so the return value alone
    // doesn't tell a hit from an ignored tap; the grade has to be read from the target.
    EXPECT_FLOAT_EQ(target->onTouch(), 0.0f);
    EXPECT_TRUE(target->isGradedPerfect());
    EXPECT_EQ(target->getEndCountdown(), TargetObject::END_FRAMES_PERFECT);
}

TEST_F(TargetObjectTest, TheCountdownEasesFromFullToEmpty) {
    // The two ends of the range are pinned, 1.02 for a full countdown and 0.04 for an empty one.
    // Between them only the direction is checked, which leaves the shape of the easing free.
    EXPECT_NEAR(TargetObject::countdownPercentFor(1.02f), 100.0f, 1e-3f);
    EXPECT_NEAR(TargetObject::countdownPercentFor(0.04f), 0.0f, 1e-3f);
    EXPECT_GT(TargetObject::countdownPercentFor(0.7f), TargetObject::countdownPercentFor(0.5f));
}

}  // namespace
