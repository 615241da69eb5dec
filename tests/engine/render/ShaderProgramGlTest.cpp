#include <gtest/gtest.h>

#include "engine/render/ProgramCache.h"
#include "engine/base/Mat4.h"
#include "engine/render/ShaderProgram.h"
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
        EXPECT_EQ(cache.find(key), program);
    }
    EXPECT_EQ(cache.find("no such program"), nullptr);
}

TEST(ShaderProgramGl, BadSourcesGiveNull) {
    ASSERT_NE(gltest::view(), nullptr);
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
    engine::RefPtr<ShaderProgram> program(ShaderProgram::createLinked(ProgramCache::standardVertexSource(), fsh));
    ASSERT_TRUE(program);
    GLint vibrance = program->uniformLocation("vibrance");
    GLint tint = program->uniformLocation("tint");
    ASSERT_GE(vibrance, 0);
    ASSERT_GE(tint, 0);
    EXPECT_EQ(program->uniformLocation("absent"), -1);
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
    engine::Mat4 ortho = engine::Mat4::orthographic(0, 720, 0, 1280, -1, 1);
    program->setBuiltins(ortho.m);
    engine::GLState::bindTexture2D(texture->name());
    engine::GLState::blendFunc(GL_ONE, GL_ZERO);
    engine::GLState::enableVertexAttribs(engine::kAttribFlagPosColorTex);
    const float positions[] = {0, 0, 0, 100, 0, 0, 0, 100, 0, 100, 100, 0};
    const float uv[] = {0, 1, 1, 1, 0, 0, 1, 0};
    const unsigned char colors[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(engine::kAttribPosition, 3, GL_FLOAT, GL_FALSE, 0, positions);
    glVertexAttribPointer(engine::kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colors);
    glVertexAttribPointer(engine::kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, 0, uv);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    EXPECT_TRUE(gltest::near(gltest::pixelAt(50, 1230), {128, 128, 255, 255}));
    ProgramCache::shared().remove("test.fsh");
    EXPECT_EQ(ProgramCache::shared().find("test.fsh"), nullptr);
}

}  // namespace
