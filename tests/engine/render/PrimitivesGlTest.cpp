/*
 * Draws simple shapes from a node's own draw call and probes the finished frame for them. The node
 * sits at (100, 100) in the scene, so a shape given in the node's points shows up 100 further
 * right and up, and each probe checks its place as well as its colour.
 */
#include <gtest/gtest.h>

#include "engine/render/Primitives.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

using engine::Point;
using engine::Primitives;

// A node drawing development aids in its draw, under its own transform.
class Sketch : public engine::Node {
public:
    static Sketch* create() {
        auto* node = new Sketch;
        node->init();
        node->autorelease();
        return node;
    }
    void draw() override {
        Primitives::setColor(engine::Color4F(1, 0, 0, 1));
        Primitives::drawSolidRect(Point(0, 0), Point(50, 50));
        Primitives::setColor(engine::Color4F(0, 1, 0, 1));
        Primitives::drawCircle(Point(150, 25), 25, 32, true);
        Primitives::setColor(engine::Color4F(0, 0, 1, 1));
        Primitives::drawLine(Point(0, 100), Point(200, 100));
        const Point triangle[3] = {{250, 0}, {300, 0}, {250, 50}};
        Primitives::setColor(engine::Color4F(1, 1, 0, 0.5f));
        Primitives::drawSolidPoly(triangle, 3);
        Primitives::setPointSize(6);
        Primitives::setColor(engine::Color4F(1, 1, 1, 1));
        Primitives::drawPoint(Point(400, 25));
        Primitives::drawPoly(triangle, 1, false);  // too few points: nothing
    }
};

class PrimitivesGl : public gltest::SceneFixture {};

TEST_F(PrimitivesGl, ShapesDrawUnderTheNodesTransform) {
    Sketch* sketch = Sketch::create();
    sketch->setPosition(100, 100);
    scene()->addChild(sketch);
    frames();
    EXPECT_TRUE(gltest::near(atGL(125, 125), {255, 0, 0, 255}));
    EXPECT_TRUE(gltest::near(atGL(250, 125), {0, 255, 0, 255}));
    // 35 points left of the circle's centre, outside its radius of 25.
    EXPECT_TRUE(gltest::near(atGL(215, 125), {0, 0, 0, 255}));
    // A one-pixel line lands on one of the rows next to its y.
    int lineRows = 0;
    for (int y = 198; y <= 202; ++y) lineRows += atGL(150, y).b > 250 ? 1 : 0;
    EXPECT_EQ(lineRows, 1);
    // Yellow at half alpha over the black frame gives 128, 128, 0. The probe is the node's point
    // (260, 10), inside the triangle. The frame's alpha is left out of the comparison by setting
    // both to 0.
    const gltest::Rgba half = atGL(360, 110);
    EXPECT_TRUE(gltest::near({half.r, half.g, half.b, 0}, {128, 128, 0, 0}));
    EXPECT_TRUE(gltest::near(atGL(500, 125), {255, 255, 255, 255}));
    // A point of size 6 reaches 3 pixels from its centre, so 5 away is background.
    EXPECT_TRUE(gltest::near(atGL(505, 125), {0, 0, 0, 255}));
}

}  // namespace
