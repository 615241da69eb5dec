#pragma once

#include <string>
#include <vector>

#include "engine/base/Mat4.h"

namespace engine {
class Sprite;
}

/// The island's additive haze, drawn only on the window rows it adds something to.
///
/// The haze is a tall gradient over the whole map, bright at the top and dark at the bottom;
/// across its middle its texels are so faint that, added at the haze's opacity, they round to
/// nothing. From the picture's texels each row's largest addition is bounded, so each frame the
/// haze's draw can leave out the window rows where it and the rows filtering reaches from it add
/// under half a unit at the opacity the haze has then: the frame's pixels stay the same.
class IslandHazeRows {
public:
    /// Reads the picture's texels from the file `path` (premultiplied, as the texture cache loads
    /// it); false, and no rows known, when it does not decode.
    bool load(const std::string& path);
    /// Sets `haze`'s next draw under `modelView` to the window rows it adds to (the whole draw
    /// when the rows are not known or the quad is not upright with the picture's whole height).
    void cut(engine::Sprite& haze, const engine::Mat4& modelView) const;
    /// Whether texel row `row`, drawn additively in a vertex colour whose largest channel is
    /// `colour` and whose alpha is `alpha` (0 to 255), adds under half a unit to every pixel.
    bool rowAddsNothing(int row, int colour, int alpha) const;
    int rows() const { return static_cast<int>(rows_.size()); }

private:
    struct Row {
        int colour = 0;      // the largest premultiplied channel
        int alpha = 0;       // the largest alpha
        int weighted = 0;    // the largest channel times its texel's alpha, over 255, rounded up
    };
    std::vector<Row> rows_;
};
