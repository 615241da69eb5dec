/*
 * Draws labels through a real GL scene and reads back pixels, sizes and texture heights. TrueType
 * labels are checked for tint, wrapping, content scale and how often a setter renders again;
 * bitmap-font labels are checked against a page painted on the spot. Each drawing test adds its
 * label to the scene and runs frames before it reads pixels, since atGL sees the last drawn frame.
 */
#include <gtest/gtest.h>

#include "engine/render/TextureCache.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/BitmapFontLabel.h"
#include "engine/text/TTFLabel.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

using engine::TTFLabel;

const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class LabelGl : public gltest::SceneFixture {
protected:
    // Textures and parsed fonts sit in process-wide caches, so both are emptied to keep one test's
    // pages from reaching the next. This happens before the base fixture is taken down.
    void TearDown() override {
        engine::TextureCache::shared().removeAll();
        engine::BitmapFont::purgeCache();
        SceneFixture::TearDown();
    }
    // The brightest pixel of a block, from the last frame.
    gltest::Rgba brightest(int x0, int y0, int x1, int y1) const {
        // Brightness is the sum of the three colour channels, without alpha. The ranges leave out
        // x1 and y1, and of equally bright pixels the first one found is kept.
        gltest::Rgba best;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                gltest::Rgba c = atGL(x, y);
                if (c.r + c.g + c.b > best.r + best.g + best.b) best = c;
            }
        }
        return best;
    }
};

// Counts how often updateTexture runs.
class CountingLabel : public TTFLabel {
public:
    // The object is fully constructed before initWithText runs, so an updateTexture call made from
    // there already reaches the override. Tests must therefore take a starting count after create.
    static CountingLabel* create() {
        auto* label = new CountingLabel;
        label->initWithText("a", kSans, 20, engine::Size(), engine::TextAlignH::Center, engine::TextAlignV::Top);
        label->autorelease();
        return label;
    }
    // Counts and then forwards, so the label still gets its real texture and size.
    void updateTexture() override {
        ++updates;
        TTFLabel::updateTexture();
    }
    int updates = 0;
};

TEST_F(LabelGl, TrueTypeLabelDrawsTintedTextAndGrowsWhenItWraps) {
    TTFLabel* label = TTFLabel::create("Hello", kSans, 48);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->anchorPoint(), engine::Point(0.5f, 0.5f));
    label->setColor(engine::Color3B(255, 0, 0));
    label->setPosition(360, 640);
    scene()->addChild(label);
    frames();
    const engine::Size size = label->contentSize();
    EXPECT_GT(size.width, 80);
    EXPECT_GT(size.height, 40);
    // Where the strokes fall depends on the font, so the brightest pixel around the centre is
    // taken instead of a fixed one. White text tinted with (255, 0, 0) keeps its red and loses
    // green.
    const gltest::Rgba ink = brightest(300, 620, 420, 660);
    EXPECT_GT(ink.r, 240);
    EXPECT_LT(ink.g, 10);
    // This point is 80 above the label's centre, beyond a single line of this size, so the
    // background must show.
    EXPECT_TRUE(gltest::near(atGL(360, 720), {0, 0, 0, 255}));

    const float oneLine = label->contentSize().height;
    // Height 0 leaves the height free to grow while the width is fixed. "Hello" alone measured
    // over 80 wide, so at 60 the text cannot stay on one line.
    label->setDimensions(engine::Size(60, 0));
    label->setString("Hello wide world");
    EXPECT_GT(label->contentSize().height, 2.5f * oneLine);
    EXPECT_EQ(label->contentSize().width, 60);

    label->setString("");
    EXPECT_EQ(label->contentSize().height, 0);
    // Has no expectation of its own: it runs the draw path once with an empty label.
    frames();
}

