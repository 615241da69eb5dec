/*
 * Skips redundant GL calls by comparing requests with the last values sent, kept in file globals.
 * A setter returns early on a match, otherwise stores the new value and calls GL; the counters of
 * binds and program changes grow on that second path. Direct GL calls that change these values
 * make the cache stale; invalidate() and the forget functions set entries back to unknown.
 * Extension checks, buffer helpers and the depth-stencil clear work straight on GL.
 */
#include "engine/render/GLState.h"

#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {
// Renderer-thread state; ~0u means "unknown" so the first call always reaches GL.
constexpr GLuint kUnknown = ~0u;
GLuint g_texture = kUnknown;
GLuint g_program = kUnknown;
GLenum g_blendSrc = kUnknown;
GLenum g_blendDst = kUnknown;
unsigned g_attribs = kUnknown;
unsigned g_drawCalls = 0;
unsigned g_textureBinds = 0;
unsigned g_programChanges = 0;
unsigned g_contextGeneration = 0;
// -1: not read yet for this context.
int g_bgra = -1;

// Touches GL when the slot's bit is in `changed`; `flags` then says whether to enable or disable
// it.
void setAttrib(unsigned flags, unsigned changed, unsigned bit, GLuint index) {
    if (!(changed & bit)) return;
    if (flags & bit) {
        glEnableVertexAttribArray(index);
    } else {
        glDisableVertexAttribArray(index);
    }
}
}  // namespace

void GLState::invalidate() {
    g_texture = kUnknown;
    g_program = kUnknown;
    g_blendSrc = kUnknown;
    g_blendDst = kUnknown;
    g_attribs = kUnknown;
}

void GLState::bindTexture2D(GLuint texture) {
    if (texture == g_texture) return;
    g_texture = texture;
    ++g_textureBinds;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
}

void GLState::forgetTexture(GLuint texture) {
    if (texture == g_texture) g_texture = kUnknown;
}

// 0 means either no texture or not known.
GLuint GLState::boundTexture2D() { return g_texture == kUnknown ? 0 : g_texture; }

void GLState::useProgram(GLuint program) {
    if (program == g_program) return;
    g_program = program;
    ++g_programChanges;
    glUseProgram(program);
}

// GL may give a deleted program's id to a new one; with the old id still cached, useProgram would
// skip it.
void GLState::forgetProgram(GLuint program) {
    if (program == g_program) g_program = kUnknown;
}

GLuint GLState::currentProgram() { return g_program == kUnknown ? 0 : g_program; }

void GLState::blendFunc(GLenum src, GLenum dst) {
    if (src == g_blendSrc && dst == g_blendDst) return;
    g_blendSrc = src;
    g_blendDst = dst;
    // This pair writes the source unchanged, so blending can be off and the result is the same.
    if (src == GL_ONE && dst == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(src, dst);
    }
}

void GLState::blendResetToCache() {
    glBlendEquation(GL_FUNC_ADD);
    GLenum src = g_blendSrc;
    GLenum dst = g_blendDst;
    // With the pair still cached, blendFunc would return early and GL would keep what other code
    // set. An unknown pair leaves just the equation reset.
    g_blendSrc = g_blendDst = kUnknown;
    if (src != kUnknown) blendFunc(src, dst);
}

bool GLState::blending() {
    if (g_blendSrc == kUnknown) return glIsEnabled(GL_BLEND) == GL_TRUE;
    return !(g_blendSrc == GL_ONE && g_blendDst == GL_ZERO);
}

void GLState::enableVertexAttribs(unsigned flags) {
    // XOR leaves the slots that differ: going from position and colour (3) to position and
    // texcoord (5) gives 6, so colour is disabled, texcoord enabled and position not touched.
    unsigned changed = g_attribs == kUnknown ? ~0u : (flags ^ g_attribs);
    if (!changed) return;
    setAttrib(flags, changed, kAttribFlagPosition, kAttribPosition);
    setAttrib(flags, changed, kAttribFlagColor, kAttribColor);
    setAttrib(flags, changed, kAttribFlagTexCoord, kAttribTexCoord);
    g_attribs = flags;
}

bool GLState::stencilTestEnabled() { return glIsEnabled(GL_STENCIL_TEST) == GL_TRUE; }

bool GLState::depthOrStencilTestEnabled() {
    return glIsEnabled(GL_STENCIL_TEST) == GL_TRUE || glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
}

void GLState::setStencilTest(bool enabled) {
    if (enabled) {
        glEnable(GL_STENCIL_TEST);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
}

void GLState::addDrawCalls(unsigned count) { g_drawCalls += count; }
unsigned GLState::drawCalls() { return g_drawCalls; }
void GLState::resetDrawCalls() { g_drawCalls = 0; }
unsigned GLState::textureBinds() { return g_textureBinds; }
void GLState::resetTextureBinds() { g_textureBinds = 0; }
unsigned GLState::programChanges() { return g_programChanges; }
void GLState::resetProgramChanges() { g_programChanges = 0; }

GLuint GLState::createBuffer(GLenum target, std::size_t size, const void* data, GLenum usage) {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(size), data, usage);
    return buffer;
}

void GLState::bufferSubData(GLenum target, std::size_t offset, std::size_t size, const void* data) {
    if (size == 0 || !data) return;
    glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
}

void GLState::deleteBuffer(GLuint& buffer) {
    if (buffer) glDeleteBuffers(1, &buffer);
    // Zeroed through the reference, so a second call deletes nothing.
    buffer = 0;
}

unsigned GLState::contextGeneration() { return g_contextGeneration; }

void GLState::contextCreated() {
    ++g_contextGeneration;
    // Another context may list other extensions and starts with its own GL state, so both the BGRA
    // answer and the cache are dropped.
    g_bgra = -1;
    invalidate();
}

bool GLState::hasExtension(const char* name) {
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!extensions || !name || !*name) return false;
    // Whole names only: one extension's name can start another's.
    const std::size_t length = std::strlen(name);
    // Searching GL_OES_depth in "GL_OES_depth24 GL_OES_depth" first hits a name that goes on with
    // 2, moves on one character and accepts the second hit, which ends the string.
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name)) {
        const bool starts = at == extensions || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

bool GLState::bgraTextures() {
    if (g_bgra < 0) g_bgra = hasExtension("GL_EXT_texture_format_BGRA8888") ? 1 : 0;
    return g_bgra == 1;
}

void GLState::setBgraTextures(bool enabled) { g_bgra = enabled ? 1 : 0; }

void GLState::clearFreshDepthStencil() {
    GLint stencilMask = 0;
    GLboolean depthMask = GL_TRUE;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    // glClear obeys the scissor box and the write masks, so they are opened first and put back
    // after; the clear values stay at 1 and 0.
    glDisable(GL_SCISSOR_TEST);
    glStencilMask(0xFF);
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    glClearStencil(0);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glStencilMask(static_cast<GLuint>(stencilMask));
    glDepthMask(depthMask);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

bool GLState::checkGLError(const char* where) {
    bool clean = true;
    // GL can hold several error flags; reading until none is left keeps an old one from being
    // blamed on the next caller.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        log(LogPriority::Error, "GL error 0x%04x in %s", error, where ? where : "?");
        clean = false;
    }
    return clean;
}

}  // namespace engine
