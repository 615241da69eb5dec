#pragma once

#include "engine/base/Mat4.h"
#include "engine/base/Quad.h"

namespace engine {

/// Trims a quad to the part of it the viewport can show, before it is drawn.
///
/// GL draws nothing outside the viewport, so a quad trimmed to it (with a margin) draws the
/// same pixels. A software rasteriser gains from it twice: a quad reaching far past the window
/// is cut by its clipper into triangles that no longer pair into rectangles, which keeps the
/// tiles under it off the rasteriser's fast rectangle path; and a quad wholly outside costs a
/// draw for nothing.
///
/// Only a quad that is a parallelogram with one pair of sides along the viewport's x axis and
/// the other along its y (a sprite scaled, flipped, turned by right angles or not at all) under
/// a projection that keeps w the same at its corners is trimmed; texture coordinates and
/// positions are taken at the same fractions of its sides, which holds for a quad whose texture
/// coordinates are a parallelogram too and whose corners share one colour. Anything else is
/// drawn whole, unless it lies wholly outside.
class QuadClipper {
public:
    /// What `clip` found.
    enum class Fit {
        Whole,    ///< draw the quad as it is
        Trimmed,  ///< draw the trimmed quad instead
        Hidden,   ///< nothing of it can show: draw nothing
    };

    /// `mvp` maps the quads' points to clip space (the viewport is x and y in -w..w there).
    explicit QuadClipper(const Mat4& mvp);

    /// Whether `quad` needs trimming; on `Fit::Trimmed`, `trimmed` holds the part to draw.
    Fit clip(const Quad& quad, Quad& trimmed) const;

    /// Trims `quad` exactly to the window pixels `box` (x, y, width, height) of `viewport` (as
    /// GL_VIEWPORT reads): the pixels whose centres the result covers are those a scissor box of
    /// `box` leaves of the quad, so pieces of one quad can go in one draw without the scissor.
    /// False, with `fit` untouched, when the quad is not one this class trims.
    bool trimToWindowBox(const Quad& quad, const int box[4], const int viewport[4], Fit& fit, Quad& trimmed) const;

    /// How far past the viewport's edges a trimmed quad still reaches, in units of its half
    /// width and height, so that the edges' own pixels are drawn from the untrimmed plane.
    static constexpr float kMargin = 1.0f / 64.0f;

private:
    struct Projected {
        float x, y, w;
    };
    Projected project(const Vertex& v) const;
    /// The quad cut to x0..x1, y0..y1 in normalised device units; `shaped` tells whether the
    /// quad is one this class trims (else the answer is Whole or Hidden from its corners alone).
    Fit cut(const Quad& quad, float x0, float x1, float y0, float y1, Quad& trimmed, bool& shaped) const;

    Mat4 mvp_;
};

}  // namespace engine
