/*
 * Draws one textured quad straight through GL with the engine's standard program, so that a test
 * can check a texture without building a node or a sprite.
 */
#include "tests/engine/render/GlTestSupport.h"

#include "engine/base/Mat4.h"
#include "engine/render/ProgramCache.h"

namespace gltest {

void drawTexturedRect(GLuint texture, float x, float y, float w, float h, unsigned blendSrc, unsigned blendDst,
                      unsigned char opacity) {
    engine::ShaderProgram* program = engine::ProgramCache::shared().find(engine::ProgramCache::kPositionTextureColor);
    ASSERT_NE(program, nullptr);
    view()->bindFrame();
    program->use();
    engine::Mat4 ortho = engine::Mat4::orthographic(0, static_cast<float>(view()->pixelWidth()), 0,
                                                    static_cast<float>(view()->pixelHeight()), -1, 1);
    program->setBuiltins(ortho.m);
    engine::GLState::bindTexture2D(texture);
    engine::GLState::blendFunc(blendSrc, blendDst);
    engine::GLState::enableVertexAttribs(engine::kAttribFlagPosColorTex);
    const float positions[] = {x, y, 0, x + w, y, 0, x, y + h, 0, x + w, y + h, 0};
    // The image's top row is texture row 0.
    const float texCoords[] = {0, 1, 1, 1, 0, 0, 1, 0};
    unsigned char colors[16];
    // The one opacity goes into all four channels, so a half-transparent quad, 128, also has its
    // colour scaled by half, as premultiplied blending needs.
    for (int i = 0; i < 16; ++i) colors[i] = opacity;
    // With no buffer bound, the pointers below are addresses in client memory; with one bound, GL
    // would take them as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(engine::kAttribPosition, 3, GL_FLOAT, GL_FALSE, 0, positions);
    glVertexAttribPointer(engine::kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colors);
    glVertexAttribPointer(engine::kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace gltest
