#pragma once

#include <GLES2/gl2.h>

namespace engine {

/// The depth-stencil buffer of one framebuffer (the frame's own, or a render texture's), attached
/// only while a stencil clip draws into it.
///
/// Any depth or stencil attachment keeps a software rasteriser off its 8-bit path for the whole
/// target, so the owner detaches it whenever a drawing starts and attaches it again when a clip
/// asks. The buffer itself is kept between drawings (a frame that clips every time would otherwise
/// make and drop one each frame) and is made again only at another size. One packed 24/8 buffer
/// where `GL_OES_packed_depth_stencil` is listed, else 16-bit depth and an 8-bit stencil.
class DepthStencilAttachment {
public:
    DepthStencilAttachment() = default;
    DepthStencilAttachment(const DepthStencilAttachment&) = delete;
    DepthStencilAttachment& operator=(const DepthStencilAttachment&) = delete;

    /// Attaches the buffer to `framebuffer` (bound afterwards as before), made at `width` x
    /// `height` pixels when it has no buffer of that size yet, and clears depth to 1 and stencil
    /// to 0 as a frame's clear would. The stencil bits then; 0, with nothing attached, when the
    /// framebuffer cannot take the buffer.
    int attach(GLuint framebuffer, int width, int height);
    /// Takes the buffer off `framebuffer` and keeps it for the next `attach`; nothing when it is
    /// not attached.
    void detach(GLuint framebuffer);
    /// Deletes the buffer (detach it first where the framebuffer lives on).
    void release();
    /// Drops the names without deleting them: they died with a lost context.
    void forget();

    bool attached() const { return attached_; }
    /// Whether a buffer is kept, attached or not.
    bool held() const { return depth_ != 0; }
    int stencilBits() const { return attached_ ? stencilBits_ : 0; }

private:
    GLuint depth_ = 0;
    GLuint stencil_ = 0;  // only without the packed format
    int width_ = 0;
    int height_ = 0;
    int stencilBits_ = 0;
    bool attached_ = false;
};

}  // namespace engine
