/*
 * Owns a framebuffer that renders into a texture, and reads its pixels back. `begin` saves the
 * caller's GL state and redirects drawing, `end` puts it back; nested targets form a chain through
 * `outer_`, with `g_current` at its inner end, so pairs must close in reverse order. Reads go
 * through one process-wide buffer, which is refilled when its owner or content version no longer
 * matches. Validity follows the texture, so most operations do nothing once that is lost.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/MatrixStack.h"
#include "engine/render/GLState.h"

namespace engine {

namespace {
// The one read-back buffer all render textures share, and which texture's pixels it holds.
struct ReadBuffer {
    std::vector<unsigned char> pixels;
    // Only compared, not dereferenced. The destructor resets it, so a later render texture at the
    // same address can't be taken for the owner.
    const RenderTexture* owner = nullptr;
    unsigned version = 0;
};
ReadBuffer& readBuffer() {
    // Never deleted, so a render texture destroyed during program exit can still reach it.
    static ReadBuffer* buffer = new ReadBuffer;
    return *buffer;
}
}  // namespace

RenderTexture* RenderTexture::create(float width, float height, PixelFormat format, unsigned depthStencil) {
    return engine::create(new (std::nothrow) RenderTexture, [&](RenderTexture* rt) {
        return rt->initWithSize(width, height, format, depthStencil);
    });
}

namespace {
std::atomic<long> g_liveRenderTextures{0};
// The innermost begun target (renderer thread).
RenderTexture* g_current = nullptr;
}  // namespace

RenderTexture::RenderTexture() { ++g_liveRenderTextures; }

long RenderTexture::liveCount() { return g_liveRenderTextures.load(); }

RenderTexture::~RenderTexture() {
    --g_liveRenderTextures;
    // Keeps `g_current` from pointing at a destroyed target when the innermost one dies before its
    // `end`.
    if (g_current == this) g_current = outer_;
    if (readBuffer().owner == this) readBuffer().owner = nullptr;
    releaseGL();
}

void RenderTexture::releaseGL() {
    // After a context loss the names belong to nobody; deleting them could hit new objects.
    if (!texture_ || !texture_->isValid()) {
        depthStencil_.forget();
        return;
    }
    // A failed `initWithSize` runs this and the destructor runs it again; the zeroed name makes
    // the second pass skip the deletion.
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    fbo_ = 0;
    depthStencil_.release();
}

bool RenderTexture::initWithSize(float width, float height, PixelFormat format, unsigned depthStencil) {
    // Written as negated comparisons so that a NaN size fails too.
    if (!Node::init() || !(width > 0) || !(height > 0)) return false;
    if (format != PixelFormat::RGBA8888 && format != PixelFormat::RGB565 && format != PixelFormat::RGB888) {
        format = PixelFormat::RGBA8888;
    }
    const float scale = Director::shared().contentScaleFactor();
    pixelWidth_ = static_cast<int>(std::lround(width * scale));
    pixelHeight_ = static_cast<int>(std::lround(height * scale));
    // A positive size can still round to nothing: 0.4 points at a scale of 1 gives 0 pixels.
    if (pixelWidth_ <= 0 || pixelHeight_ <= 0) return false;
    texture_ = Texture::createRenderTarget(pixelWidth_, pixelHeight_, format);
    if (!texture_) return false;

    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_->name(), 0);
    // Just the wish is noted here; other values count as none, and `ensureStencil` does the
    // attaching.
    wantedDepthStencil_ = depthStencil == kDepth24Stencil8 ? depthStencil : 0;
    valid_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (valid_) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Restored before the failure check, so the caller's framebuffer is bound again on either
    // outcome.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!valid_) {
        log(LogPriority::Error, "render texture %dx%d could not be completed", pixelWidth_, pixelHeight_);
        releaseGL();
        return false;
    }
    Sprite* sprite = Sprite::create(texture_.get());
    if (!sprite) return false;
    sprite->setFlipY(true);
    sprite->setBlend(Blend::premultiplied());
    sprite->setOpacityModifyRGB(true);
    sprite_ = sprite;
    addChild(sprite);
    return true;
}

RenderTexture* RenderTexture::current() { return g_current; }

int RenderTexture::ensureStencil() {
    if (!isValid() || !wantedDepthStencil_) return 0;
    const int bits = depthStencil_.attach(fbo_, pixelWidth_, pixelHeight_);
    if (!depthStencil_.attached()) wantedDepthStencil_ = 0;  // the target cannot take one: never again
    return bits;
}

// `valid_` only records that creation succeeded; a later context loss shows through the texture.
bool RenderTexture::isValid() const { return valid_ && texture_ && texture_->isValid(); }

void RenderTexture::begin() {
    // A second `begin` would save this target's own framebuffer and viewport over the caller's,
    // and `end` could not get back.
    if (begun_ || !isValid()) return;
    begun_ = true;
    texture_->forgetDrawnPixels();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer_);
    glGetIntegerv(GL_VIEWPORT, savedViewport_);
    savedScissor_ = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (savedScissor_) glDisable(GL_SCISSOR_TEST);
    const Size points = texture_->contentSize();
    MatrixStack& projection = MatrixStack::projection();
    // The projection is in points and the viewport in pixels: 100 x 50 points at a scale of 2 fill
    // a viewport of 200 x 100.
    projection.push(Mat4::orthographic(0, points.width, 0, points.height, -1024, 1024));
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, pixelWidth_, pixelHeight_);
    // As the frame does: each drawing starts without the depth-stencil and takes it on need.
    depthStencil_.detach(fbo_);
    outer_ = g_current;
    g_current = this;
}

void RenderTexture::begin(const Color4F& color) {
    // On a target already begun this call does nothing, but the clear still happens.
    begin();
    clear(color);
}

void RenderTexture::begin(const Color4F& color, float depth) {
    begin(color);
    // A negative stencil value leaves the stencil buffer out of the clear.
    clearDepthStencil(depth, -1);
}

void RenderTexture::begin(const Color4F& color, float depth, int stencil) {
    begin(color);
    clearDepthStencil(depth, stencil);
}

void RenderTexture::clear(const Color4F& color) {
    if (!isValid()) return;
    const bool wasBegun = begun_;
    // Outside a pair the clear opens and closes its own, so the caller's framebuffer and viewport
    // survive it.
    if (!wasBegun) begin();
    GLfloat saved[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, saved);
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(saved[0], saved[1], saved[2], saved[3]);
    if (!wasBegun) end();
    texture_->forgetDrawnPixels();
    // Bumped here as well as in `end`, so a read after a clear inside an open pair fetches fresh
    // pixels.
    ++contentVersion_;
}

void RenderTexture::clearDepthStencil(float depth, int stencil) {
    if (!isValid() || !begun_) return;
    GLbitfield mask = GL_DEPTH_BUFFER_BIT;
    glClearDepthf(depth);
    if (stencil >= 0) {
        glClearStencil(stencil);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // `glClear` obeys the depth mask, so with depth writes off the depth would stay uncleared. The
    // mask is left on, while the clear values go back to GL's defaults.
    glDepthMask(GL_TRUE);
    glClear(mask);
    glClearStencil(0);
    glClearDepthf(1.0f);
}

void RenderTexture::end() {
    if (!begun_) return;
    begun_ = false;
    if (g_current == this) g_current = outer_;
    outer_ = nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFramebuffer_));
    glViewport(savedViewport_[0], savedViewport_[1], savedViewport_[2], savedViewport_[3]);
    // `begin` switched only the test off and left the box alone, so enabling it is enough.
    if (savedScissor_) glEnable(GL_SCISSOR_TEST);
    MatrixStack::projection().pop();
    ++contentVersion_;
}

Color4B RenderTexture::readPixel(int x, int y) {
    if (!isValid() || x < 0 || y < 0 || x >= pixelWidth_ || y >= pixelHeight_) return Color4B(0, 0, 0, 0);
    ReadBuffer& buffer = readBuffer();
    // The first read fetches the whole target and later ones come from memory, until another
    // render texture reads, the content changes or the buffer is purged.
    if (buffer.owner != this || buffer.version != contentVersion_ || buffer.pixels.empty()) {
        readAll(buffer.pixels);
        buffer.owner = this;
        buffer.version = contentVersion_;
    }
    // Rows run from the bottom with 4 bytes a pixel: (3, 2) in a target 100 wide starts at byte
    // 812.
    const unsigned char* p =
        &buffer.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(pixelWidth_) + static_cast<std::size_t>(x)) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

void RenderTexture::readAll(std::vector<unsigned char>& out) {
    // Four bytes a pixel whatever the target's format, because the read asks for RGBA.
    out.resize(static_cast<std::size_t>(pixelWidth_) * static_cast<std::size_t>(pixelHeight_) * 4);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, pixelWidth_, pixelHeight_, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

void RenderTexture::learnContent() {
    // Refused while begun, as the picture may be unfinished. The pixels go to a local vector, so
    // the shared buffer keeps its content.
    if (!isValid() || begun_) return;
    std::vector<unsigned char> pixels;
    readAll(pixels);
    // The framebuffer's bottom row is the texture's first.
    texture_->learnDrawnPixels(pixels.data());
}

std::vector<unsigned char> RenderTexture::readPixels(const Rect& pixels) {
    std::vector<unsigned char> out;
    const int x = static_cast<int>(pixels.origin.x), y = static_cast<int>(pixels.origin.y);
    const int w = static_cast<int>(pixels.size.width), h = static_cast<int>(pixels.size.height);
    // A rect reaching outside is not cropped but gives an empty result: 10 wide at x 95 of a 100
    // wide target returns nothing.
    if (!isValid() || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > pixelWidth_ || y + h > pixelHeight_) return out;
    readPixel(x, y);  // fills the shared read-back buffer for this target's current content
    const std::vector<unsigned char>& all = readBuffer().pixels;
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    out.resize(rowBytes * static_cast<std::size_t>(h));
    // Copies the highest row first to turn the order round: y 2 and height 3 take rows 4, 3, 2.
    for (int row = y + h - 1, i = 0; row >= y; --row, ++i) {
        const std::size_t from = (static_cast<std::size_t>(row) * static_cast<std::size_t>(pixelWidth_) + static_cast<std::size_t>(x)) * 4;
        std::copy(all.begin() + static_cast<std::ptrdiff_t>(from), all.begin() + static_cast<std::ptrdiff_t>(from + rowBytes),
                  out.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(i) * rowBytes));
    }
    return out;
}

void RenderTexture::purgeReadBuffer() {
    ReadBuffer& buffer = readBuffer();
    buffer.pixels.clear();
    // `clear` keeps the capacity, so the memory is only given up by the shrink.
    buffer.pixels.shrink_to_fit();
    buffer.owner = nullptr;
}

std::size_t RenderTexture::readBufferSize() { return readBuffer().pixels.capacity(); }

}  // namespace engine
