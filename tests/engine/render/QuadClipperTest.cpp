#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/QuadClipper.h"

namespace {

using engine::Mat4;
using engine::Quad;
using engine::QuadClipper;
using engine::Vertex;

// A window of 100 x 200 points with its origin at the bottom left, as the 2D projection maps it.
const Mat4 kWindow = Mat4::orthographic(0, 100, 0, 200, -1024, 1024);

Vertex corner(float x, float y, float u, float v) {
    Vertex c;
    c.x = x;
    c.y = y;
    c.u = u;
    c.v = v;
    c.color = engine::Color4B(200, 100, 50, 255);
    return c;
}

// A sprite's quad from (x0, y0) to (x1, y1) showing the whole texture.
Quad rect(float x0, float y0, float x1, float y1) {
    return {corner(x0, y0, 0, 1), corner(x1, y0, 1, 1), corner(x0, y1, 0, 0), corner(x1, y1, 1, 0)};
}

// The margin past each edge in points: 1/64 of half the window.
constexpr float kMarginX = 50.0f / 64.0f, kMarginY = 100.0f / 64.0f;

TEST(QuadClipper, KeepsHidesOrTrimsByWhatTheWindowShows) {
    struct Case {
        const char* name;
        Quad quad;
        Mat4 mvp;
        QuadClipper::Fit fit;
    };
    Quad twoColours = rect(-500, 10, 500, 20);
    twoColours.tr.color = engine::Color4B(0, 0, 0, 255);
    Quad skewedTexture = rect(-500, 10, 500, 20);
    skewedTexture.tr.u = 0.5f;
    const Case cases[] = {
        {"inside", rect(10, 10, 90, 190), kWindow, QuadClipper::Fit::Whole},
        {"within the margin", rect(-0.5f, -1, 100.5f, 201), kWindow, QuadClipper::Fit::Whole},
        {"left of the window", rect(-50, 10, -1, 20), kWindow, QuadClipper::Fit::Hidden},
        {"above the window", rect(10, 205, 20, 400), kWindow, QuadClipper::Fit::Hidden},
        {"wider than the window", rect(-500, 10, 500, 20), kWindow, QuadClipper::Fit::Trimmed},
        {"turned 45 degrees across the window",
         rect(-500, 10, 500, 20), kWindow * Mat4::rotationZ(static_cast<float>(M_PI) / 4), QuadClipper::Fit::Whole},
        {"turned 45 degrees and wholly left of it",
         rect(-600, -10, -500, 10), kWindow * Mat4::rotationZ(static_cast<float>(M_PI) / 4), QuadClipper::Fit::Hidden},
        {"corners of two colours", twoColours, kWindow, QuadClipper::Fit::Whole},
        {"texture coordinates no parallelogram", skewedTexture, kWindow, QuadClipper::Fit::Whole},
        {"behind the eye", rect(-500, 10, 500, 20), Mat4::perspective(60, 0.5f, 1, 1000) * Mat4::translation(0, 0, 10),
         QuadClipper::Fit::Whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quad trimmed;
        EXPECT_EQ(QuadClipper(c.mvp).clip(c.quad, trimmed), c.fit);
    }
}

TEST(QuadClipper, ATrimmedQuadKeepsItsTexelsWhereTheyWere) {
    struct Case {
        const char* name;
        Quad quad;
        Mat4 mvp;
        float x0, y0, x1, y1;  // the trimmed quad's bounds in the quad's own points
    };
    const Mat4 threeD = Mat4::perspective(60, 0.5f, 10, 1000) *
                        Mat4::lookAt(50, 100, 173.2f, 50, 100, 0, 0, 1, 0);  // the window at z 0
    const Case cases[] = {
        {"wider", rect(-500, 10, 500, 20), kWindow, -kMarginX, 10, 100 + kMarginX, 20},
        {"taller and higher", rect(20, -100, 40, 1000), kWindow, 20, -kMarginY, 40, 200 + kMarginY},
        {"both ways", rect(-300, -300, 300, 300), kWindow, -kMarginX, -kMarginY, 100 + kMarginX, 200 + kMarginY},
        {"under the perspective projection", rect(-500, 10, 500, 20), threeD, 0, 10, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quad trimmed;
        ASSERT_EQ(QuadClipper(c.mvp).clip(c.quad, trimmed), QuadClipper::Fit::Trimmed);
        if (c.x1 > c.x0) {
            EXPECT_NEAR(trimmed.bl.x, c.x0, 0.01f);
            EXPECT_NEAR(trimmed.tr.x, c.x1, 0.01f);
        } else {
            // The window's own width depends on the camera: the trimmed edges lie just past it.
            EXPECT_LT(trimmed.bl.x, 0.0f);
            EXPECT_GT(trimmed.tr.x, 100.0f);
            EXPECT_GT(trimmed.bl.x, -10.0f);
            EXPECT_LT(trimmed.tr.x, 110.0f);
        }
        EXPECT_NEAR(trimmed.bl.y, c.y0, 0.01f);
        EXPECT_NEAR(trimmed.tr.y, c.y1, 0.01f);
        // Exactly shared edges, so that the two triangles still pair into a rectangle.
        EXPECT_EQ(trimmed.bl.x, trimmed.tl.x);
        EXPECT_EQ(trimmed.br.x, trimmed.tr.x);
        EXPECT_EQ(trimmed.bl.y, trimmed.br.y);
        EXPECT_EQ(trimmed.tl.y, trimmed.tr.y);
        // Each corner's texture coordinates are the untrimmed quad's at that point.
        for (const Vertex* v : {&trimmed.bl, &trimmed.br, &trimmed.tl, &trimmed.tr}) {
            const float u = (v->x - c.quad.bl.x) / (c.quad.br.x - c.quad.bl.x);
            const float t = (v->y - c.quad.bl.y) / (c.quad.tl.y - c.quad.bl.y);
            EXPECT_NEAR(v->u, u, 1e-5f);
            EXPECT_NEAR(v->v, 1.0f - t, 1e-5f);
            EXPECT_EQ(v->color.r, 200);
        }
    }
}

TEST(QuadClipper, AQuadTurnedARightAngleIsTrimmedAlongTheWindowsAxes) {
    // Turned a quarter about the window's centre: the quad's x runs along the window's y.
    const Mat4 turned = kWindow * Mat4::translation(50, 100, 0) * Mat4::rotationZ(static_cast<float>(M_PI) / 2) *
                        Mat4::translation(-50, -100, 0);
    Quad trimmed;
    ASSERT_EQ(QuadClipper(turned).clip(rect(-500, 95, 600, 105), trimmed), QuadClipper::Fit::Trimmed);
    // The window's y (0..200) is the quad's x from -50 to 150 here.
    EXPECT_NEAR(std::fmin(trimmed.bl.x, trimmed.br.x), -50 - kMarginY, 0.05f);
    EXPECT_NEAR(std::fmax(trimmed.bl.x, trimmed.br.x), 150 + kMarginY, 0.05f);
    EXPECT_EQ(trimmed.bl.y, 95.0f);
    EXPECT_EQ(trimmed.tl.y, 105.0f);
}

}  // namespace
