#include "engine/render/GLState.h"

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
unsigned g_contextGeneration = 0;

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

GLuint GLState::boundTexture2D() { return g_texture == kUnknown ? 0 : g_texture; }

void GLState::useProgram(GLuint program) {
    if (program == g_program) return;
    g_program = program;
    glUseProgram(program);
}

void GLState::forgetProgram(GLuint program) {
    if (program == g_program) g_program = kUnknown;
}

GLuint GLState::currentProgram() { return g_program == kUnknown ? 0 : g_program; }

void GLState::blendFunc(GLenum src, GLenum dst) {
    if (src == g_blendSrc && dst == g_blendDst) return;
    g_blendSrc = src;
    g_blendDst = dst;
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
    g_blendSrc = g_blendDst = kUnknown;
    if (src != kUnknown) blendFunc(src, dst);
}

bool GLState::blending() {
    if (g_blendSrc == kUnknown) return glIsEnabled(GL_BLEND) == GL_TRUE;
    return !(g_blendSrc == GL_ONE && g_blendDst == GL_ZERO);
}

void GLState::enableVertexAttribs(unsigned flags) {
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
    buffer = 0;
}

unsigned GLState::contextGeneration() { return g_contextGeneration; }

void GLState::contextCreated() {
    ++g_contextGeneration;
    invalidate();
}

bool GLState::checkGLError(const char* where) {
    bool clean = true;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        log(LogPriority::Error, "GL error 0x%04x in %s", error, where ? where : "?");
        clean = false;
    }
    return clean;
}

}  // namespace engine
