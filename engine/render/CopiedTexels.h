#pragma once

#include <vector>

#include "engine/base/Rect.h"

namespace engine {

class Texture;

/// What a render target knows of its texels when all it holds is a box of another texture drawn
/// upright into it, scaled and linearly filtered, over a clear target: worked out from the
/// source's own clear and opaque parts rather than read back, which for a window-sized target
/// costs more than the drawing. Every box is conservative: a texel counted opaque is opaque for
/// any sample the source's filtering reads for it, and no texel outside the content is set.
///
/// `from` is the box of source texels (from the top-left) the draw maps onto `to`, the box of
/// target pixels (from the first row) it fills; rows and columns run the same way in both.
class CopiedTexels {
public:
    CopiedTexels(const Texture& source, const Rect& from, const Rect& to, int width, int height);

    Rect contentTexels;
    bool opaque = false;
    Rect opaqueRows;
    std::vector<Rect> opaqueSlabs;
    std::vector<Rect> contentSlabs;

private:
    /// Along one axis: each target texel's source texels under a filtered sample (clamped to the
    /// source's edge), and whether the draw reaches it at all (`drawn`) or surely (`filled`).
    struct Axis {
        Axis(float from0, float fromSize, float to0, float toSize, int sourceSize, int size);
        std::vector<int> lo, hi;
        std::vector<bool> drawn, filled;
        /// The target texels whose samples may read a source texel in [first, end): a box widened
        /// by a texel, as content boxes are, clamped to the target; empty when none.
        void reaching(int first, int end, int& out0, int& out1) const;
        /// The target texels surely drawn whose samples read only source texels in [first, end).
        void within(int first, int end, int& out0, int& out1) const;
        bool allFilled() const;
        /// The first to past the last target texel `takes` (given its index) accepts.
        template <typename Takes>
        void span(const Takes& takes, int& out0, int& out1) const;
    };
};

}  // namespace engine
