#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <vector>

#include "bench/support/BenchDirector.h"
#include "bench/support/BenchPictures.h"
#include "bench/support/QuadBenchTarget.h"
#include "engine/render/GLState.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/ShaderProgram.h"

// One 720 x 1280 quad into a framebuffer object, in each combination of the software rasteriser's
// fast-path conditions: target and texture byte order, a stencil attached, filter, blend, a 1.3x
// stretch, the vertex colour alone, texture x vertex colour or the texture alone (the program
// white draws get, `VertexDrawer::setWhiteStandIn`). Mesa 22.3's llvmpipe takes its 8-bit rectangle
// path only into a BGRA target without depth or stencil, and for a textured quad only from a BGRA
// texture through a program in high precision, its sampler included (the engine's default): in
// medium precision the shader is lowered to 16-bit floats, which the path refuses. Even there it
// interpolates the vertex colour at every pixel: the texture alone fills two to four times faster.
// One core:
// `LP_NUM_THREADS=0 taskset -c N solvane_bench --benchmark_filter=LinearPath`.
namespace {

GLuint makeTexture(bool bgra, int w, int h, bool linear) {
    const std::vector<unsigned char> pixels = opaquePatternPixels(w, h);
    GLuint name = 0;
    glGenTextures(1, &name);
    engine::GLState::bindTexture2D(name);
    const GLenum format = bgra ? GL_BGRA_EXT : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, format, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

// Args: BGRA target, BGRA texture, stencil attached, linear filter, premultiplied blend, 1.3x,
// textured (0 the vertex colour alone, 1 texture x vertex colour, 2 the texture alone).
void BM_LinearPathQuad(benchmark::State& state) {
    if (!startBenchDirector()) {
        state.SkipWithError("no GL view");
        return;
    }
    const bool targetBgra = state.range(0) != 0, textureBgra = state.range(1) != 0, stencil = state.range(2) != 0;
    const bool linear = state.range(3) != 0, blend = state.range(4) != 0, scaled = state.range(5) != 0;
    const bool textured = state.range(6) != 0, textureAlone = state.range(6) == 2;
    constexpr int kW = QuadBenchTarget::kWidth, kH = QuadBenchTarget::kHeight;
    const QuadBenchTarget target(targetBgra, stencil);
    if (!target.valid()) {
        state.SkipWithError("incomplete framebuffer");
        return;
    }
    const int texW = scaled ? 554 : kW, texH = scaled ? 985 : kH;
    const GLuint texture = makeTexture(textureBgra, texW, texH, linear);
    // Untextured: the vertex colour alone, as the colour layers draw.
    engine::ShaderProgram* program = engine::ProgramCache::shared().find(
        textureAlone ? engine::ProgramCache::kPositionTexture
        : textured   ? engine::ProgramCache::kPositionTextureColor
                     : engine::ProgramCache::kPositionColor);
    if (!program) {
        state.SkipWithError("no program");
        return;
    }
    program->use();
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    program->setBuiltins(identity);
    // Two triangles as six indices, as the batched quads arrive.
    const float positions[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
    const float uvs[] = {0, 0, 1, 0, 0, 1, 1, 1};
    const unsigned char colours[] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    engine::GLState::invalidate();
    program->use();
    engine::GLState::bindTexture2D(texture);
    engine::GLState::blendFunc(GL_ONE, blend ? GL_ONE_MINUS_SRC_ALPHA : GL_ZERO);
    QuadBenchTarget::bindQuad(positions, uvs, colours);
    target.measureFrames(state, true);
    engine::GLState::forgetTexture(texture);
    glDeleteTextures(1, &texture);
    engine::GLState::invalidate();
}
BENCHMARK(BM_LinearPathQuad)
    ->ArgNames({"bgra_target", "bgra_texture", "stencil", "linear", "blend", "scaled", "textured"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
