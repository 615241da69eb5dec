/*
 * Steps a floating crate by hand, one update at a time, through its two lives: drifting off
 * untouched, or breaking on a tap and flying to its end position. The crate is a child of a plain
 * node, and that node's child count shows whether a break-up clip was added beside it. A last
 * table checks which look each crate type gets and that a new crate starts idle.
 */
#include <gtest/gtest.h>

#include "battle/CrateParticle.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Node.h"

namespace {

class CrateParticleTest : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::shared().drain(); }
};

TEST_F(CrateParticleTest, ACrateLeftAloneDriftsOffAtTheRightWithoutBreaking) {
    // The node is held for the whole test and keeps the crate alive as its child, so the raw crate
    // pointer stays good.
    engine::RefPtr<engine::Node> battle(engine::Node::create());
    CrateParticle* crate = CrateParticle::createWithType(CrateTypeNS::WOODEN);
    ASSERT_NE(crate, nullptr);
    battle->addChild(crate);
    crate->setPosition(0.0f, 400.0f);
    int updates = 0;
    // From x = 0 the crate stands at exactly 1000 after 1000 updates, which is not yet past it, so
    // update 1001 finishes it. The limit of 2000 ends the loop if it never finishes.
    while (!crate->isFinished() && updates < 2000) {
        crate->update(1.0f / 60.0f);
        ++updates;
    }
    EXPECT_EQ(updates, 1001) << "one point right per update until past x = 1000";
    EXPECT_FALSE(crate->isHit());
    EXPECT_EQ(battle->childCount(), 1u) << "no break-up clip";
}

TEST_F(CrateParticleTest, ATappedCrateBreaksOnceAndFliesToItsEnd) {
    engine::RefPtr<engine::Node> battle(engine::Node::create());
    CrateParticle* crate = CrateParticle::createWithType(CrateTypeNS::STEEL);
    ASSERT_NE(crate, nullptr);
    battle->addChild(crate);
    crate->setPosition(100.0f, 300.0f);
    crate->setEndPosition(engine::Point(600.0f, 1000.0f));
    crate->onHit();
    EXPECT_EQ(crate->getState(), CrateParticle::STATE_COLLECTED);
    EXPECT_TRUE(crate->isHit());
    EXPECT_EQ(crate->getVelocity(), engine::Point(0.0f, 0.0f));
    const std::size_t afterFirst = battle->childCount();
    EXPECT_EQ(afterFirst, 2u) << "the break-up clip joins the crate";
    crate->onHit();
    EXPECT_EQ(battle->childCount(), afterFirst) << "a second tap breaks nothing more";
    for (int update = 0; update < 31 && !crate->isFinished(); ++update) crate->update(1.0f / 60.0f);
    EXPECT_TRUE(crate->isFinished());
    const float dx = crate->positionX() - 600.0f, dy = crate->positionY() - 1000.0f;
    // A squared distance, so the crate may end about 0.3 from its target.
    EXPECT_LT(dx * dx + dy * dy, 0.1f);
}

TEST_F(CrateParticleTest, EachCrateTypeWearsItsLook) {
    const struct {
        CrateTypeNS::CrateType type;
        const char* look;
    } cases[] = {{CrateTypeNS::WOODEN, "crate_wooden"},
                 {CrateTypeNS::BOSS, "crate_wooden"},
                 {CrateTypeNS::STEEL, "crate_steel"},
                 {CrateTypeNS::DRONE, "crate_mystery"},
                 {CrateTypeNS::QUIZ, "crate_mystery"}};
    for (const auto& c : cases) {
        CrateParticle* crate = CrateParticle::createWithType(c.type);
        ASSERT_NE(crate, nullptr);
        EXPECT_EQ(crate->getLook(), c.look) << c.type;
        EXPECT_EQ(crate->getState(), CrateParticle::STATE_IDLE);
    }
}

}  // namespace
