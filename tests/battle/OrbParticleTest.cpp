/*
 * Steps a reward orb through its states by hand and counts the updates each one takes. An orb
 * first spreads for a given number of frames, slowing as it goes. What follows depends on its
 * kind: one kind flies to a target position and fades out there, while the other kind tested loses
 * its reward and shrinks away. The fixture builds the orb with its sprite, whose opacity and scale
 * show the result.
 */
#include <gtest/gtest.h>

#include "battle/OrbParticle.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Sprite.h"
#include "foundation/BigNumber.h"

namespace {

class OrbParticleTest : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::shared().drain(); }

    // An orb whose "orb" sprite the test holds, as the battle's reward code builds it.
    engine::RefPtr<OrbParticle> makeOrb(int kind, int spreadFrames) {
        engine::RefPtr<OrbParticle> orb(OrbParticle::create());
        sprite_ = engine::Sprite::create();
        orb->addChild(sprite_);
        // The sprite is both a child and the orb's own field. The orb keeps it alive, so sprite_
        // is good only while the test holds the returned orb.
        orb->orb = sprite_;
        orb->kind = kind;
        orb->setState(OrbParticleStateNS::Spreading, spreadFrames);
        return orb;
    }
    engine::Sprite* sprite_ = nullptr;
};

TEST_F(OrbParticleTest, AKindTwoOrbReachesItsMidpointThenMovesAndLandsOnItsTarget) {
    auto orb = makeOrb(OrbParticle::KIND_MOVES_TO_TARGET, 60);
    orb->setTargetPosition(engine::Point(300.0f, 500.0f));
    int midpointUpdate = -1, movingUpdate = -1;
    for (int update = 1; update <= 60; ++update) {
        orb->update(1.0f / 60.0f);
        // A later hit overwrites an earlier one, so a flag that stayed up after update 30 would
        // show as a larger number.
        if (orb->isSpreadingMidpoint()) midpointUpdate = update;
        if (orb->stateChangedToMoving()) movingUpdate = update;
    }
    EXPECT_EQ(midpointUpdate, 30);
    EXPECT_EQ(movingUpdate, 60);
    int updates = 0;
    while (!orb->isFinished() && updates < 100) {
        orb->update(1.0f / 60.0f);
        ++updates;
    }
    // The eased flight gets within a hair of the target before its 30th update, which ends it.
    EXPECT_LE(updates, 30);
    EXPECT_GE(updates, 20);
    const float dx = orb->positionX() - 300.0f, dy = orb->positionY() - 500.0f;
    EXPECT_LT(dx * dx + dy * dy, 0.1f);
    EXPECT_EQ(sprite_->opacity(), 0) << "transparent on arrival";
}

TEST_F(OrbParticleTest, SpreadingSlowsByFivePercentAnUpdate) {
    auto orb = makeOrb(OrbParticle::KIND_MOVES_TO_TARGET, 100);
    orb->setVelocity(10.0f, -4.0f);
    orb->update(1.0f / 60.0f);
    orb->update(1.0f / 60.0f);
    // The orb moves by its velocity first and slows afterwards: 10 in the first update, 10 x 0.95
    // = 9.5 in the second.
    EXPECT_NEAR(orb->positionX(), 10.0f + 9.5f, 1e-4f);
    EXPECT_NEAR(orb->positionY(), -4.0f - 3.8f, 1e-4f);
    EXPECT_NEAR(orb->getVelocity().x, 10.0f * 0.95f * 0.95f, 1e-4f);
}

TEST_F(OrbParticleTest, AnyOtherKindLosesItsRewardAndShrinksAwayInEighteenUpdates) {
    auto orb = makeOrb(1, 5);
    BigNumber* reward = BigNumber::create();
    reward->setValue(250.0);
    orb->setReward(reward);
    reward->setValue(1.0);
    EXPECT_DOUBLE_EQ(orb->getReward()->getApproximateValue(), 250.0) << "the orb keeps its own copy";
    for (int update = 0; update < 5; ++update) orb->update(1.0f / 60.0f);
    EXPECT_EQ(orb->getState(), OrbParticleStateNS::Dying);
    EXPECT_DOUBLE_EQ(orb->getReward()->getApproximateValue(), 0.0);
    // The switching update already took the first 0.05.
    int updates = 1;
    while (!orb->isFinished() && updates < 40) {
        orb->update(1.0f / 60.0f);
        ++updates;
    }
    EXPECT_EQ(updates, 18);
    // From full size, 18 steps of 0.05 take off 0.9 and leave 0.1.
    EXPECT_NEAR(sprite_->scale(), 0.1f, 1e-4f);
}

}  // namespace
