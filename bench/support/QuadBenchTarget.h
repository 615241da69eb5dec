#pragma once

#include <GLES2/gl2.h>

namespace benchmark {
class State;
}

/// A 720 x 1280 framebuffer object the raw-GL quad benches draw into (RGBA or BGRA, a
/// depth-stencil attached if asked), bound from construction and put back, with its GL names
/// freed, at destruction; `valid` is false when it cannot be completed.
class QuadBenchTarget {
public:
    static constexpr int kWidth = 720, kHeight = 1280;

    QuadBenchTarget(bool bgra, bool stencil);
    ~QuadBenchTarget();
    QuadBenchTarget(const QuadBenchTarget&) = delete;
    QuadBenchTarget& operator=(const QuadBenchTarget&) = delete;

    bool valid() const { return valid_; }

    /// Binds one quad's client-side arrays (positions x y z in clip space, texture coordinates,
    /// vertex colours) to the engine's attributes.
    static void bindQuad(const float positions[12], const float uvs[8], const unsigned char colours[16]);
    /// Each iteration clears the target and, with `draw`, draws the quad as two triangles, then
    /// finishes: the meter's process CPU a frame, no fill counted.
    void measureFrames(benchmark::State& state, bool draw) const;

private:
    GLint previous_ = 0;
    GLuint colour_ = 0, fbo_ = 0, depthStencil_ = 0;
    bool valid_ = false;
};
