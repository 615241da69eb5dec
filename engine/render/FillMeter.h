#pragma once

#include <cstddef>
#include <string>
#include <vector>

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

    /// The node tree's visit names the layers it enters, so fills are also counted by layer: the
    /// path of the first `kLayerDepth` labels above the draw. Pops match pushes, deeper ones too.
    static constexpr int kLayerDepth = 8;
    static void pushLayer(const std::string& label);
    static void popLayer();
    struct LayerFill {
        std::string path;
        double pixels = 0.0;
        double blendedPixels = 0.0;
    };
    /// The fill of each layer path since the last reset (a path's own draws, not its sublayers'),
    /// largest first.
    static std::vector<LayerFill> layers();
};

}  // namespace engine
