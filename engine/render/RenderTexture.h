#pragma once

#include <GLES2/gl2.h>

#include <vector>

#include "engine/base/Color4B.h"
#include "engine/base/Color4F.h"
#include "engine/base/Rect.h"
#include "engine/core/Node.h"
#include "engine/render/DepthStencilAttachment.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

/// An offscreen target: nodes visited between `begin` and `end` draw into its texture.
///
/// Size in points (pixels = points × the content scale factor). `begin` keeps the caller's
/// model-view, so a node at window point p lands at p of the texture. The texture shows through
/// `sprite()`, a child flipped for the framebuffer's origin with the blend
/// (ONE, ONE_MINUS_SRC_ALPHA), centred on this node's position. After a context loss the
/// render texture reports `isValid()` false and must be made again.
///
/// A depth-stencil asked for is attached when a stencil clip draws into the target
/// (`ensureStencil`), until the next `begin`: without one, drawing into it keeps the rasteriser's
/// colour-only paths.
class RenderTexture : public Node {
public:
    static constexpr unsigned kDepth24Stencil8 = 0x88F0;

    /// `format` RGBA8888, RGB565 or RGB888; `depthStencil` 0 or `kDepth24Stencil8`. Null when
    /// the size is not positive or the framebuffer cannot be completed.
    static RenderTexture* create(float width, float height, PixelFormat format = PixelFormat::RGBA8888,
                                 unsigned depthStencil = 0);
    ~RenderTexture() override;

    bool initWithSize(float width, float height, PixelFormat format, unsigned depthStencil);
    bool isValid() const;
    Texture* texture() const { return texture_.get(); }
    Sprite* sprite() const { return sprite_.get(); }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }

    /// Binds the target, maps points (0,0)–(w,h) onto it and saves what `end` restores.
    /// Ignored while already begun or when invalid.
    void begin();
    void begin(const Color4F& clear);
    void begin(const Color4F& clear, float depth);
    void begin(const Color4F& clear, float depth, int stencil);
    /// Clears the colour (inside or outside begin/end).
    void clear(const Color4F& color);
    void clearDepthStencil(float depth, int stencil);
    /// Restores the framebuffer, viewport and projection saved by `begin`.
    void end();
    bool isBegun() const { return begun_; }
    /// The innermost render texture between `begin` and `end`; null while drawing to the window.
    static RenderTexture* current();
    /// Attaches the depth-stencil asked for at creation, if not yet (cleared to depth 1 and
    /// stencil 0); the stencil bits of the target, 0 when none was asked for.
    int ensureStencil();
    bool hasDepthStencil() const { return depthStencil_.attached(); }

    /// The pixel at (x, y) in pixels from the bottom-left, read through the shared read-back
    /// buffer; transparent black outside the texture or when invalid.
    Color4B readPixel(int x, int y);
    /// RGBA pixels of a rect (pixels from the bottom-left), rows top-down; empty when invalid.
    std::vector<unsigned char> readPixels(const Rect& pixels);
    /// Reads the target back so its texture knows its clear and opaque texels
    /// (`Texture::learnDrawnPixels`) until the next drawing into it: for a picture drawn once and
    /// shown over many frames, whose draws then skip what it leaves clear.
    void learnContent();
    /// Frees the shared read-back buffer.
    static void purgeReadBuffer();
    /// Render textures alive right now, for the developer log of live objects.
    static long liveCount();
    static std::size_t readBufferSize();

private:
    RenderTexture();
    void releaseGL();
    /// The whole target's RGBA pixels into `out`, rows from the bottom.
    void readAll(std::vector<unsigned char>& out);

    RefPtr<Texture> texture_;
    RefPtr<Sprite> sprite_;
    GLuint fbo_ = 0;
    DepthStencilAttachment depthStencil_;
    unsigned wantedDepthStencil_ = 0;
    RenderTexture* outer_ = nullptr;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    bool valid_ = false;
    bool begun_ = false;
    unsigned contentVersion_ = 0;
    GLint savedFramebuffer_ = 0;
    GLint savedViewport_[4] = {0, 0, 0, 0};
    // A scissor box of the window does not clip drawing into the texture.
    bool savedScissor_ = false;
};

}  // namespace engine
