/*
 * Checks that textures, a linked shader program and a whole scene draw as before once the GL
 * context has been thrown away and made anew. Each test draws and keeps the pixels, calls
 * recreateContext(), runs the reload, then draws again and compares. The two texture tests run the
 * reload step by step, while the scene test goes through GLView::reloadResources(). Render targets
 * are the exception: they are expected to be invalid afterwards. The tests share one TextureCache,
 * which each empties at its end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/render/AlphaWeightedTexture.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/render/GlTestSupport.h"

namespace {

using engine::Texture;

// Draws the texture alone at the frame's bottom-left and reads the block back.
std::vector<unsigned char> drawn(Texture* texture) {
    gltest::clearFrame(0, 0, 0, 0);
    // GL_ONE, GL_ZERO replaces what is in the frame, so the bytes read back are the texture's own,
    // alpha included.
    gltest::drawTexturedRect(texture->name(), 0, 0, static_cast<float>(texture->pixelWidth()),
                             static_cast<float>(texture->pixelHeight()), GL_ONE, GL_ZERO);
    // The draw counts y from the bottom and the read from the top, so a texture 8 pixels high is
    // read from row 1272 of 1280.
    return gltest::view()->readPixels(0, 1280 - texture->pixelHeight(), texture->pixelWidth(), texture->pixelHeight());
}

TEST(ContextLossGl, EveryTextureKindComesBackWithTheSamePixels) {
    ASSERT_NE(gltest::view(), nullptr);
    gltest::TempFolder folder;
    std::string file = folder.write("quadrants.png", gltest::quadrantPNG(8, 8));
    std::vector<unsigned char> encoded = gltest::solidPNG(4, 4, 200, 100, 50, 128);
    // Red, green, blue and white: four different texels, so a swapped or flipped row would show.
    std::vector<unsigned char> raw = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto decoded = engine::Image::createWithPixels(raw.data(), 2, 2, true);

    engine::RefPtr<Texture> fromFile(engine::TextureCache::shared().load(file));
    engine::RefPtr<Texture> fromBytes(Texture::createFromEncoded(encoded.data(), encoded.size()));
    engine::RefPtr<Texture> fromText(Texture::createFromText("Ag", "", 24));
    engine::RefPtr<Texture> fromRaw(Texture::create(raw.data(), engine::PixelFormat::RGBA8888, 2, 2));
    engine::RefPtr<Texture> fromImage(Texture::create(decoded.get()));
    engine::RefPtr<Texture> target(Texture::createRenderTarget(4, 4, engine::PixelFormat::RGBA8888));
    // Plain pointers, kept alive by the RefPtrs above. The render target is left out, as it has no
    // source to be filled from again.
    std::vector<Texture*> kinds = {fromFile.get(), fromBytes.get(), fromText.get(), fromRaw.get(), fromImage.get()};
    for (Texture* texture : kinds) ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(target);

    std::vector<std::vector<unsigned char>> before;
    for (Texture* texture : kinds) before.push_back(drawn(texture));

    // Writes cyan whatever the inputs, so the pixel check at the end can only pass if this program
    // drew.
    const std::string fsh = "varying vec4 v_color;\nvoid main() { gl_FragColor = vec4(0.0, 1.0, 1.0, 1.0); }\n";
    engine::RefPtr<engine::ShaderProgram> custom(
        engine::ShaderProgram::createLinked(engine::ProgramCache::standardVertexSource(), fsh));
    ASSERT_TRUE(custom);
    const GLint generation = gltest::view()->contextGeneration();

    ASSERT_TRUE(gltest::view()->recreateContext());
    // Without a new generation the comparisons below would pass with nothing lost.
    EXPECT_EQ(gltest::view()->contextGeneration(), generation + 1);
    // The reload entries, in the order the platform's second init runs them.
    engine::GLState::invalidate();
    engine::ProgramCache::shared().reloadDefaults();
    engine::TextureCache::shared().reloadAll();

    for (size_t i = 0; i < kinds.size(); ++i) {
        // The index names the kind that failed: 0 file, 1 encoded bytes, 2 text, 3 raw pixels, 4
        // image.
        SCOPED_TRACE(i);
        EXPECT_TRUE(kinds[i]->isValid());
        EXPECT_EQ(drawn(kinds[i]), before[i]);
    }
    EXPECT_FALSE(target->isValid());

    // The custom program object still draws.
    gltest::clearFrame(0, 0, 0, 255);
    custom->use();
    // One unit is one pixel with y upwards, so the strip below covers the 10 x 10 pixels at the
    // bottom-left.
    engine::Mat4 ortho = engine::Mat4::orthographic(0, 720, 0, 1280, -1, 1);
    custom->setBuiltins(ortho.m);
    engine::GLState::blendFunc(GL_ONE, GL_ZERO);
    engine::GLState::enableVertexAttribs(engine::kAttribFlagPosition);
    const float positions[] = {0, 0, 0, 10, 0, 0, 0, 10, 0, 10, 10, 0};
    // With a buffer bound, GL would take the positions pointer as an offset into it instead of an
    // address in memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(engine::kAttribPosition, 3, GL_FLOAT, GL_FALSE, 0, positions);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Row 1275 from the top is 4 rows above the lowest, inside the square; a failed draw would
    // leave the black of the clear.
    EXPECT_TRUE(gltest::near(gltest::pixelAt(5, 1275), {0, 255, 255, 255}));
    engine::TextureCache::shared().removeAll();
}


// The copy weighted by alpha lives in a render target, which a lost context takes: asked again,
// it is made again from the reloaded source, with the same texels.
TEST(ContextLossGl, AnAlphaWeightedCopyIsMadeAgainAfterALoss) {
    ASSERT_NE(gltest::view(), nullptr);
    gltest::TempFolder folder;
    std::string file = folder.write("quadrants.png", gltest::quadrantPNG(8, 8));
    engine::RefPtr<Texture> source(engine::TextureCache::shared().load(file));
    ASSERT_TRUE(source);
    engine::AlphaWeightedTexture weighted;
    Texture* copy = weighted.of(source.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(weighted.of(source.get()), copy) << "made once for its source";
    const std::vector<unsigned char> before = drawn(copy);
    ASSERT_TRUE(gltest::view()->recreateContext());
    engine::GLState::invalidate();
    engine::ProgramCache::shared().reloadDefaults();
    engine::TextureCache::shared().reloadAll();
    // The old pointer is looked at before of() is asked again, since that call makes the copy
    // anew.
    EXPECT_FALSE(copy->isValid());
    Texture* again = weighted.of(source.get());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isValid());
    EXPECT_EQ(drawn(again), before);
    engine::TextureCache::shared().removeAll();
}

}  // namespace

#include "engine/particles/ParticleEmitter.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/text/TTFLabel.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

class ContextLossSceneGl : public gltest::SceneFixture {};

TEST_F(ContextLossSceneGl, ASceneDrawsTheSameAfterTheReloadEntries) {
    gltest::TempFolder folder;
    std::string file = folder.write("q.png", gltest::quadrantPNG(16, 16));
    engine::Sprite* sprite = engine::Sprite::create(file);
    ASSERT_NE(sprite, nullptr);
    sprite->setScale(8);
    sprite->setPosition(200, 1000);
    scene()->addChild(sprite);
    engine::TTFLabel* label = engine::TTFLabel::create("Reload", "", 40);
    label->setPosition(360, 640);
    scene()->addChild(label);
    engine::ParticleEmitter* emitter = engine::ParticleEmitter::createWithTotalParticles(1);
    std::vector<unsigned char> white = gltest::solidPNG(4, 4, 255, 255, 255, 255);
    emitter->setTexture(engine::Texture::createFromEncoded(white.data(), white.size()));
    // The single particle is born at once, outlives the test and keeps its size, so it looks alike
    // in both frames.
    emitter->setEmissionRate(100);
    emitter->setLife(100);
    emitter->setStartSize(30);
    emitter->setEndSize(engine::ParticleEmitter::kStartSizeEqualToEndSize);
    emitter->setPosition(500, 300);
    scene()->addChild(emitter);
    engine::RefPtr<engine::RenderTexture> rt(engine::RenderTexture::create(32, 32));
    ASSERT_TRUE(rt->isValid());
    frames(2);
    // Stops the particle where it is; the reference frame is taken only after this, so the reload
    // is all that lies between the two.
    emitter->unscheduleUpdate();
    frames();
    const std::vector<unsigned char> before = frame_;

    ASSERT_TRUE(gltest::view()->recreateContext());
    engine::GLView::reloadResources();
    frames();
    // The same pixels, within the rounding of the rasteriser's 8-bit path, which a new context's
    // first draws of a texture do not always repeat to the unit.
    ASSERT_EQ(frame_.size(), before.size());
    std::size_t differing = 0;
    // Counts bytes, not pixels: 200 against 203 passes, 200 against 204 counts.
    for (std::size_t i = 0; i < frame_.size(); ++i) differing += std::abs(frame_[i] - before[i]) > 3 ? 1 : 0;
    EXPECT_EQ(differing, 0u) << "the frame changed after the reload";
    // Shows that the particle is really there, not missing from both frames alike.
    EXPECT_TRUE(gltest::near(atGL(500, 300), {255, 255, 255, 255}));
    EXPECT_FALSE(rt->isValid());
    // Reading a lost target gives clear black.
    EXPECT_EQ(rt->readPixel(1, 1), engine::Color4B(0, 0, 0, 0));
    engine::TextureCache::shared().removeAll();
}

}  // namespace
