/*
 * Checks when a TextLabel renders its texture, how it shrinks text to fit a box, and how shadows
 * and rings are drawn. An immediate label renders on creation and again in its setters, while a
 * deferred one marks its texture as pending and renders at commitTexture() or at its next visible
 * draw. renderCount() and renderedFontSize() expose the result of rendering, and pixel reads, draw
 * calls and fill counts show what reached the screen.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/FillMeter.h"
#include "engine/render/GLState.h"
#include "engine/render/GradientLayer.h"
#include "engine/text/TextRasterizer.h"
#include "scenes/kit/TextLabel.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

// The shrink and wrap tests depend on the glyph widths of this font, so another font could change
// their line counts.
const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TextLabelGl : public gltest::SceneFixture {};

TEST_F(TextLabelGl, ADeferredLabelRendersOnceAtTheNextCommit) {
    // The last argument makes the label deferred, so creation leaves the render count at 0.
    TextLabel* label = TextLabel::create("-", kSans, 20, engine::Size(), engine::TextAlignH::Left,
                                         engine::TextAlignV::Top, true);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->texturePending);
    EXPECT_EQ(label->renderCount(), 0);
    label->setString("one");
    label->setFontSize(24);
    label->setString("three");
    EXPECT_EQ(label->renderCount(), 0);
    EXPECT_TRUE(label->commitTexture());
    EXPECT_EQ(label->renderCount(), 1);
    EXPECT_FALSE(label->texturePending);
    // The return value tells whether a render took place; with nothing pending the call does
    // nothing.
    EXPECT_FALSE(label->commitTexture());
    EXPECT_EQ(label->renderCount(), 1);
    EXPECT_GT(label->contentSize().width, 20);
}

TEST_F(TextLabelGl, ADeferredLabelRendersAtItsNextDraw) {
    TextLabel* label = TextLabel::create("-", kSans, 20, engine::Size(), engine::TextAlignH::Left,
                                         engine::TextAlignV::Top, true);
    label->setString("drawn");
    label->setString("drawn twice");
    label->setPosition(360, 640);
    scene()->addChild(label);
    frames();
    // Two changes of text before the draw cost a single render.
    EXPECT_EQ(label->renderCount(), 1);
    EXPECT_FALSE(label->texturePending);
}

TEST_F(TextLabelGl, AnImmediateLabelRendersAtEverySetter) {
    TextLabel* label = TextLabel::create("a", kSans, 20);
    // Creation itself counts as the first render, so one setter brings the count to 2.
    EXPECT_EQ(label->renderCount(), 1);
    label->setString("b");
    EXPECT_EQ(label->renderCount(), 2);
    EXPECT_FALSE(label->texturePending);
}

TEST_F(TextLabelGl, ASingleLineLabelShrinksUntilOneLineFitsAndIsCentredInItsBox) {
    // 300 points wide: at 40 the text wraps, at some 0.8 power it fits on one line.
    TextLabel* label = TextLabel::create("-", kSans, 40, engine::Size(300, 0), engine::TextAlignH::Center,
                                         engine::TextAlignV::Top, true);
    // The shrink settings are plain fields. They can be set after creation because a deferred
    // label reads nothing for its texture until the commit.
    label->shrinkMode = TextLabel::SHRINK_SINGLE_LINE;
    label->shrinkHeight = 50;
    label->setString("Shrinking words here");
    label->commitTexture();
    const float ratio = label->renderedFontSize() / 40.0f;
    EXPECT_LT(ratio, 1.0f);
    // Each shrink step multiplies the size by 0.8, so this logarithm gives the number of steps and
    // must be whole: a rendered size of 25.6 would give a ratio of 0.64 and 2 steps.
    const float steps = std::log(ratio) / std::log(0.8f);
    EXPECT_NEAR(steps, std::round(steps), 1e-3);
    EXPECT_LE(std::round(steps), 3);
    // The requested size stays as set; the shrunken one shows just in renderedFontSize().
    EXPECT_FLOAT_EQ(label->fontSize(), 40);
    // Redrawn into the fitted box.
    EXPECT_FLOAT_EQ(label->contentSize().height, 50);
}

// A caption on a button in a box that two lines fit: plain, it wraps at its full size; told to
// keep one line, it shrinks until it does, and a line break of its own stays.
TEST_F(TextLabelGl, AOneLineCaptionShrinksRatherThanWrapInABoxTwoLinesFit) {
    // lines is the number of lines that the text takes at the size it was finally rendered in, and
    // shrinks tells whether that size is below the requested 26.
    struct Case {
        const char* text;
        bool oneLine;
        std::size_t lines;
        bool shrinks;
    };
    const Case cases[] = {{"OPEN MY CRATES FIRST", false, 2, false},
                          {"OPEN MY CRATES FIRST", true, 1, true},
                          {"OPEN", true, 1, false},
                          {"MORE\nGAMES", true, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextLabel* label = TextLabel::create("-", kSans, 26, engine::Size(200, 0), engine::TextAlignH::Center,
                                             engine::TextAlignV::Top, true);
        label->shrinkMode = TextLabel::SHRINK_SINGLE_LINE;
        label->shrinkHeight = 64;
        label->oneLine = c.oneLine;
        label->setString(c.text);
        label->commitTexture();
        EXPECT_EQ(label->renderedFontSize() < 26.0f, c.shrinks) << label->renderedFontSize();
        // The label does not report its lines, so the text is wrapped again with the rendered size
        // and the box width of 200.
        EXPECT_EQ(engine::TextRasterizer::wrap(c.text, kSans, label->renderedFontSize(), 200).size(), c.lines);
    }
}

TEST_F(TextLabelGl, TextThatAlwaysOverflowsEndsAtFourShrinkSteps) {
    TextLabel* label = TextLabel::create("-", kSans, 40, engine::Size(100, 0), engine::TextAlignH::Center,
                                         engine::TextAlignV::Top, true);
    label->shrinkMode = TextLabel::SHRINK_SINGLE_LINE;
    // No font size in reach fits a height of 2, so the shrinking has to end by its step limit.
    label->shrinkHeight = 2;
    label->setString("never fits");
    label->commitTexture();
    // 40 × 0.8 to the fourth power is 16.384.
    EXPECT_NEAR(label->renderedFontSize(), 40 * std::pow(0.8f, 4), 1e-3);
}

TEST_F(TextLabelGl, WithoutShrinkingTheFontStays) {
    TextLabel* label = TextLabel::create("a long text that wraps", kSans, 40, engine::Size(100, 0));
    // The text is far too wide for 100 points and wraps, but with no shrink mode set it keeps its
    // full size.
    EXPECT_FLOAT_EQ(label->renderedFontSize(), 40);
}

TEST_F(TextLabelGl, AShadowIsDrawnBesideTheText) {
    TextLabel* label = TextLabel::create("IIII", kSans, 60, engine::Size(), engine::TextAlignH::Left,
                                         engine::TextAlignV::Top);
    label->setColor(engine::Color3B(0, 0, 255));
    label->outlineType = TextLabel::OUTLINE_SHADOW;
    label->outlineColor = engine::Color4B(255, 0, 0, 255);
    label->outlineSize = 4;  // k = 6: the shadow is 26.4 points to the right
    label->outlineAngle = 0;
    // Anchored at its lower left corner, the label starts exactly at its position, which is where
    // the scan below begins vertically.
    label->setAnchorPoint(engine::Point(0, 0));
    label->setPosition(200, 600);
    scene()->addChild(label);
    frames();
    int red = 0, blue = 0;
    for (int y = 600; y < 600 + static_cast<int>(label->contentSize().height); ++y) {
        // The scan runs 40 columns past the text so that it takes in the shadow, which is shifted
        // by 26.4.
        for (int x = 180; x < 200 + static_cast<int>(label->contentSize().width) + 40; ++x) {
            gltest::Rgba c = atGL(x, y);
            // A pixel has to be strong in one colour and weak in the other, so blended edges where
            // text and shadow meet count for neither.
            if (c.r > 150 && c.b < 80) ++red;
            if (c.b > 150 && c.r < 80) ++blue;
        }
    }
    EXPECT_GT(red, 20);
    EXPECT_GT(blue, 20);
}

TEST_F(TextLabelGl, ALabelAtOpacityZeroDrawsNothingAndKeepsItsPendingTexture) {
    TextLabel* label = TextLabel::create("-", kSans, 20, engine::Size(), engine::TextAlignH::Left,
                                         engine::TextAlignV::Top, true);
    label->setOpacity(0);
    scene()->addChild(label);
    frames();
    // A label that cannot be seen skips its draw before the commit, so no time is spent on its
    // texture and the change stays waiting.
    EXPECT_TRUE(label->texturePending);
    EXPECT_EQ(label->renderCount(), 0);
}

}  // namespace

namespace {

TEST_F(TextLabelGl, AHalfOpaqueShadowTakesTheLabelsOpacity) {
    TextLabel* label = TextLabel::create("IIII", kSans, 60, engine::Size(), engine::TextAlignH::Left,
                                         engine::TextAlignV::Top);
    label->outlineType = TextLabel::OUTLINE_SHADOW;
    label->outlineColor = engine::Color4B(255, 0, 0, 255);
    label->outlineSize = 20;  // k = 30: the shadow lies 132 points to the right, clear of the text
    label->setOpacity(128);
    label->setAnchorPoint(engine::Point(0, 0));
    label->setPosition(100, 600);
    scene()->addChild(label);
    frames();
    int brightest = 0;
    const int width = static_cast<int>(label->contentSize().width);
    for (int y = 600; y < 600 + static_cast<int>(label->contentSize().height); ++y) {
        for (int x = 100 + 132; x < 100 + 132 + width; ++x) {
            // The text is white and so has full red as well. Its columns are left out, which
            // matters when the label is wider than the shift of 132.
            if (x < 100 + width) continue;  // only where the text itself is not
            // The brightest pixel is taken because glyph edges are partly covered and would pull
            // an average down.
            brightest = std::max(brightest, atGL(x, y).r);
        }
    }
    // Full red at an opacity of 128 over black gives 128, so the shadow's own alpha of 255 is
    // scaled by the label's opacity.
    EXPECT_NEAR(brightest, 128, 6);
}

// A ring that stands still is drawn from one kept picture: within rounding of its 24 copies
// (each copy's blend rounds to 8 bits, the picture's once),
// in far fewer draws and pixels; moving or fading it goes back to the copies.
TEST_F(TextLabelGl, AStillRingIsDrawnFromOneKeptPictureWithTheSamePixels) {
    // A backdrop that changes over the screen makes wrong blending show up, which a flat black one
    // could hide.
    scene()->addChild(engine::GradientLayer::create(engine::Color4B(30, 60, 90, 255), engine::Color4B(200, 150, 100, 255)));
    TextLabel* label = TextLabel::create("Ring me round", kSans, 60);
    ASSERT_NE(label, nullptr);
    label->outlineType = TextLabel::OUTLINE_RING;
    label->outlineSize = 1.2f;
    label->outlineColor = engine::Color4B(200, 30, 30, 255);
    label->setColor(engine::Color3B(225, 225, 220));
    // The fractional position, the scale and the rotation put the glyphs off the pixel grid, where
    // a kept picture is hardest to match.
    label->setPosition(351.37f, 640.61f);
    label->setScale(0.691f);
    label->setRotation(3.0f);
    scene()->addChild(label);
    engine::FillMeter::setEnabled(true);
    // Draws with both counters freshly reset and returns a copy of the pixels, as the next frame
    // replaces them.
    const auto frame = [&](unsigned& draws, double& fill) {
        engine::GLState::resetDrawCalls();
        engine::FillMeter::reset();
        frames();
        draws = engine::GLState::drawCalls();
        fill = engine::FillMeter::pixels();
        return frame_;
    };
    unsigned copiesDraws = 0, keptDraws = 0, bakedDraws = 0;
    double copiesFill = 0, keptFill = 0, bakedFill = 0;
    const std::vector<unsigned char> copies = frame(copiesDraws, copiesFill);
    ASSERT_NE(label->outlineRing(), nullptr);
    // The first frame cannot know that the ring stands still, so it draws the copies.
    EXPECT_EQ(label->outlineRing()->keptDraws(), 0);
    // The second frame makes the kept picture and already draws from it, as the count of 2 after
    // the third frame shows. Its own numbers include making the picture, so they are not compared.
    frame(bakedDraws, bakedFill);
    const std::vector<unsigned char> kept = frame(keptDraws, keptFill);
    EXPECT_EQ(label->outlineRing()->keptDraws(), 2);
    // One draw replaces 24, which saves 23; the rest of the frame costs the same.
    EXPECT_EQ(keptDraws + 23, copiesDraws);
    const double screen = 720.0 * 1280.0;  // the backdrop
    // The backdrop fills the screen in both frames, so it is subtracted before the label's own
    // fill is compared.
    EXPECT_LT((keptFill - screen) * 4, copiesFill - screen);

    int worst = 0;
    std::size_t ring = 0;
    const gltest::Rgba backdrop = atGL(20, 640);
    for (std::size_t i = 0; i < kept.size(); ++i) worst = std::max(worst, std::abs(kept[i] - copies[i]));
    for (int x = 150; x < 570; ++x) {
        // Looks at the latest frame, the one drawn from the kept picture. The limit on green
        // leaves out the nearly white text, so only the red ring is counted.
        for (int y = 600; y < 680; ++y) ring += atGL(x, y).r > backdrop.r + 60 && atGL(x, y).g < 100 ? 1 : 0;
    }
    EXPECT_LE(worst, 3) << "rounding only";
    EXPECT_GT(ring, 500u) << "the red ring shows";

    // Moved by a third of a pixel, then faded: drawn from the copies again.
    label->setPosition(351.7f, 640.61f);
    // A change of place makes the kept picture stale for this frame; once the label has stood
    // still for another frame, the count goes on from 2 to 3.
    frame(keptDraws, keptFill);
    EXPECT_EQ(keptDraws, copiesDraws);
    frame(keptDraws, keptFill);
    EXPECT_EQ(label->outlineRing()->keptDraws(), 3) << "still again at the new place";
    label->setOpacity(128);
    frame(keptDraws, keptFill);
    EXPECT_EQ(keptDraws, copiesDraws);
    // Still 3, since the fade sent this frame back to the copies.
    EXPECT_EQ(label->outlineRing()->keptDraws(), 3);
    // The meter is a global switch and this fixture has no TearDown of its own to turn it off.
    engine::FillMeter::setEnabled(false);
}

}  // namespace
