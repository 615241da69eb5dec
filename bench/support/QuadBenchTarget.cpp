/*
 * Gives the raw GL benches an offscreen framebuffer and meters plain clears and quad draws on it.
 * The constructor leaves the framebuffer bound with the scissor, depth and stencil tests off, and
 * `bindQuad` points the attributes at the caller's arrays. `measureFrames` then draws with
 * whatever arrays and program are current, so a drawing run needs both set beforehand.
 */
#include "bench/support/QuadBenchTarget.h"

#include <GLES2/gl2ext.h>
#include <benchmark/benchmark.h>

#include "bench/support/FrameMeter.h"
#include "engine/render/GLState.h"
#include "engine/render/ShaderProgram.h"

QuadBenchTarget::QuadBenchTarget(bool bgra, bool stencil) {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_);
    glGenTextures(1, &colour_);
    engine::GLState::bindTexture2D(colour_);
    const GLenum format = bgra ? GL_BGRA_EXT : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), kWidth, kHeight, 0, format, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    if (stencil) {
        glGenRenderbuffers(1, &depthStencil_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, kWidth, kHeight);
        // OpenGL ES 2.0 has no combined depth-stencil attachment point, so the one packed
        // renderbuffer is attached twice.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
    }
    valid_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glViewport(0, 0, kWidth, kHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
}

QuadBenchTarget::~QuadBenchTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
    glDeleteFramebuffers(1, &fbo_);
    if (depthStencil_) glDeleteRenderbuffers(1, &depthStencil_);
    // The engine's record of the texture goes before GL frees the name, because GL may hand the
    // same number to a later texture.
    engine::GLState::forgetTexture(colour_);
    glDeleteTextures(1, &colour_);
    engine::GLState::invalidate();
}

void QuadBenchTarget::bindQuad(const float positions[12], const float uvs[8], const unsigned char colours[16]) {
    engine::GLState::enableVertexAttribs(engine::kAttribFlagPosColorTex);
    // With no buffer bound, GL takes the pointers below as client memory and reads them at draw
    // time, so the caller's arrays must outlive the draws.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glVertexAttribPointer(engine::kAttribPosition, 3, GL_FLOAT, GL_FALSE, 0, positions);
    glVertexAttribPointer(engine::kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, 0, uvs);
    glVertexAttribPointer(engine::kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colours);
}

void QuadBenchTarget::measureFrames(benchmark::State& state, bool draw) const {
    // The triangles share the edge between corners 1 and 2, so the four corners must come in strip
    // order.
    static const GLushort indices[] = {0, 1, 2, 2, 1, 3};
    const GLbitfield clear = GL_COLOR_BUFFER_BIT | (depthStencil_ ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0);
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    // Finishes work queued earlier before the meter is made.
    glFinish();
    long frames = 0;
    const FrameMeter meter(0.0);
    for (auto _ : state) {
        glClear(clear);
        if (draw) glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, indices);
        glFinish();
        ++frames;
    }
    meter.report(state, frames);
}
