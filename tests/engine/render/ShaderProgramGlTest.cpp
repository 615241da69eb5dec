/*
 * Checks how fragment sources are prepared, compiled, cached and drawn with. The source test
 * compares strings only; the ShaderProgramGl tests first assert that gltest::view() exists,
 * because the calls after it need GL. A custom source goes through createLinked(), its uniforms
 * are looked up by name and set, and a quad or sprite drawn with it is read back as pixels.
 * ProgramCache is shared by the tests, so a program added under a test key is removed again.
 */
#include <gtest/gtest.h>

#include "engine/render/ProgramCache.h"
#include "engine/base/Mat4.h"
#include "engine/core/MatrixStack.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/GlTestSupport.h"

namespace {

using engine::ProgramCache;
using engine::ShaderProgram;

TEST(ShaderSource, PrecisionIsAddedOnlyWhenMissingAndAfterDirectives) {
    const std::string precision = ShaderProgram::kDefaultFragmentPrecision;
    EXPECT_EQ(ShaderProgram::withDefaultPrecision("void main() {}"), precision + "void main() {}");
    EXPECT_EQ(ShaderProgram::withDefaultPrecision("precision highp float;\nvoid main() {}"),
              "precision highp float;\nvoid main() {}");
    // GLSL ES wants #extension lines ahead of other code, so the precision statement goes after
    // the directive and not at the very front.
    EXPECT_EQ(ShaderProgram::withDefaultPrecision("#extension GL_OES_standard_derivatives : enable\nvoid main() {}"),
              "#extension GL_OES_standard_derivatives : enable\n" + precision + "void main() {}");
}

TEST(ShaderProgramGl, StandardProgramsAreCachedUnderTheirKeys) {
    ASSERT_NE(gltest::view(), nullptr);
    ProgramCache& cache = ProgramCache::shared();
    for (const char* key : {ProgramCache::kPositionTextureColor, ProgramCache::kPositionColor,
                            ProgramCache::kPositionTextureA8Color, ProgramCache::kPositionTextureColorAlphaTest}) {
        SCOPED_TRACE(key);
        ShaderProgram* program = cache.find(key);
        ASSERT_NE(program, nullptr);
        EXPECT_TRUE(program->isLinked());
        // A second lookup has to hand back the same object, not a freshly linked program.
        EXPECT_EQ(cache.find(key), program);
    }
    EXPECT_EQ(cache.find("no such program"), nullptr);
}

TEST(ShaderProgramGl, BadSourcesGiveNull) {
    ASSERT_NE(gltest::view(), nullptr);
    // One stage is broken at a time, with a sound partner, so each failure is traced to its own
    // shader.
    EXPECT_EQ(ShaderProgram::create(ProgramCache::standardVertexSource(), "void main() { oops }"), nullptr);
    EXPECT_EQ(ShaderProgram::create("garbage", ProgramCache::positionTextureColorFragmentSource()), nullptr);
}

TEST(ShaderProgramGl, CustomFragmentWithUniformsDraws) {
    ASSERT_NE(gltest::view(), nullptr);
    // A game-style .fsh: declares the varyings and its own uniforms, no precision line.
    const char* fsh = R"(varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float vibrance;
uniform vec4 tint;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_color;
    gl_FragColor = vec4(mix(c.rgb, tint.rgb, vibrance), c.a);
}
)";
    // The standard vertex source supplies v_color and v_texCoord; a varying whose name or type
    // differed between the stages would fail the link.
    engine::RefPtr<ShaderProgram> program(ShaderProgram::createLinked(ProgramCache::standardVertexSource(), fsh));
    ASSERT_TRUE(program);
    // Both uniforms feed gl_FragColor, so the linker can't drop them as unused and their locations
    // are real; an unknown name gives -1.
    GLint vibrance = program->uniformLocation("vibrance");
    GLint tint = program->uniformLocation("tint");
    ASSERT_GE(vibrance, 0);
    ASSERT_GE(tint, 0);
    EXPECT_EQ(program->uniformLocation("absent"), -1);
    // These values are set before use() below and must still reach this program.
    program->setUniform(vibrance, 0.5f);
    program->setUniform(tint, 0.0f, 0.0f, 1.0f, 1.0f);
    program->setUniform(-1, 3.0f);  // ignored

    ProgramCache::shared().add(program.get(), "test.fsh");
    EXPECT_EQ(ProgramCache::shared().find("test.fsh"), program.get());

    std::vector<unsigned char> white(16, 255);
    engine::RefPtr<engine::Texture> texture(engine::Texture::create(white.data(), engine::PixelFormat::RGBA8888, 2, 2));
    gltest::clearFrame(0, 0, 0, 255);
    // Draw with the custom program through the same path the standard one takes.
    program->use();
    // One unit is one window pixel, with the origin at the bottom left.
    engine::Mat4 ortho = engine::Mat4::orthographic(0, 720, 0, 1280, -1, 1);
    program->setBuiltins(ortho.m);
    engine::GLState::bindTexture2D(texture->name());
    // ONE, ZERO replaces what is below, so the pixel read back is the shader's own output.
    engine::GLState::blendFunc(GL_ONE, GL_ZERO);
    engine::GLState::enableVertexAttribs(engine::kAttribFlagPosColorTex);
    // Strip order is bottom left, bottom right, top left, top right, making a 100 x 100 square.
    // The uv rows run the other way, so the texture's first row is at the top.
    const float positions[] = {0, 0, 0, 100, 0, 0, 0, 100, 0, 100, 100, 0};
    const float uv[] = {0, 1, 1, 1, 0, 0, 1, 0};
    const unsigned char colors[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    // With no buffer bound, glVertexAttribPointer takes the addresses of the arrays above; with
    // one bound it would read them as offsets into it. The arrays must live until the draw.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(engine::kAttribPosition, 3, GL_FLOAT, GL_FALSE, 0, positions);
    glVertexAttribPointer(engine::kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colors);
    glVertexAttribPointer(engine::kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, 0, uv);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // pixelAt() counts rows from the top, so 1230 is about 49 up from the bottom, inside the
    // square. White mixed half and half with the blue tint gives (0.5, 0.5, 1), or 128, 128, 255.
    EXPECT_TRUE(gltest::near(gltest::pixelAt(50, 1230), {128, 128, 255, 255}));
    ProgramCache::shared().remove("test.fsh");
    EXPECT_EQ(ProgramCache::shared().find("test.fsh"), nullptr);
}

