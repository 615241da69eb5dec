#include "engine/render/ClipNode.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <new>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/GLState.h"
#include "engine/render/GLView.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {
int g_layer = -1;  // the stencil bit of the innermost active clip
constexpr int kMaxLayers = 8;

// Every sprite under `node` (itself included), for the alpha-test program swap.
void collectSprites(Node* node, std::vector<Sprite*>& out) {
    if (Sprite* sprite = node->asSprite()) out.push_back(sprite);
    for (auto& child : node->children()) collectSprites(child.get(), out);
}

}  // namespace

ClipNode* ClipNode::create(Node* stencil) {
    auto* node = new (std::nothrow) ClipNode;
    if (node && node->init()) {
        node->setStencil(stencil);
        node->autorelease();
        return node;
    }
    if (node) node->release();
    return nullptr;
}

int ClipNode::depth() { return g_layer + 1; }

void ClipNode::setStencil(Node* stencil) {
    if (stencil_ && isRunning()) stencil_->onExit();
    stencil_ = stencil;
    if (stencil_ && isRunning()) {
        stencil_->onEnter();
        stencil_->onEnterTransitionDidFinish();
    }
}

void ClipNode::setAlphaThreshold(float threshold) { alphaThreshold_ = std::clamp(threshold, 0.0f, 1.0f); }

void ClipNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClipNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_) stencil_->onEnterTransitionDidFinish();
}

void ClipNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClipNode::drawStencil(const Mat4& modelView) {
    if (!stencil_) return;
    if (alphaThreshold_ >= 1.0f) {
        stencil_->visit(modelView);
        return;
    }
    // Below 1 the stencil's sprites discard texels at or under the threshold.
    ShaderProgram* alphaTest = ProgramCache::shared().find(ProgramCache::kPositionTextureColorAlphaTest);
    std::vector<Sprite*> sprites;
    collectSprites(stencil_.get(), sprites);
    std::vector<RefPtr<ShaderProgram>> previous;
    for (Sprite* sprite : sprites) {
        previous.emplace_back(sprite->program());
        sprite->setProgram(alphaTest);
    }
    if (alphaTest) alphaTest->setUniform(alphaTest->uniformLocation("u_alphaValue"), alphaThreshold_);
    stencil_->visit(modelView);
    for (std::size_t i = 0; i < sprites.size(); ++i) sprites[i]->setProgram(previous[i].get());
}

void ClipNode::visit(const Mat4& parentMatrix) {
    // A copy: the caller's matrix may live in the model-view stack, which the stencil's visit
    // grows (and so moves) before the children are visited.
    const Mat4 parentModelView = parentMatrix;
    static bool warned = false;
    GLint stencilBits = 0;
    if (isVisible() && isDrawEnabled()) {
        // Targets take their stencil on need, and the frame lets it go after a frame without one.
        if (RenderTexture* target = RenderTexture::current()) {
            stencilBits = target->ensureStencil();
        } else if (GLView* view = GLView::current()) {
            stencilBits = view->ensureStencil();
        } else {
            glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
        }
    }
    if (!isVisible() || !isDrawEnabled() || stencilBits < 1 || g_layer + 1 >= std::min(kMaxLayers, stencilBits)) {
        if (isVisible() && isDrawEnabled() && !warned) {
            log(LogPriority::Warn, "clipping unavailable here (stencil bits %d, depth %d)", stencilBits, g_layer + 1);
            warned = true;
        }
        Node::visit(parentModelView);
        return;
    }
    ++g_layer;
    const GLuint bit = 1u << g_layer;
    const GLuint below = bit - 1;
    const GLuint upTo = bit | below;

    // The state we change, restored at the end.
    const GLboolean wasEnabled = glIsEnabled(GL_STENCIL_TEST);
    GLint writeMask = 0, func = 0, ref = 0, valueMask = 0, fail = 0, zfail = 0, zpass = 0;
    GLboolean depthWrite = GL_TRUE;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
    glGetIntegerv(GL_STENCIL_FUNC, &func);
    glGetIntegerv(GL_STENCIL_REF, &ref);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &valueMask);
    glGetIntegerv(GL_STENCIL_FAIL, &fail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &zfail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &zpass);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);

    glEnable(GL_STENCIL_TEST);
    glStencilMask(bit);
    glDepthMask(GL_FALSE);
    // Our bit: cleared everywhere (set everywhere when inverted; the write mask keeps the other
    // bits), then written where the stencil draws.
    GLint clearStencil = 0;
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &clearStencil);
    glClearStencil(inverted_ ? static_cast<GLint>(bit) : 0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(clearStencil);
    // The stencil writes only the bit: colour writes are off and every fragment it keeps passes.
    GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_ALWAYS, inverted_ ? 0 : static_cast<GLint>(bit), bit);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    drawStencil(transform(parentModelView));
    glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
    glDepthMask(depthWrite);

    // Children draw where this bit and every outer clip's bit are set.
    glStencilFunc(GL_EQUAL, static_cast<GLint>(upTo), upTo);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    Node::visit(parentModelView);

    glStencilFunc(static_cast<GLenum>(func), ref, static_cast<GLuint>(valueMask));
    glStencilOp(static_cast<GLenum>(fail), static_cast<GLenum>(zfail), static_cast<GLenum>(zpass));
    glStencilMask(static_cast<GLuint>(writeMask));
    if (!wasEnabled) glDisable(GL_STENCIL_TEST);
    --g_layer;
}

}  // namespace engine
