#include "engine/render/AlphaWeightedTexture.h"

#include <GLES2/gl2.h>

#include "engine/base/Blend.h"
#include "engine/base/Color4F.h"
#include "engine/base/Mat4.h"
#include "engine/base/Quad.h"
#include "engine/core/Director.h"
#include "engine/render/GLState.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/render/VertexDrawer.h"

namespace engine {

AlphaWeightedTexture::AlphaWeightedTexture() = default;
AlphaWeightedTexture::~AlphaWeightedTexture() = default;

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
