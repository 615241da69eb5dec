#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <utility>
#include <vector>

#include "bench/support/BenchDirector.h"
#include "bench/support/BenchPictures.h"
#include "bench/support/QuadBenchTarget.h"
#include "engine/render/GLState.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/ShaderProgram.h"

// What the software rasteriser charges for one window-sized picture, drawn as a battle location
// draws its layers: magnified from the 720 x 1140 stage into a 720 x 1280 window (x 1.1228), as
// big as the window at a fractional or a whole-pixel offset, mirrored, and stretched as the light
// overlay is (x 1.7 by x 1.35); opaque, premultiplied src-over or additive; through the
// texture-only program (white sprites) or texture x vertex colour (a sprite with an opacity).
// Last, the whole-pixel placements from a nearest-filtered texture, as the location's
// window-sized copies draw. Into a BGRA target without stencil from a BGRA texture, the
// conditions under which llvmpipe's 8-bit path runs at all (see LinearPathBench). One core:
// `LP_NUM_THREADS=0 taskset -c N solvane_bench --benchmark_filter=LayerSampling`.
namespace {

constexpr int kW = QuadBenchTarget::kWidth, kH = QuadBenchTarget::kHeight;

// The last two: whole-pixel unscaled, upright and mirrored, from a nearest-filtered texture.
enum Placement {
    kMagnified,
    kFractional,
    kWhole,
    kWholeMirrored,
    kOverlay,
    kClearOnly,
    kWholeNearest,
    kMirroredNearest
};
enum BlendKind { kOpaque, kPremultiplied, kAdditive };

// Args: placement, blend, vertex colour (0 white, 1 an opacity of 100).
void BM_LayerSamplingQuad(benchmark::State& state) {
    if (!startBenchDirector()) {
        state.SkipWithError("no GL view");
        return;
    }
    const auto placement = static_cast<Placement>(state.range(0));
    const auto blend = static_cast<BlendKind>(state.range(1));
    const bool tinted = state.range(2) != 0;
    const QuadBenchTarget target(true, false);
    if (!target.valid()) {
        state.SkipWithError("incomplete framebuffer");
        return;
    }

    // The texture's size and the quad's window rectangle (pixels) for each placement.
    int texW = kW + 1, texH = kH;
    float x0 = 0.0f, x1 = static_cast<float>(kW), y0 = 0.0f, y1 = static_cast<float>(kH);
    switch (placement) {
        case kMagnified:
            texW = 641;
            texH = 1140;
            break;
        case kFractional:
            x0 = -0.37f;
            x1 = x0 + static_cast<float>(texW);
            break;
        case kWhole:
        case kWholeMirrored:
        case kWholeNearest:
        case kMirroredNearest:
            x0 = -1.0f;
            x1 = x0 + static_cast<float>(texW);
            break;
        case kClearOnly:
            break;
        case kOverlay:
            texW = 720;
            texH = 1140;
            x0 = -(1228.0f - kW) / 2.0f;
            x1 = x0 + 1228.0f;
            y0 = -(1536.0f - kH) / 2.0f;
            y1 = y0 + 1536.0f;
            break;
    }
    if (placement == kWholeMirrored || placement == kMirroredNearest) std::swap(x0, x1);
    const bool nearest = placement == kWholeNearest || placement == kMirroredNearest;
    const std::vector<unsigned char> pixels = opaquePatternPixels(texW, texH);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    engine::GLState::bindTexture2D(texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, texW, texH, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    engine::ShaderProgram* program = engine::ProgramCache::shared().find(
        tinted ? engine::ProgramCache::kPositionTextureColor : engine::ProgramCache::kPositionTexture);
    if (!program) {
        state.SkipWithError("no program");
        return;
    }
    const auto clipX = [](float x) { return 2.0f * x / static_cast<float>(kW) - 1.0f; };
    const auto clipY = [](float y) { return 2.0f * y / static_cast<float>(kH) - 1.0f; };
    const float positions[] = {clipX(x0), clipY(y0), 0, clipX(x1), clipY(y0), 0,
                               clipX(x0), clipY(y1), 0, clipX(x1), clipY(y1), 0};
    const float uvs[] = {0, 0, 1, 0, 0, 1, 1, 1};
    const unsigned char c = tinted ? 100 : 255;
    const unsigned char colours[] = {c, c, c, c, c, c, c, c, c, c, c, c, c, c, c, c};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    engine::GLState::invalidate();
    program->use();
    program->setBuiltins(identity);
    engine::GLState::bindTexture2D(texture);
    switch (blend) {
        case kOpaque:
            engine::GLState::blendFunc(GL_ONE, GL_ZERO);
            break;
        case kPremultiplied:
            engine::GLState::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case kAdditive:
            engine::GLState::blendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
    }
    QuadBenchTarget::bindQuad(positions, uvs, colours);
    // The clear is the same in every case and measured alone (placement 5).
    target.measureFrames(state, placement != kClearOnly);
    engine::GLState::forgetTexture(texture);
    glDeleteTextures(1, &texture);
    engine::GLState::invalidate();
}
BENCHMARK(BM_LayerSamplingQuad)
    ->ArgNames({"placement", "blend", "tinted"})
    ->ArgsProduct({{kMagnified, kFractional, kWhole, kWholeMirrored, kOverlay},
                   {kOpaque, kPremultiplied, kAdditive},
                   {0, 1}})
    ->Args({kClearOnly, kOpaque, 0})
    ->ArgsProduct({{kWholeNearest, kMirroredNearest}, {kOpaque, kPremultiplied, kAdditive}, {0}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