TEST_F(LabelGl, EverySetterRendersAgainThroughTheVirtualHook) {
    CountingLabel* label = CountingLabel::create();
    // Whatever creation rendered is left out. After this the six setters each change a value (size
    // 20 to 30, Center to Left, Top to Bottom and so on), so each must add exactly one.
    const int start = label->updates;
    label->setString("b");
    label->setFontName("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
    label->setFontSize(30);
    label->setDimensions(engine::Size(100, 50));
    label->setHorizontalAlignment(engine::TextAlignH::Left);
    label->setVerticalAlignment(engine::TextAlignV::Bottom);
    label->setString("b");  // unchanged: no new texture
    EXPECT_EQ(label->updates - start, 6);
    EXPECT_EQ(label->contentSize(), engine::Size(100, 50));
}

TEST_F(LabelGl, LabelsRenderAtTheContentScale) {
    // The factor matters while the label is created, so it is 2 for the first label and 1 for the
    // second. No assertion stands between the two calls, so the factor is set back even when
    // creation fails.
    engine::Director::shared().setContentScaleFactor(2.0f);
    TTFLabel* label = TTFLabel::create("Scale", kSans, 20);
    engine::Director::shared().setContentScaleFactor(1.0f);
    TTFLabel* plain = TTFLabel::create("Scale", kSans, 20);
    ASSERT_TRUE(label && plain);
    EXPECT_NEAR(label->contentSize().height, plain->contentSize().height, 2.0f);
    // The size in points stays the same while the texture doubles: a plain texture 24 pixels high
    // would pair with one of about 48. The tolerances allow for rounding.
    EXPECT_NEAR(static_cast<float>(label->texture()->pixelHeight()), 2.0f * static_cast<float>(plain->texture()->pixelHeight()), 3.0f);
}

TEST_F(LabelGl, BitmapFontLabelPlacesGlyphSpritesFromThePage) {
    gltest::TempFolder folder;
    // A page with 'A' solid red at x 0..7 and 'B' solid green at x 8..15.
    std::vector<unsigned char> pixels(16 * 16 * 4, 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            unsigned char* p = &pixels[static_cast<size_t>((y * 16 + x) * 4)];
            // Picks the channel by column: index 0 (red) for x 0 to 7, index 1 (green) for 8 to
            // 15.
            p[x < 8 ? 0 : 1] = 255;
            p[3] = 255;
        }
    }
    folder.write("page.png", engine::Image::createWithPixels(pixels.data(), 16, 16, true)->encodePNG());
    const std::string fnt = folder.write("test.fnt", std::string(
        "info face=\"t\" size=16\ncommon lineHeight=16 base=12 scaleW=16 scaleH=16 pages=1\npage id=0 file=\"page.png\"\n"
        "chars count=3\nchar id=65 x=0 y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=8 page=0\n"
        "char id=66 x=8 y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=8 page=0\n"
        "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=8 page=0\n"));
    engine::BitmapFontLabel* label = engine::BitmapFontLabel::create("AB", fnt);
    ASSERT_NE(label, nullptr);
    // Two advances of 8 give the width 16, and one lineHeight gives the height 16.
    EXPECT_EQ(label->contentSize(), engine::Size(16, 16));
    // At scale 4 the label is 64 wide and centred on 360, so it spans 328 to 392, with the glyphs
    // meeting at 360. Hence 340 is red, 380 green and 400 background.
    label->setScale(4);
    label->setPosition(360, 640);
    scene()->addChild(label);
    frames();
    EXPECT_TRUE(gltest::near(atGL(340, 640), {255, 0, 0, 255}));
    EXPECT_TRUE(gltest::near(atGL(380, 640), {0, 255, 0, 255}));
    EXPECT_TRUE(gltest::near(atGL(400, 640), {0, 0, 0, 255}));

    label->setOpacity(128);
    frames();
    // Half opacity over black: 255 * 128 / 255 = 128 in red.
    EXPECT_TRUE(gltest::near(atGL(340, 640), {128, 0, 0, 255}));

    // Wrapping at a space within the width; centred lines.
    label->setOpacity(255);
    label->setWidth(20);
    label->setAlignment(engine::BitmapFontLabel::Align::Center);
    label->setString("AB BA");
    // "AB BA" would take 5 * 8 = 40, so it breaks at the space into two lines of 16. The height is
    // 2 * 16 = 32, and the width is the one that was set, not that of the longest line.
    EXPECT_EQ(label->contentSize(), engine::Size(20, 32));
    EXPECT_EQ(engine::BitmapFontLabel::create("x", folder.path() + "/none.fnt"), nullptr);
}

}  // namespace
