/*
 * Checks points, rectangles, transforms, projections, colours, vertex layout and text parsing
 * against values worked out by hand. The transform tests send the same points through two forms,
 * affine and 4x4 or perspective and orthographic, and expect them to agree. Where trigonometry or
 * inversion rounds, the comparison allows a small tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color4F.h"
#include "engine/base/GeometryText.h"
#include "engine/base/Mat4.h"
#include "engine/base/Quad.h"
#include "engine/base/Rect.h"

namespace {

using engine::AffineTransform;
using engine::Mat4;
using engine::Point;
using engine::Rect;
using engine::Size;

TEST(Geometry, PointArithmeticAndLengths) {
    const Point p(3, 4);
    EXPECT_FLOAT_EQ(p.length(), 5.0f);
    EXPECT_EQ(p + Point(1, 1), Point(4, 5));
    EXPECT_EQ(p * 2.0f, Point(6, 8));
    // Division by zero gives the origin and not infinities. In the same way a zero vector
    // normalises to itself and not to NaN.
    EXPECT_EQ(p / 0.0f, Point());
    EXPECT_TRUE(p.normalized().fuzzyEquals(Point(0.6f, 0.8f), 1e-6f));
    EXPECT_EQ(Point().normalized(), Point());
    EXPECT_FLOAT_EQ(p.distance(Point(0, 0)), 5.0f);
}

TEST(Geometry, RectEdgesContainmentAndIntersection) {
    const Rect r(10, 20, 30, 40);
    EXPECT_FLOAT_EQ(r.minX(), 10);
    EXPECT_FLOAT_EQ(r.midX(), 25);
    EXPECT_FLOAT_EQ(r.maxY(), 60);
    // Edges count as inside: x runs from 10 to 40 and y from 20 to 60, so the corner (10,60) is
    // contained. Rectangles that only touch, as at (40,60), also intersect, while one starting at
    // x 41 doesn't.
    EXPECT_TRUE(r.containsPoint(Point(10, 60)));
    EXPECT_FALSE(r.containsPoint(Point(9.9f, 30)));
    EXPECT_TRUE(r.intersectsRect(Rect(40, 60, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(Rect(41, 20, 5, 5)));
    EXPECT_EQ(r.unionWith(Rect(0, 0, 1, 1)), Rect(0, 0, 40, 60));
}

TEST(Geometry, AffineTransformsComposeAndInvert) {
    // In a.concat(b), a is applied first. The opposite order would move (1,1) to (11,1), rotate it
    // to (-1,11) and scale it to (-2,33).
    const AffineTransform t =
        AffineTransform::scaling(2, 3).concat(AffineTransform::rotation(static_cast<float>(M_PI / 2)))
            .concat(AffineTransform::translation(10, 0));
    const Point p = t.apply(Point(1, 1));  // scale (2,3), rotate ccw 90 → (-3,2), move → (7,2)
    EXPECT_NEAR(p.x, 7.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    const Point back = t.inverted().apply(p);
    EXPECT_NEAR(back.x, 1.0f, 1e-5f);
    EXPECT_NEAR(back.y, 1.0f, 1e-5f);
    // A scale of zero can't be undone, so the inverse falls back to the identity.
    EXPECT_EQ(AffineTransform::scaling(0, 0).inverted(), AffineTransform::identity());
    // Applying a transform to a rectangle gives the upright box around the result. A 2 by 2 square
    // turned by 45 degrees is as wide as its diagonal, about 2.83.
    const Rect box = AffineTransform::rotation(static_cast<float>(M_PI / 4)).apply(Rect(0, 0, 2, 2));
    EXPECT_NEAR(box.size.width, 2 * std::sqrt(2.0f), 1e-5f);
}

TEST(Geometry, Mat4MatchesTheAffineFormAndInverts) {
    // The six values all differ, so two fields swapped in the conversion would show.
    const AffineTransform t{0.5f, 0.25f, -1.0f, 2.0f, 30.0f, -4.0f};
    const Mat4 m = Mat4::fromAffine(t);
    const Point expected = t.apply(Point(3, 5));
    const Point got = m.transformPoint(Point(3, 5));
    EXPECT_FLOAT_EQ(got.x, expected.x);
    EXPECT_FLOAT_EQ(got.y, expected.y);
    const Mat4 product = m * m.inverted();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product.m[i], Mat4::identity().m[i], 1e-5f) << i;
    EXPECT_EQ(m.toAffine(), t);
}

TEST(Geometry, OrthographicMapsTheWindowOntoClipSpace) {
    const Mat4 ortho = Mat4::orthographic(0, 720, 0, 1280, -1024, 1024);
    const Point corner = ortho.transformPoint(Point(720, 1280));
    EXPECT_FLOAT_EQ(corner.x, 1.0f);
    EXPECT_FLOAT_EQ(corner.y, 1.0f);
    const Point origin = ortho.transformPoint(Point(0, 0));
    EXPECT_FLOAT_EQ(origin.x, -1.0f);
}

TEST(Geometry, PerspectiveAtTheDefaultEyeMapsZeroDepthLikeOrtho) {
    const float w = 720, h = 1280;
    // The distance at which a 60 degree view just spans the height at depth zero: half the height
    // over the tangent of half the angle, 640 / 0.577, or about 1108.5.
    const float eyeZ = h / (2.0f * std::tan(static_cast<float>(M_PI) / 6.0f));
    // The view matrix stands on the right and is applied first. The far plane lies h beyond depth
    // zero, so that plane isn't clipped.
    const Mat4 mvp = Mat4::perspective(60, w / h, 0.5f, eyeZ + h) *
                     Mat4::lookAt(w / 2, h / 2, eyeZ, w / 2, h / 2, 0, 0, 1, 0);
    const Mat4 ortho = Mat4::orthographic(0, w, 0, h, -1024, 1024);
    for (const Point& p : {Point(0, 0), Point(100, 900), Point(720, 1280)}) {
        const Point a = mvp.transformPoint(p);
        const Point b = ortho.transformPoint(p);
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
    }
}

TEST(Geometry, ColourConversionsRoundAndClamp) {
    const engine::Color4F f(1.5f, 0.5f, -1.0f, 1.0f);
    // 1.5 and -1 are clamped to 255 and 0. 0.5 * 255 is 127.5, which rounds up to 128 where
    // cutting would give 127.
    EXPECT_EQ(f.toColor4B(), engine::Color4B(255, 128, 0, 255));
    EXPECT_FLOAT_EQ(engine::Color4F(engine::Color4B(51, 0, 0, 255)).r, 0.2f);
    EXPECT_EQ(sizeof(engine::Vertex), 24u);
    EXPECT_EQ(sizeof(engine::Quad), 96u);
    // A Quad is four Vertex records of 24 bytes without padding, and tl is the third, at 2 * 24.
    // Reordering or adding fields changes these offsets.
    EXPECT_EQ(offsetof(engine::Quad, tl), 48u);
    EXPECT_EQ(offsetof(engine::Vertex, u), 16u);
}

struct TextCase {
    const char* text;
    Rect expected;
};

TEST(GeometryText, ParsesPointsSizesAndRectsAndGivesZeroForMalformedText) {
    EXPECT_EQ(engine::parsePoint("{720,1140}"), Point(720, 1140));
    EXPECT_EQ(engine::parsePoint(" { -3.5 , 2 } "), Point(-3.5f, 2));
    EXPECT_EQ(engine::parseSize("{16, 32}"), Size(16, 32));
    // Malformed text gives a rectangle of zeros, with nothing kept from the part that did parse.
    // Blanks between the parts are accepted, but text after the last brace isn't.
    const TextCase rects[] = {
        {"{{1,2},{3,4}}", Rect(1, 2, 3, 4)},
        {"{ {0, 0.5} , {10,20} }", Rect(0, 0.5f, 10, 20)},
        {"{{1,2},{3,4}", Rect()},
        {"{{1,2},{3}}", Rect()},
        {"{1,2,3,4}", Rect()},
        {"", Rect()},
        {"{{a,2},{3,4}}", Rect()},
        {"{{1,2},{3,4}} trailing", Rect()},
    };
    for (const auto& c : rects) EXPECT_EQ(engine::parseRect(c.text), c.expected) << c.text;
    // "{nan,1}" must be refused explicitly, since the C library's number parsers accept nan as a
    // number.
    for (const char* bad : {"", "{1}", "1,2", "{1,2", "{,}", "{1;2}", "{1,2}}", "{nan,1}"}) {
        EXPECT_EQ(engine::parsePoint(bad), Point()) << bad;
    }
}

}  // namespace
