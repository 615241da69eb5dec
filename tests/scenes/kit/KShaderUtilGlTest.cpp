/*
 * Draws sprites through the colour and blur shaders of KShaderUtil, and the screen through
 * FastBlurSprite, and checks both pixels and uniforms. Applying a shader gives the sprite a
 * program, either shared through ProgramCache under the file's name or its own; later updates
 * write uniforms into that program. The program cache, the shader sources and the texture cache
 * outlive a test, so the KShaderUtil fixture empties them afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Director.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "scenes/kit/FastBlurSprite.h"
#include "scenes/kit/KShaderUtil.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

const std::string kColour = std::string(SOLVANE_SOURCE_DIR) + "/assets/shaders/slomo.fsh";
const std::string kCheapColour = std::string(SOLVANE_SOURCE_DIR) + "/assets/shaders/slomo_c.fsh";
const std::string kBlur = std::string(SOLVANE_SOURCE_DIR) + "/assets/shaders/blur_slow.fsh";

// Reads the value back from the program object itself, so the program need not be in use. A
// uniform the program lacks gives -99, a value no test expects, so a misspelt or optimised-out
// name fails the comparison. For a vector, component picks the element and must lie in 0 to 3.
float uniformOf(engine::ShaderProgram* program, const char* name, int component = 0) {
    GLfloat values[4] = {-1, -1, -1, -1};
    const GLint location = program->uniformLocation(name);
    if (location < 0) return -99.0f;
    glGetUniformfv(program->id(), location, values);
    return values[component];
}

class KShaderUtilGl : public gltest::SceneFixture {
protected:
    void TearDown() override {
        // The bare "slomo.fsh" is in the list because one test stores a program under that key.
        // Left in place, it would be found by later tests that address the default colour program.
        for (const std::string& key : {kColour, kCheapColour, kBlur, std::string("slomo.fsh")}) {
            engine::ProgramCache::shared().remove(key);
        }
        KShaderUtil::purgeSources();
        engine::TextureCache::shared().removeAll();
        gltest::SceneFixture::TearDown();
    }
    engine::Sprite* sprite(unsigned char r, unsigned char g, unsigned char b) {
        // The counter gives each picture its own file name, so a second sprite in a test does not
        // overwrite the first one's file. The size of 64 by 32 matters to the blur tests, which
        // divide by it.
        engine::Sprite* made = engine::Sprite::create(folder_.write("s" + std::to_string(count_++) + ".png",
                                                                    gltest::solidPNG(64, 32, r, g, b, 255)));
        if (made) made->setPosition(engine::Point(360, 640));
        return made;
    }
    gltest::TempFolder folder_;
    int count_ = 0;
};

TEST_F(KShaderUtilGl, SaturationZeroTurnsAnImageGrey) {
    engine::Sprite* red = sprite(255, 0, 0);
    ASSERT_NE(red, nullptr);
    // The arguments after the sprite are saturation, wash towards white, whether to share the
    // program through the cache, and the shader file.
    KShaderUtil::applyColorToSprite(red, 0.0f, 0.0f, true, kColour);
    ASSERT_NE(red->program(), engine::ProgramCache::shared().find(engine::ProgramCache::kPositionTextureColor));
    EXPECT_EQ(red->program()->tag, KShaderUtil::COLOR_TAG);
    // Blending by source alpha goes with colours that are not multiplied by opacity, so this and
    // the next check belong together.
    EXPECT_EQ(red->blend().src, static_cast<unsigned>(GL_SRC_ALPHA));
    EXPECT_FALSE(red->isOpacityModifyRGB());
    scene()->addChild(red);
    frames(1);
    // Pure red becomes 76 in all three channels, about 0.3 × 255, which is the usual weight of red
    // in a luminance sum.
    EXPECT_TRUE(gltest::near(atGL(360, 640), {76, 76, 76, 255}, 3));
    KShaderUtil::updateColorForSprite(red, 1.0f);
    frames(1);
    EXPECT_TRUE(gltest::near(atGL(360, 640), {255, 0, 0, 255}, 3));
}

TEST_F(KShaderUtilGl, FullWashTurnsAnImageWhite) {
    engine::Sprite* blue = sprite(0, 0, 255);
    // Saturation is full here, so the white result comes from the wash alone.
    KShaderUtil::applyColorToSprite(blue, 1.0f, 1.0f, false, kCheapColour);
    scene()->addChild(blue);
    frames(1);
    EXPECT_TRUE(gltest::near(atGL(360, 640), {255, 255, 255, 255}, 3));
}

TEST_F(KShaderUtilGl, CachingSharesOneProgramPerFile) {
    engine::Sprite* first = sprite(255, 0, 0);
    engine::Sprite* second = sprite(0, 255, 0);
    KShaderUtil::applyColorToSprite(first, 0.5f, 0.0f, true, kColour);
    KShaderUtil::applyColorToSprite(second, 0.5f, 0.0f, true, kColour);
    EXPECT_EQ(first->program(), second->program());
    EXPECT_EQ(engine::ProgramCache::shared().find(kColour), first->program());
    engine::Sprite* third = sprite(0, 0, 255);
    engine::Sprite* fourth = sprite(0, 0, 255);
    // Without caching, two sprites using the same file get separate programs and the cache gains
    // no entry. Uniforms belong to a program, so such sprites can hold different saturations,
    // while first and second share one.
    KShaderUtil::applyColorToSprite(third, 0.5f, 0.0f, false, kCheapColour);
    KShaderUtil::applyColorToSprite(fourth, 0.5f, 0.0f, false, kCheapColour);
    EXPECT_NE(third->program(), fourth->program());
    EXPECT_EQ(engine::ProgramCache::shared().find(kCheapColour), nullptr);
    // Removed from the cache, the next cached use builds a new program; the sprites keep theirs.
    engine::ShaderProgram* shared = first->program();
    KShaderUtil::removeProgram(kColour);
    EXPECT_EQ(engine::ProgramCache::shared().find(kColour), nullptr);
    KShaderUtil::applyColorToSprite(fourth, 0.5f, 0.0f, true, kColour);
    // The pointers can be compared because first still holds the old program, so its address
    // cannot have been given to the new one.
    EXPECT_NE(fourth->program(), shared);
    EXPECT_EQ(first->program(), shared);
    // Removing a name that was not cached must do nothing.
    KShaderUtil::removeProgram("never.fsh");
}

TEST_F(KShaderUtilGl, AnEmptyNameAddressesTheDefaultColourProgram) {
    engine::Sprite* red = sprite(255, 0, 0);
    KShaderUtil::applyColorToSprite(red, 1.0f, 0.0f, false, kColour);
    engine::ShaderProgram* program = red->program();
    // The program was applied uncached, so the test itself stores it under the name that the
    // default lookup uses.
    engine::ProgramCache::shared().add(program, "slomo.fsh");
    KShaderUtil::updateSaturation(0.25f, "");
    EXPECT_FLOAT_EQ(uniformOf(program, "saturation"), 0.25f);
    // This one-character name reaches the default program too, whereas the longer uncached name
    // below reaches none and leaves saturation at 0.75.
    KShaderUtil::updateSaturation(0.75f, "x");
    EXPECT_FLOAT_EQ(uniformOf(program, "saturation"), 0.75f);
    KShaderUtil::updateSaturation(0.5f, "not_cached.fsh");
    EXPECT_FLOAT_EQ(uniformOf(program, "saturation"), 0.75f);
    EXPECT_FLOAT_EQ(uniformOf(program, "vibrance"), 0.5f);
}

TEST_F(KShaderUtilGl, BlurSizesFollowTheTextureAndTheContentScale) {
    engine::Sprite* image = sprite(255, 255, 255);
    KShaderUtil::applyBlurToSprite(image, 8.0f, true, kBlur);
    engine::ShaderProgram* program = image->program();
    ASSERT_EQ(program->tag, KShaderUtil::BLUR_TAG);
    // The blur is given in points and stored as a fraction of the texture: 8 / 64 = 0.125 across
    // and 8 / 32 = 0.25 up.
    EXPECT_FLOAT_EQ(uniformOf(program, "blurSize", 0), 8.0f / 64.0f);
    EXPECT_FLOAT_EQ(uniformOf(program, "blurSize", 1), 8.0f / 32.0f);
    engine::Director::shared().setContentScaleFactor(2.0f);
    // At a content scale of 2, a blur of 4 points covers 8 texels, so both fractions come out as
    // they were for 8 points at scale 1.
    KShaderUtil::updateBlurForSprite(image, 4.0f);
    // The director is shared, so the scale is put back before anything else is measured or drawn.
    engine::Director::shared().setContentScaleFactor(1.0f);
    EXPECT_FLOAT_EQ(uniformOf(program, "blurSize", 0), 8.0f / 64.0f);
    EXPECT_FLOAT_EQ(uniformOf(program, "blurSize", 1), 8.0f / 32.0f);
    KShaderUtil::updateBlurForSprite(image, 2.0f);
    EXPECT_FLOAT_EQ(uniformOf(program, "blurSize", 0), 2.0f / 64.0f);
    scene()->addChild(image);
    frames(1);
    // An all-white picture must not darken, which shows that the blur's weights do not add up to
    // less than one.
    EXPECT_TRUE(gltest::near(atGL(360, 640), {255, 255, 255, 255}, 3));
}

TEST_F(KShaderUtilGl, UpdatesOfTheOtherKindChangeNothing) {
    engine::Sprite* coloured = sprite(255, 0, 0);
    KShaderUtil::applyColorToSprite(coloured, 0.3f, 0.0f, false, kColour);
    engine::Sprite* blurred = sprite(255, 0, 0);
    KShaderUtil::applyBlurToSprite(blurred, 4.0f, false, kBlur);
    // A blur update on a coloured sprite, and a colour update on a blurred one, must leave the
    // existing uniforms alone. Plain sprites keep the standard program, and a null sprite is
    // accepted.
    KShaderUtil::updateBlurForSprite(coloured, 20.0f);
    KShaderUtil::updateColorForSprite(blurred, 0.9f);
    EXPECT_FLOAT_EQ(uniformOf(coloured->program(), "saturation"), 0.3f);
    EXPECT_FLOAT_EQ(uniformOf(blurred->program(), "blurSize", 0), 4.0f / 64.0f);
    engine::Sprite* plain = sprite(0, 255, 0);
    KShaderUtil::updateColorForSprite(plain, 0.0f);
    KShaderUtil::updateBlurForSprite(plain, 3.0f);
    KShaderUtil::updateColorForSprite(nullptr, 0.0f);
    EXPECT_EQ(plain->program(), engine::ProgramCache::shared().find(engine::ProgramCache::kPositionTextureColor));
}

TEST_F(KShaderUtilGl, AMissingOrEmptyShaderFileLeavesTheSpriteAsItWas) {
    engine::Sprite* image = sprite(255, 0, 0);
    engine::ShaderProgram* before = image->program();
    KShaderUtil::applyColorToSprite(image, 0.0f, 0.0f, true, folder_.path() + "/missing.fsh");
    // The file holds a single character, which cannot make a shader.
    KShaderUtil::applyBlurToSprite(image, 2.0f, false, folder_.write("empty.fsh", std::string("x")));
    EXPECT_EQ(image->program(), before);
    // A successful apply clears this flag, so finding it still set shows that a failed one backs
    // out before touching the sprite's state.
    EXPECT_TRUE(image->isOpacityModifyRGB());
}

TEST_F(KShaderUtilGl, ResettingGivesTheStandardProgramBack) {
    engine::Sprite* image = sprite(255, 0, 0);
    KShaderUtil::applyColorToSprite(image, 0.0f, 0.0f, false, kColour);
    KShaderUtil::resetShaderForSprite(image);
    KShaderUtil::resetShaderForSprite(nullptr);
    EXPECT_EQ(image->program(), engine::ProgramCache::shared().find(engine::ProgramCache::kPositionTextureColor));
}

class FastBlurSpriteGl : public gltest::SceneFixture {};

TEST_F(FastBlurSpriteGl, CapturesTheScreenAndSmearsItForSixtyFrames) {
    engine::ColorLayer* red = engine::ColorLayer::create(engine::Color4B(255, 0, 0, 255), 200, 200);
    red->setPosition(engine::Point(260, 540));
    scene()->addChild(red);
    // The sprite captures the screen when it is created, so the red square has to be drawn before
    // that.
    frames(1);
    FastBlurSprite* blur = FastBlurSprite::create();
    ASSERT_NE(blur, nullptr);
    EXPECT_FLOAT_EQ(blur->contentSize().width, 720.0f);
    EXPECT_FLOAT_EQ(blur->contentSize().height, 1280.0f);
    // Creation already runs the first smear pass.
    EXPECT_EQ(blur->getPassCount(), 1);
    EXPECT_EQ(blur->childCount(), 2u);
    const engine::Color4B middle = blur->getVisibleTexture()->readPixel(360, 640);
    // The square covers 260 to 459 across and 540 to 739 up, so its middle stays red, while the
    // point at 20, 20 lies far outside it.
    EXPECT_GT(middle.r, 200);
    EXPECT_LT(blur->getVisibleTexture()->readPixel(20, 20).r, 10);
    blur->setPosition(engine::Point(360, 640));
    scene()->addChild(blur);
    // More frames than there are passes, to show that the count stops at PASSES.
    frames(70);
    EXPECT_EQ(blur->getPassCount(), FastBlurSprite::PASSES);
    EXPECT_TRUE(gltest::near(atGL(360, 640), {255, 0, 0, 255}, 12));
    // The edge of the square is smeared over several pixels.
    const gltest::Rgba edge = atGL(261, 640);
    // Column 261 is just inside the square's left edge at 260. A sharp picture would give 255
    // there, so a value in between shows the smear.
    EXPECT_LT(edge.r, 250);
    EXPECT_GT(edge.r, 5);
}

}  // namespace