// A sprite whose effect program rests draws with its stand-in, and with its own program again as
// soon as one resting uniform moves, or once a link has forgotten what was set.
TEST(ShaderProgramGl, AStandInDrawsOnlyWhileEveryNamedUniformRests) {
    ASSERT_NE(gltest::view(), nullptr);
    const char* fsh = R"(varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float wash;
uniform float saturation;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_color;
    gl_FragColor = vec4(mix(c.rgb * saturation, vec3(c.a), wash), c.a);
}
)";
    engine::RefPtr<ShaderProgram> effect(ShaderProgram::createLinked(ProgramCache::standardVertexSource(), fsh));
    ASSERT_TRUE(effect);
    ShaderProgram* standard = ProgramCache::shared().find(ProgramCache::kPositionTextureColor);
    const GLint wash = effect->uniformLocation("wash");
    const GLint saturation = effect->uniformLocation("saturation");
    EXPECT_EQ(effect->programToDraw(), effect.get()) << "no stand-in named";
    // With wash 0 and saturation 1 the shader's mix reduces to texel x colour, which is what the
    // standard program draws, so the swap changes no pixel.
    effect->setStandIn(standard, {{"wash", 0.0f}, {"saturation", 1.0f}});
    EXPECT_EQ(effect->programToDraw(), effect.get()) << "nothing set yet: GL's zero saturation shows";
    effect->setUniform(wash, 0.0f);
    EXPECT_EQ(effect->programToDraw(), effect.get()) << "one of the two at rest";
    effect->setUniform(saturation, 1.0f);
    EXPECT_EQ(effect->programToDraw(), standard);
    effect->setUniform(wash, 0.25f);
    EXPECT_EQ(effect->programToDraw(), effect.get());
    effect->setUniform(wash, 0.0f);
    EXPECT_EQ(effect->programToDraw(), standard);
    ASSERT_TRUE(effect->link());
    EXPECT_EQ(effect->programToDraw(), effect.get()) << "a link resets the uniforms";
    effect->setUniform(wash, 0.0f);
    effect->setUniform(saturation, 1.0f);
    effect->setStandIn(nullptr, {});
    EXPECT_EQ(effect->programToDraw(), effect.get());

    // Drawn: at rest the stand-in's pixels, moved the effect's.
    effect->setStandIn(standard, {{"wash", 0.0f}, {"saturation", 1.0f}});
    std::vector<unsigned char> texels = {200, 100, 50, 255, 200, 100, 50, 255, 200, 100, 50, 255, 200, 100, 50, 255};
    engine::RefPtr<engine::Texture> texture(engine::Texture::create(texels.data(), engine::PixelFormat::RGBA8888, 2, 2));
    engine::RefPtr<engine::Sprite> sprite(engine::Sprite::create(texture.get()));
    ASSERT_TRUE(sprite);
    sprite->setProgram(effect.get());
    sprite->setBlend(engine::Blend(GL_ONE, GL_ZERO));
    sprite->setAnchorPoint(engine::Point(0, 0));
    // The 2 x 2 texture becomes 100 x 100 from the window's bottom left corner, which covers the
    // pixel probed below.
    sprite->setScale(50.0f);
    // The sprite is visited directly, without a scene, so the projection has to be loaded here by
    // hand.
    engine::MatrixStack::projection().reset();
    engine::MatrixStack::projection().load(engine::Mat4::orthographic(0, 720, 0, 1280, -1024, 1024));
    for (float washed : {0.0f, 0.5f}) {
        effect->setUniform(wash, washed);
        gltest::clearFrame(0, 0, 0, 255);
        sprite->visit(engine::Mat4::identity());
        const gltest::Rgba drawn = gltest::pixelAt(50, 1230);
        if (washed == 0.0f) {
            EXPECT_TRUE(gltest::near(drawn, {200, 100, 50, 255})) << drawn;
        } else {
            // Half wash averages each channel with alpha 255: (200 + 255) / 2 = 227.5, (100 + 255)
            // / 2 = 177.5 and (50 + 255) / 2 = 152.5, rounded up.
            EXPECT_TRUE(gltest::near(drawn, {228, 178, 153, 255})) << drawn;
        }
    }
    EXPECT_EQ(sprite->program(), effect.get()) << "the sprite keeps its program";
}

}  // namespace
