#include "engine/render/AlphaWeightedTexture.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/base/Blend.h"
#include "engine/base/Color4F.h"
#include "engine/base/Mat4.h"
#include "engine/base/Quad.h"
#include "engine/base/Rect.h"
#include "engine/core/Director.h"
#include "engine/render/GLState.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/render/VertexDrawer.h"

namespace engine {

namespace {
// The largest (colour step x alpha step) between a texel and its right or lower neighbour.
int largestStep(const std::vector<unsigned char>& rgba, int w, int h) {
    if (rgba.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) return 255 * 255;
    const auto at = [&](int x, int y) { return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4]; };
    const auto step = [](const unsigned char* p, const unsigned char* q) {
        int colour = 0;
        for (int k = 0; k < 3; ++k) colour = std::max(colour, std::abs(p[k] - q[k]));
        return colour * std::abs(p[3] - q[3]);
    };
    int largest = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (x + 1 < w) largest = std::max(largest, step(at(x, y), at(x + 1, y)));
            if (y + 1 < h) largest = std::max(largest, step(at(x, y), at(x, y + 1)));
        }
    }
    return largest;
}
}  // namespace

AlphaWeightedTexture::AlphaWeightedTexture() = default;
AlphaWeightedTexture::~AlphaWeightedTexture() = default;

bool AlphaWeightedTexture::keepsPixelsUnder(float constant) const {
    // Filtering between texels interpolates the product where the sprite multiplies interpolants:
    // apart by at most w(1 - w) of each axis's step product, 3/4 of the largest over both axes and
    // the diagonal, in 0..1 units; times the constant, at most a unit of 255.
    return 0.75f * static_cast<float>(step_) / 255.0f * constant <= 1.0f;
}

Texture* AlphaWeightedTexture::of(Texture* source) {
    if (!source || !source->isValid()) return nullptr;
    if (source_.get() == source && target_ && target_->isValid()) return target_->texture();
    source_.reset();
    target_.reset();
    ShaderProgram* program = ProgramCache::shared().find(ProgramCache::kPositionTextureColor);
    const int w = source->pixelWidth(), h = source->pixelHeight();
    const float scale = Director::shared().contentScaleFactor();
    RefPtr<RenderTexture> target(RenderTexture::create(static_cast<float>(w) / scale, static_cast<float>(h) / scale));
    if (!program || !target || target->pixelWidth() != w || target->pixelHeight() != h) return nullptr;
    // Drawn as a sprite's draw may start: under another target's begin, a scissor box or a stencil.
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    const bool stencil = GLState::stencilTestEnabled();
    glDisable(GL_SCISSOR_TEST);
    if (stencil) GLState::setStencilTest(false);
    // The whole target in clip space, texel for texel: v = 0 on its row 0 as on the source's.
    const Color4B white(255, 255, 255, 255);
    Quad quad;
    quad.bl = {-1.0f, -1.0f, 0.0f, white, 0.0f, 0.0f};
    quad.br = {1.0f, -1.0f, 0.0f, white, 1.0f, 0.0f};
    quad.tl = {-1.0f, 1.0f, 0.0f, white, 0.0f, 1.0f};
    quad.tr = {1.0f, 1.0f, 0.0f, white, 1.0f, 1.0f};
    target->begin(Color4F(0.0f, 0.0f, 0.0f, 0.0f));
    VertexDrawer::prepare(program, Mat4::identity(), source->name(), Blend(Blend::kOne, Blend::kZero));
    VertexDrawer::drawQuads(&quad, 1);
    target->end();
    step_ = largestStep(target->readPixels(Rect(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h))), w, h);
    RenderTexture::purgeReadBuffer();
    target->begin();
    VertexDrawer::prepare(program, Mat4::identity(), source->name(), Blend(Blend::kZero, Blend::kSrcAlpha));
    VertexDrawer::drawQuads(&quad, 1);
    target->end();
    if (scissor) glEnable(GL_SCISSOR_TEST);
    if (stencil) GLState::setStencilTest(true);
    source_ = source;
    target_ = target;
    return target_->texture();
}

}  // namespace engine
