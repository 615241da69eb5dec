/*
 * Gives a framebuffer depth and stencil through renderbuffers that outlive their attachment. The
 * first attach allocates and clears them; detach unhooks them but keeps names and size, so an
 * attach at the same size reuses the storage, while another size releases it first. The attached
 * flag and the stored size decide which path is taken.
 */
#include "engine/render/DepthStencilAttachment.h"

#include "engine/base/Log.h"
#include "engine/render/GLState.h"

namespace engine {

namespace {
constexpr GLenum kDepth24Stencil8 = 0x88F0;  // GL_DEPTH24_STENCIL8_OES

// Binds `framebuffer` for the life of the object, then the one bound before.
class BoundFramebuffer {
public:
    explicit BoundFramebuffer(GLuint framebuffer) {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_);
        // A framebuffer that is already bound is left alone, so nested objects, as when attach
        // calls detach, cost a query and no rebinding.
        if (static_cast<GLuint>(previous_) != framebuffer) glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        rebind_ = static_cast<GLuint>(previous_) != framebuffer;
    }
    ~BoundFramebuffer() {
        if (rebind_) glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
    }
    BoundFramebuffer(const BoundFramebuffer&) = delete;
    BoundFramebuffer& operator=(const BoundFramebuffer&) = delete;

private:
    GLint previous_ = 0;
    bool rebind_ = false;
};

void attachBuffers(GLuint depth, GLuint stencil) {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    // Without a separate stencil name the packed buffer goes on both points; attachBuffers(0, 0)
    // therefore empties both.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil ? stencil : depth);
}
}  // namespace

int DepthStencilAttachment::attach(GLuint framebuffer, int width, int height) {
    // Already attached at this size: return without a clear, so what has been drawn into the
    // buffer stays.
    if (attached_ && width == width_ && height == height_) return stencilBits_;
    if (width <= 0 || height <= 0) return 0;
    const BoundFramebuffer bound(framebuffer);
    if (attached_) detach(framebuffer);
    // release() zeroes depth_, which sends the next test into making new storage; a kept buffer of
    // the right size skips it.
    if (depth_ && (width != width_ || height != height_)) release();
    if (!depth_) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        if (GLState::hasExtension("GL_OES_packed_depth_stencil")) {
            glRenderbufferStorage(GL_RENDERBUFFER, kDepth24Stencil8, width, height);
        } else {
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
            glGenRenderbuffers(1, &stencil_);
            glBindRenderbuffer(GL_RENDERBUFFER, stencil_);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
        }
        width_ = width;
        height_ = height;
    }
    attachBuffers(depth_, stencil_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log(LogPriority::Error, "a %dx%d framebuffer takes no depth-stencil buffer", width, height);
        // Take the names off the framebuffer before deleting them; release() also zeroes the size,
        // so the next attach starts afresh.
        attachBuffers(0, 0);
        release();
        return 0;
    }
    attached_ = true;
    // A new buffer holds anything, a kept one the last drawing's values: start as a clear would.
    GLState::clearFreshDepthStencil();
    GLint bits = 0;
    // GL_STENCIL_BITS describes the bound framebuffer, so it is read while `bound` is still alive.
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    stencilBits_ = bits;
    return stencilBits_;
}

void DepthStencilAttachment::detach(GLuint framebuffer) {
    if (!attached_) return;
    const BoundFramebuffer bound(framebuffer);
    attachBuffers(0, 0);
    attached_ = false;
}

void DepthStencilAttachment::release() {
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (stencil_) glDeleteRenderbuffers(1, &stencil_);
    forget();
}

void DepthStencilAttachment::forget() {
    depth_ = stencil_ = 0;
    width_ = height_ = 0;
    stencilBits_ = 0;
    attached_ = false;
}

}  // namespace engine
