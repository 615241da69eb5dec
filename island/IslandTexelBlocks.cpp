/*
 * Sorts a picture's texels into square blocks that hold something or not, then projects the held
 * blocks into the window and turns on the grid cells they cover. Learning comes first and fixes
 * the picture size; marking refuses a sprite whose texture has another size. Marking reads the
 * viewport from GL, so the one the sprite draws in has to be in force at the call.
 */
#include "island/IslandTexelBlocks.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Mat4.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/WindowBox.h"
#include "island/IslandWindowGrid.h"

bool IslandTexelBlocks::learn(const unsigned char* rgba, int width, int height, int block, int grow,
                              const std::function<bool(const unsigned char*)>& holds) {
    // Earlier blocks go before the arguments are checked, so a refused read leaves nothing held.
    clear();
    if (!rgba || width <= 0 || height <= 0 || block <= 0) return false;
    block_ = block;
    width_ = width;
    height_ = height;
    // Rounds up, so a partial block at the edge counts: 100 texels in blocks of 16 make 7 columns,
    // the last 4 texels wide.
    columns_ = (width + block - 1) / block;
    rows_ = (height + block - 1) / block;
    held_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0);
    bool any = false;
    for (int row = 0; row < height; ++row) {
        const unsigned char* texel = rgba + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * 4;
        // The data starts with the top row, while blocks count from the bottom.
        const int y = height - 1 - row;
        const int by0 = std::max(0, y - grow) / block, by1 = std::min(height - 1, y + grow) / block;
        for (int x = 0; x < width; ++x, texel += 4) {
            if (!holds(texel)) continue;
            any = true;
            // With blocks of 16 and a grow of 1, a texel at x = 16 reaches from 15 to 17 and so
            // marks blocks 0 and 1. Clamping to the picture keeps the indices inside the array.
            const int bx0 = std::max(0, x - grow) / block, bx1 = std::min(width - 1, x + grow) / block;
            for (int by = by0; by <= by1; ++by) {
                for (int bx = bx0; bx <= bx1; ++bx) held_[static_cast<std::size_t>(by * columns_ + bx)] = 1;
            }
        }
    }
    if (!any) clear();
    return any;
}

int IslandTexelBlocks::heldCount() const {
    return static_cast<int>(std::count(held_.begin(), held_.end(), static_cast<unsigned char>(1)));
}

bool IslandTexelBlocks::markReach(const engine::Sprite& sprite, const engine::Mat4& mvp, IslandWindowGrid& grid) const {
    const engine::Texture* texture = sprite.texture();
    if (held_.empty() || !texture || texture->pixelWidth() != width_ || texture->pixelHeight() != height_) return false;
    const engine::Quad& q = sprite.quad();
    // The whole texture on an upright quad, its top row at the top or at the bottom.
    if (q.bl.x != q.tl.x || q.br.x != q.tr.x || q.bl.y != q.br.y || q.tl.y != q.tr.y || q.bl.u != 0.0f ||
        q.br.u != 1.0f || q.tl.u != 0.0f || q.tr.u != 1.0f || q.bl.v != q.br.v || q.tl.v != q.tr.v ||
        !((q.bl.v == 1.0f && q.tl.v == 0.0f) || (q.bl.v == 0.0f && q.tl.v == 1.0f))) {
        return false;
    }
    const float* m = mvp.m;
    // Refuses a turned, skewed or perspective matrix, so that two opposite corners are enough to
    // place every block by even steps.
    if (std::abs(m[1]) > 1e-6f || std::abs(m[4]) > 1e-6f || std::abs(m[3]) > 1e-6f || std::abs(m[7]) > 1e-6f) return false;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const engine::WindowBox window(mvp, viewport);
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
    if (!window.toWindow(q.bl.x, q.bl.y, q.bl.z, left, bottom) || !window.toWindow(q.tr.x, q.tr.y, q.tr.z, right, top)) {
        return false;
    }
    // Written as negations so that a NaN corner is refused along with a mirrored or empty quad.
    if (!(right > left) || !(top > bottom)) return false;
    // Rows learnt count from the picture's bottom, which lies at the quad's bottom when v rises upward.
    const bool flipped = q.bl.v == 0.0f;
    const float perColumn = (right - left) / static_cast<float>(width_);
    const float perRow = (top - bottom) / static_cast<float>(height_);
    for (int by = 0; by < rows_; ++by) {
        const int y0 = by * block_, y1 = std::min(height_, y0 + block_);
        // Flipped, the block rows count down from the quad's top: in a picture 40 texels high, row
        // 0 (texels 0 to 16) starts 24 texels above the quad's bottom.
        const float low = flipped ? bottom + perRow * static_cast<float>(height_ - y1) : bottom + perRow * static_cast<float>(y0);
        const float high = low + perRow * static_cast<float>(y1 - y0);
        for (int bx = 0; bx < columns_;) {
            if (!holds(bx, by)) {
                ++bx;
                continue;
            }
            // Neighbouring held blocks go to the grid as one box.
            int end = bx + 1;
            while (end < columns_ && holds(end, by)) ++end;
            const float from = left + perColumn * static_cast<float>(bx * block_);
            const float to = left + perColumn * static_cast<float>(std::min(width_, end * block_));
            // A pixel more each side against rounding.
            const int x0 = static_cast<int>(std::floor(from)) - 1, x1 = static_cast<int>(std::ceil(to)) + 1;
            const int yLow = static_cast<int>(std::floor(low)) - 1, yHigh = static_cast<int>(std::ceil(high)) + 1;
            // Cells are only turned on here, so marks already on the grid stay and several sprites
            // can add to it.
            grid.setBox({x0, yLow, x1 - x0, yHigh - yLow}, true);
            bx = end;
        }
    }
    return true;
}
