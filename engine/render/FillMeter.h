#pragma once

#include <cstddef>

#include "engine/base/Mat4.h"
#include "engine/base/Quad.h"
#include "engine/base/Vertex.h"

namespace engine {

/// Counts the window pixels the draws cover, inside the viewport and the scissor box, and how
/// many of them were blended. A software rasteriser spends its frame on these pixels, so the
/// benches report them. Off until switched on; while off a draw pays one branch.
class FillMeter {
public:
    static void setEnabled(bool enabled);
    static bool enabled();

    /// Pixels covered since the last reset, all draws and the blended ones.
    static double pixels();
    static double blendedPixels();
    static void reset();

    /// Counts quads (bl, br, tl, tr each) drawn with `mvp`; `blended` says whether blending was on.
    static void addQuads(const Mat4& mvp, const Quad* quads, std::size_t count, bool blended);
    /// Counts vertices drawn as GL_TRIANGLES, GL_TRIANGLE_STRIP or GL_TRIANGLE_FAN with `mvp`.
    static void addTriangles(unsigned mode, const Mat4& mvp, const Vertex* vertices, std::size_t count,
                             bool blended);
    /// Counts a drawn rectangle of window pixels as it stands.
    static void addPixels(double pixels, bool blended);
};

}  // namespace engine
