/*
 * Applies the body helpers to a dynamic body with two fixtures, a box and a circle, so that a
 * helper which changed just the first fixture would fail. The world owns the body and frees it
 * with the fixture object.
 */
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "foundation/Box2DUtil.h"

namespace {

class Box2DUtilFixture : public ::testing::Test {
protected:
    void SetUp() override {
        b2BodyDef definition;
        definition.type = b2_dynamicBody;
        body_ = world_.CreateBody(&definition);
        b2PolygonShape box;
        box.SetAsBox(1.0f, 1.0f);
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        body_->CreateFixture(&box, 1.0f);
        body_->CreateFixture(&circle, 1.0f);
    }
    b2World world_{b2Vec2(0.0f, -10.0f)};
    b2Body* body_ = nullptr;
};

TEST_F(Box2DUtilFixture, ChangesDensityAndMassOfEveryFixture) {
    float before = body_->GetMass();
    Box2DUtil::changeBodyDensity(body_, 3.0f);
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) EXPECT_EQ(f->GetDensity(), 3.0f);
    // Mass is proportional to density, so 1 to 3 triples it. Box2D updates the mass only when it
    // is recomputed after a density change.
    EXPECT_FLOAT_EQ(body_->GetMass(), before * 3.0f);
}

TEST_F(Box2DUtilFixture, SetsSensorAndFilterBits) {
    Box2DUtil::setSensor(body_, true);
    Box2DUtil::setFilterMask(body_, 0x00F0);
    Box2DUtil::setFilterCategory(body_, 0x0004);
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
        EXPECT_TRUE(f->IsSensor());
        EXPECT_EQ(f->GetFilterData().maskBits, 0x00F0);
        EXPECT_EQ(f->GetFilterData().categoryBits, 0x0004);
    }
    // A null body must be ignored without a crash.
    Box2DUtil::setSensor(nullptr, true);
    Box2DUtil::changeBodyDensity(nullptr, 1.0f);
}

}  // namespace
