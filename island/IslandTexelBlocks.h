#pragma once

#include <functional>
#include <vector>

namespace engine {
struct Mat4;
class Sprite;
}  // namespace engine

class IslandWindowGrid;

/// Which square blocks of a picture's texels hold something (a texel the caller picks, or one
/// that filtering reaches from it), rows counted from the picture's bottom.
class IslandTexelBlocks {
public:
    /// Reads `width` x `height` RGBA texels, rows top first; false, with no block known to hold
    /// anything, when none does.
    bool learn(const unsigned char* rgba, int width, int height, int block, int grow,
               const std::function<bool(const unsigned char*)>& holds);
    void clear() { held_.clear(); columns_ = rows_ = 0; }

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    int block() const { return block_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool holds(int column, int row) const {
        return held_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column)] != 0;
    }
    int heldCount() const;

    /// Sets on `grid` every cell that `sprite`'s held blocks reach when it draws under `mvp` its
    /// whole texture on an upright quad; false, with nothing set, when it does not draw so.
    bool markReach(const engine::Sprite& sprite, const engine::Mat4& mvp, IslandWindowGrid& grid) const;

private:
    std::vector<unsigned char> held_;
    int columns_ = 0, rows_ = 0, block_ = 1, width_ = 0, height_ = 0;
};
