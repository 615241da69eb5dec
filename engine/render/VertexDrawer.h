#pragma once

#include <GLES2/gl2.h>

#include <cstddef>

#include "engine/base/Blend.h"
#include "engine/base/Mat4.h"
#include "engine/base/Quad.h"
#include "engine/base/Vertex.h"

namespace engine {

class ShaderProgram;

/// Draws interleaved `Vertex` data from client memory with one program, texture and blend,
/// counting each call in `GLState`. Every engine node that draws goes through here.
class VertexDrawer {
public:
    /// Takes the program and `mvp` for the draws that follow (the program, or its white stand-in,
    /// is made current with `mvp` by the draw), binds the texture (0 for none) and sets the blend.
    static void prepare(ShaderProgram* program, const Mat4& mvp, GLuint texture, const Blend& blend);
    /// Draws `count` vertices as `mode` (a strip, a fan, triangles) after `prepare`.
    static void drawVertices(GLenum mode, const Vertex* vertices, std::size_t count);
    /// Draws quads (bl, br, tl, tr each) as triangles after `prepare`, each trimmed to what the
    /// viewport shows of it (`QuadClipper`), those wholly outside left out.
    static void drawQuads(const Quad* quads, std::size_t count);
    /// Draws `count` quads stored from offset 0 of a buffer object after `prepare`; `copy`, when
    /// given, holds the same quads in client memory for the fill meter.
    static void drawBufferedQuads(GLuint buffer, std::size_t count, const Quad* copy = nullptr);
    /// The model-view-projection for a node's model-view under the current projection.
    static Mat4 mvpFor(const Mat4& modelView);

    /// Whether draws of the texture × colour program whose every vertex is white use the
    /// texture-only program ("ShaderPositionTexture"), which a software rasteriser fills several
    /// times faster with the same pixels. On unless switched off (tests compare the two).
    static void setWhiteStandIn(bool enabled);

    /// A development view of overdraw: every draw adds a flat colour instead of its pixels (red
    /// for blended draws, green for opaque ones, 1/8 of full each), so a screenshot shows where
    /// the fill goes. On from the start when SOLVANE_OVERDRAW is set; the frame's clear is black.
    static void setOverdrawHeatMap(bool enabled);
    static bool overdrawHeatMap();
};

}  // namespace engine
