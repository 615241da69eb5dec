/*
 * Tests the small scene helpers that can be checked without a GL view: point and colour
 * arithmetic, node size and visibility, menu padding and retain counts. Most cases build a plain
 * node or object, call one helper and compare the result. Objects come from create() with a
 * pending autorelease, so those that must last are held in a RefPtr or by a parent node.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions/CallWithObject.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"
#include "engine/core/Node.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/MenuItem.h"
#include "scenes/kit/ColorUtil.h"
#include "scenes/kit/MenuItemUtil.h"
#include "scenes/kit/NodeUtil.h"
#include "scenes/kit/PointUtil.h"
#include "scenes/kit/RetainUtil.h"

using engine::Color3B;
using engine::Point;

TEST(PointUtil, BlendRunsFromThePointToTheOther) {
    const Point a(2, 4), b(10, -4);
    EXPECT_EQ(PointUtil::blendWithPoint(a, b, 0), a);
    EXPECT_EQ(PointUtil::blendWithPoint(a, b, 1), b);
    // Halfway from (2, 4) to (10, -4) is (2 + 8 * 0.5, 4 - 8 * 0.5) = (6, 0).
    EXPECT_EQ(PointUtil::blendWithPoint(a, b, 0.5f), Point(6, 0));
}

TEST(PointUtil, ArithmeticAndAngles) {
    EXPECT_EQ(PointUtil::add(Point(1, 2), Point(3, 4)), Point(4, 6));
    EXPECT_EQ(PointUtil::subtract(Point(1, 2), Point(3, 4)), Point(-2, -2));
    EXPECT_EQ(PointUtil::multiply(Point(1, 2), 3), Point(3, 6));
    EXPECT_FLOAT_EQ(PointUtil::length(Point(3, 4)), 5);
    EXPECT_FLOAT_EQ(PointUtil::lengthSquared(Point(3, 4)), 25);
    // Angles are measured from the positive x axis, so straight up is 90 degrees. The point on the
    // negative x axis gives plus pi, not minus pi.
    EXPECT_NEAR(PointUtil::degrees(Point(0, 1)), 90, 1e-4);
    EXPECT_NEAR(PointUtil::radians(Point(-1, 0)), 3.1415927f, 1e-5);
    EXPECT_EQ(PointUtil::toString(Point(1.5f, -2)), "{1.500,-2.000}");
}

// A text and the colour it should give; text that cannot be read as a colour gives black, with no
// separate error.
struct ColourCase {
    const char* text;
    Color3B expected;
};

class ColorUtilFromString : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColorUtilFromString, ReadsThreeNumbersBetweenBraces) {
    const Color3B c = ColorUtil::fromString(GetParam().text);
    EXPECT_EQ(c, GetParam().expected) << GetParam().text;
}

// Missing or reversed braces, nested braces, a lone number and an empty first number all give
// black. Two numbers are accepted and leave blue at 0. Values are cut to a whole number and
// limited to 0..255, so 300, -5 and 12.9 become 255, 0 and 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColorUtilFromString,
    ::testing::Values(ColourCase{"{255,128,0}", {255, 128, 0}}, ColourCase{"{ 10, 20, 30 }", {10, 20, 30}},
                      ColourCase{"255,128,0", {0, 0, 0}}, ColourCase{"{255}", {0, 0, 0}},
                      ColourCase{"{}", {0, 0, 0}}, ColourCase{"}1,2,3{", {0, 0, 0}},
                      ColourCase{"{1,{2},3}", {0, 0, 0}}, ColourCase{"{,2,3}", {0, 0, 0}},
                      ColourCase{"{7,8}", {7, 8, 0}}, ColourCase{"{300,-5,12.9}", {255, 0, 12}}));

TEST(ColorUtil, BlendMixesEachChannel) {
    // Red and blue both come to 127.5 and lose the fraction.
    EXPECT_EQ(ColorUtil::blendWithColor({0, 100, 255}, {255, 200, 0}, 0.5f), Color3B(127, 150, 127));
    // The factor is not limited, but the channels are. At 2.0 green reaches 100 + 100 * 2 = 300
    // and stops at 255, where a factor held to 1 would have given 200; blue falls to -255 and
    // stops at 0.
    EXPECT_EQ(ColorUtil::blendWithColor({0, 100, 255}, {255, 200, 0}, 2.0f), Color3B(255, 255, 0));
}

// Width and height are content size times scale, and setting them changes the scale: 100 / 50 = 2
// across and 10 / 20 = 0.5 down.
TEST(NodeUtil, SizesFollowTheScale) {
    engine::RefPtr<engine::Node> node(engine::Node::create());
    node->setContentSize(engine::Size(50, 20));
    NodeUtil::setWidth(node.get(), 100);
    NodeUtil::setHeight(node.get(), 10);
    EXPECT_FLOAT_EQ(node->scaleX(), 2);
    EXPECT_FLOAT_EQ(node->scaleY(), 0.5f);
    EXPECT_FLOAT_EQ(NodeUtil::getWidth(node.get()), 100);
    EXPECT_FLOAT_EQ(NodeUtil::getHeight(node.get()), 10);
}

// With a content size of zero no scale can produce the wanted width, so the call leaves the scale
// alone instead of dividing by zero.
TEST(NodeUtil, SetWidthOnAnEmptyNodeLeavesItsScale) {
    engine::RefPtr<engine::Node> node(engine::Node::create());
    node->setScaleX(3);
    NodeUtil::setWidth(node.get(), 100);
    NodeUtil::setHeight(node.get(), 100);
    EXPECT_FLOAT_EQ(node->scaleX(), 3);
    EXPECT_FLOAT_EQ(node->scaleY(), 1);
}

TEST(NodeUtil, CoordinatesAndHitTest) {
    engine::RefPtr<engine::Node> node(engine::Node::create());
    node->setContentSize(engine::Size(10, 10));
    NodeUtil::setX(node.get(), 100);
    NodeUtil::setY(node.get(), 50);
    EXPECT_EQ(node->position(), Point(100, 50));
    EXPECT_FLOAT_EQ(NodeUtil::getX(node.get()), 100);
    // The node covers 10 by 10 units starting at its position (100, 50), so x = 105 is inside and
    // x = 95 is to the left of it.
    EXPECT_TRUE(NodeUtil::hitTest(node.get(), Point(105, 55)));
    EXPECT_FALSE(NodeUtil::hitTest(node.get(), Point(95, 55)));
    EXPECT_FALSE(NodeUtil::hitTest(nullptr, Point()));
}

// The mark is set on the whole tree from its root and taken off the same way, so testing the
// parent also clears the child.
TEST(NodeUtil, EnterTestMarksTheTreeUntilTested) {
    engine::RefPtr<engine::Node> parent(engine::Node::create());
    engine::Node* child = engine::Node::create();
    parent->addChild(child);
    NodeUtil::prepareTestOnEnter(parent.get());
    EXPECT_TRUE(NodeUtil::isAwaitingEnterTest(parent.get()));
    EXPECT_TRUE(NodeUtil::isAwaitingEnterTest(child));
    NodeUtil::testOnEnter(parent.get());
    EXPECT_FALSE(NodeUtil::isAwaitingEnterTest(parent.get()));
    EXPECT_FALSE(NodeUtil::isAwaitingEnterTest(child));
}

// The effective count leaves out the release still owed to the autorelease pool. A new object
// therefore counts 0, and a retain makes it 1. Draining the pool pays off that release and the
// figure stays 1.
TEST(RetainUtil, AFreshAutoreleasedObjectCountsZero) {
    engine::String* text = engine::String::create("x");
    EXPECT_EQ(RetainUtil::effectiveRetainCount(text), 0u);
    text->retain();
    EXPECT_EQ(RetainUtil::effectiveRetainCount(text), 1u);
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(RetainUtil::effectiveRetainCount(text), 1u);
    // This gives up the last reference, so the text must not be used after it.
    text->release();
    EXPECT_EQ(RetainUtil::effectiveRetainCount(nullptr), 0u);
}

TEST(MenuItemUtil, PaddingIsKeptPerItem) {
    engine::RefPtr<engine::MenuItem> item(engine::MenuItem::create());
    EXPECT_FLOAT_EQ(MenuItemUtil::getPadding(item.get()), 0);
    MenuItemUtil::setPadding(item.get(), 12);
    EXPECT_FLOAT_EQ(MenuItemUtil::getPadding(item.get()), 12);
    EXPECT_FLOAT_EQ(MenuItemUtil::getPadding(nullptr), 0);
}

// Drawing and visibility are separate switches: a node with drawing off still reports itself
// visible. A null node counts as not drawn.
TEST(NodeUtil, AnUndrawnNodeKeepsItsVisibility) {
    engine::RefPtr<engine::Node> node(engine::Node::create());
    NodeUtil::setDrawEnabled(node.get(), false);
    EXPECT_FALSE(NodeUtil::isDrawEnabled(node.get()));
    EXPECT_TRUE(node->isVisible());
    EXPECT_FALSE(NodeUtil::isDrawEnabled(nullptr));
}

// The object serves as a condition: null leaves the node hidden, and an object shows it. The
// action form carries the same node and object for later use.
TEST(NodeUtil, TheVisibilityCallShowsOnlyWithAnObject) {
    engine::RefPtr<engine::Node> node(engine::Node::create());
    node->setVisible(false);
    NodeUtil::setVisibleWithObject(node.get(), nullptr);
    EXPECT_FALSE(node->isVisible());
    engine::RefPtr<engine::String> object(engine::String::create("x"));
    NodeUtil::setVisibleWithObject(node.get(), object.get());
    EXPECT_TRUE(node->isVisible());
    node->setVisible(false);
    engine::RefPtr<engine::CallWithObject> action(NodeUtil::visibleWithObjectAction(node.get(), object.get()));
    // Stepping the action by hand to its end avoids the need for a running scene.
    action->update(1.0f);
    EXPECT_TRUE(node->isVisible());
}

// The log is read by position, so the order of its eight lines is part of what is tested.
TEST(RetainUtil, TheLiveObjectLogCountsSprites) {
    const std::vector<std::string> before = RetainUtil::logLiveObjects();
    ASSERT_EQ(before.size(), 8u);
    engine::RefPtr<engine::Sprite> sprite(engine::Sprite::create());
    const std::vector<std::string> after = RetainUtil::logLiveObjects();
    // Takes the number after the colon; atol skips the space. Comparing with the earlier count
    // keeps the test valid when other sprites are still alive.
    const long count = std::atol(before[1].substr(before[1].find(':') + 1).c_str());
    EXPECT_EQ(after[1], "Sprite: " + std::to_string(count + 1));
    EXPECT_EQ(after[5], "Array: 0");
    EXPECT_EQ(after[6], "Image");
    EXPECT_EQ(after[7].rfind("Scheduler: ", 0), 0u);
}
