#pragma once

#include <GLES2/gl2.h>

#include <cstddef>

namespace engine {

/// Vertex attribute slots every engine program binds.
enum VertexAttrib : GLuint { kAttribPosition = 0, kAttribColor = 1, kAttribTexCoord = 2 };

/// Bit flags for `GLState::enableVertexAttribs`.
enum VertexAttribFlags : unsigned {
    kAttribFlagNone = 0,
    kAttribFlagPosition = 1u << 0,
    kAttribFlagColor = 1u << 1,
    kAttribFlagTexCoord = 1u << 2,
    kAttribFlagPosColorTex = kAttribFlagPosition | kAttribFlagColor | kAttribFlagTexCoord,
};

/// A cache of the GL state the engine changes most: the bound texture of unit 0, the
/// program, the blend pair and the enabled vertex attributes, so redundant GL calls are skipped.
///
/// Code that changes these behind the cache's back (or a new context) must call `invalidate()`.
/// Everything here runs on the renderer thread with a current context.
class GLState {
public:
    /// Forgets every cached value; the next call of each setter reaches GL.
    static void invalidate();

    static void bindTexture2D(GLuint texture);
    /// Called when a texture is deleted, so a later texture reusing the id is bound again.
    static void forgetTexture(GLuint texture);
    static GLuint boundTexture2D();

    static void useProgram(GLuint program);
    static void forgetProgram(GLuint program);
    static GLuint currentProgram();

    /// Blending is disabled for (GL_ONE, GL_ZERO), enabled otherwise.
    static void blendFunc(GLenum src, GLenum dst);
    static void blendResetToCache();
    /// Whether blending is on (read from GL when the cache does not know).
    static bool blending();

    static void enableVertexAttribs(unsigned flags);

    /// Reads the real stencil-test state from GL.
    static bool stencilTestEnabled();
    /// True when the depth or the stencil test is on, so a draw may write more than colour.
    static bool depthOrStencilTestEnabled();
    static void setStencilTest(bool enabled);

    /// Draw calls since the last reset; engine draws count themselves, the game's may too.
    static void addDrawCalls(unsigned count);
    static unsigned drawCalls();
    static void resetDrawCalls();
    /// Texture binds that reached GL (changes of unit 0's texture) since the last reset.
    static unsigned textureBinds();
    static void resetTextureBinds();
    /// Program changes that reached GL since the last reset: the driver validates each one's
    /// shader state again at the next draw.
    static unsigned programChanges();
    static void resetProgramChanges();

    /// Makes a buffer object with `size` bytes (data may be null) and leaves it bound.
    static GLuint createBuffer(GLenum target, std::size_t size, const void* data, GLenum usage);
    /// Replaces `size` bytes at `offset` of the buffer bound to `target`.
    static void bufferSubData(GLenum target, std::size_t offset, std::size_t size, const void* data);
    static void deleteBuffer(GLuint& buffer);

    /// Counts GL contexts made; objects that hold GL names compare it to know theirs died.
    static unsigned contextGeneration();
    /// Called by the view for every new context (also invalidates the cache).
    static void contextCreated();

    /// Whether the current context lists the extension.
    static bool hasExtension(const char* name);
    /// Whether textures and framebuffer colour take BGRA bytes (GL_EXT_texture_format_BGRA8888),
    /// read once per context. The engine then keeps its 8-bit colour textures in BGRA order: the
    /// order a software rasteriser's 8-bit path reads and writes, and which a phone's GPU samples
    /// at the same cost.
    static bool bgraTextures();
    /// Overrides what `bgraTextures` reads until the next context (for tests of both orders).
    static void setBgraTextures(bool enabled);

    /// Clears the bound framebuffer's depth to 1 and stencil to 0 whatever the write masks and the
    /// scissor, which it leaves as they were: for a depth-stencil buffer attached mid-frame.
    static void clearFreshDepthStencil();

    /// Logs and returns false when GL reports an error; `where` names the caller.
    static bool checkGLError(const char* where);
};

}  // namespace engine
