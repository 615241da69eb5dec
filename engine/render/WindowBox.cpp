/*
 * Projects points into window coordinates, keeps the floating-point bounds around them, and turns
 * those bounds into whole-pixel boxes. `add` sends each point through `toWindow` and widens the
 * bounds; `pixels` then rounds them outwards and `innerPixels` inwards. The static helpers cut
 * such boxes against each other. Every box is x, y, width, height, but the arithmetic uses corners
 * whose upper ends are exclusive.
 */
#include "engine/render/WindowBox.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The viewport is copied but the matrix is kept by pointer, so `mvp` must outlive this object.
WindowBox::WindowBox(const Mat4& mvp, const int viewport[4]) : m_(mvp.m) {
    std::copy(viewport, viewport + 4, viewport_);
}

// Corners 10, 20, 15, 26 give the box 10, 20, 5, 6. On Empty, `box` is left as it was.
WindowBox::Result WindowBox::toBox(int x0, int y0, int x1, int y1, int box[4]) {
    if (x1 <= x0 || y1 <= y0) return Result::Empty;
    box[0] = x0;
    box[1] = y0;
    box[2] = x1 - x0;
    box[3] = y1 - y0;
    return Result::Box;
}

bool WindowBox::intersect(int box[4], const int other[4]) {
    const int x0 = std::max(box[0], other[0]), y0 = std::max(box[1], other[1]);
    const int x1 = std::min(box[0] + box[2], other[0] + other[2]);
    const int y1 = std::min(box[1] + box[3], other[1] + other[3]);
    // Boxes that only touch do not meet: 0 to 10 against 10 to 20 gives x0 = x1 = 10, which is
    // empty.
    if (toBox(x0, y0, x1, y1, box) == Result::Box) return true;
    box[2] = box[3] = 0;
    return false;
}

void WindowBox::around(const int box[4], const int hole[4], std::vector<std::array<int, 4>>& out) {
    const int x0 = box[0], x1 = box[0] + box[2], y0 = box[1], y1 = box[1] + box[3];
    // The hole is clamped to the box first, so a hole that sticks out or misses needs no separate
    // case.
    const int hx0 = std::clamp(hole[0], x0, x1), hx1 = std::clamp(hole[0] + hole[2], x0, x1);
    const int hy0 = std::clamp(hole[1], y0, y1), hy1 = std::clamp(hole[1] + hole[3], y0, y1);
    if (x0 >= x1 || y0 >= y1) return;
    if (hx0 >= hx1 || hy0 >= hy1) {
        out.push_back({x0, y0, x1 - x0, y1 - y0});
        return;
    }
    // The rows below and above take the full width and the side pieces only the hole's rows, so
    // nothing overlaps. Box 0, 0, 10, 10 with hole 3, 4, 2, 5 gives 0, 0, 10, 4, then 0, 9, 10, 1,
    // then 0, 4, 3, 5 and 5, 4, 5, 5: 90 pixels, the 100 less the hole's 10.
    if (hy0 > y0) out.push_back({x0, y0, x1 - x0, hy0 - y0});
    if (y1 > hy1) out.push_back({x0, hy1, x1 - x0, y1 - hy1});
    if (hx0 > x0) out.push_back({x0, hy0, hx0 - x0, hy1 - hy0});
    if (x1 > hx1) out.push_back({hx1, hy0, x1 - hx1, hy1 - hy0});
}

bool WindowBox::leaveOut(int box[4], const int other[4]) {
    int x0 = box[0], y0 = box[1], x1 = box[0] + box[2], y1 = box[1] + box[3];
    const int ox0 = other[0], oy0 = other[1], ox1 = other[0] + other[2], oy1 = other[1] + other[3];
    // With no overlap the box stays as it is, and the answer only says whether it has any area.
    if (ox0 >= ox1 || oy0 >= oy1 || ox1 <= x0 || ox0 >= x1 || oy1 <= y0 || oy0 >= y1) return x0 < x1 && y0 < y1;
    const bool acrossX = ox0 <= x0 && ox1 >= x1, acrossY = oy0 <= y0 && oy1 >= y1;
    if (acrossX && acrossY) {
        box[2] = box[3] = 0;
        return false;
    }
    if (acrossX) {
        // A band over the bottom or the top; one in the middle leaves two boxes, so nothing.
        if (oy0 <= y0) {
            // Box 0, 0, 10, 10 less -2, -1, 20, 4 keeps the rows from 3 up: 0, 3, 10, 7.
            y0 = oy1;
        } else if (oy1 >= y1) {
            y1 = oy0;
        }
    } else if (acrossY) {
        if (ox0 <= x0) {
            x0 = ox1;
        } else if (ox1 >= x1) {
            x1 = ox0;
        }
    }
    // An overlap at a corner or in the middle moved no edge, so the same box is written back and
    // still counts as having area.
    box[0] = x0;
    box[1] = y0;
    box[2] = x1 - x0;
    box[3] = y1 - y0;
    return true;
}

bool WindowBox::toWindow(float x, float y, float z, float& windowX, float& windowY) const {
    const float* m = m_;
    // The matrix is column-major, so its fourth row is at 3, 7, 11 and 15.
    const float w = m[3] * x + m[7] * y + m[11] * z + m[15];
    if (!(w > 0.0f)) return false;
    const float nx = (m[0] * x + m[4] * y + m[8] * z + m[12]) / w;
    const float ny = (m[1] * x + m[5] * y + m[9] * z + m[13]) / w;
    // Maps -1 to 1 onto the viewport: nx = 0.5 in a viewport 800 wide starting at 0 gives 600.
    windowX = static_cast<float>(viewport_[0]) + (nx + 1.0f) * 0.5f * static_cast<float>(viewport_[2]);
    windowY = static_cast<float>(viewport_[1]) + (ny + 1.0f) * 0.5f * static_cast<float>(viewport_[3]);
    return true;
}

bool WindowBox::add(float x, float y, float z) {
    float wx = 0.0f, wy = 0.0f;
    if (!toWindow(x, y, z, wx, wy)) {
        // Nothing clears this, so one point behind the eye makes both pixel answers Unbounded for
        // good.
        unbounded_ = true;
        return false;
    }
    left_ = std::min(left_, wx);
    right_ = std::max(right_, wx);
    bottom_ = std::min(bottom_, wy);
    top_ = std::max(top_, wy);
    return true;
}

WindowBox::Result WindowBox::pixels(int box[4]) const {
    const float limit = 1e8f;
    // Checked before the casts below, as converting a float beyond the range of int is undefined.
    // Once a point is in, left_ <= right_ and bottom_ <= top_, so one test per side bounds all
    // four.
    if (unbounded_ || !(left_ > -limit && right_ < limit && bottom_ > -limit && top_ < limit)) {
        return Result::Unbounded;
    }
    // Bounds of 10.3 to 20.6 become 9 to 22, a width of 13. Bounds wholly outside the viewport
    // cross over here and come out Empty.
    const int x0 = std::max(viewport_[0], static_cast<int>(std::floor(left_)) - 1);
    const int y0 = std::max(viewport_[1], static_cast<int>(std::floor(bottom_)) - 1);
    const int x1 = std::min(viewport_[0] + viewport_[2], static_cast<int>(std::ceil(right_)) + 1);
    const int y1 = std::min(viewport_[1] + viewport_[3], static_cast<int>(std::ceil(top_)) + 1);
    return toBox(x0, y0, x1, y1, box);
}

WindowBox::Result WindowBox::innerPixels(int box[4]) const {
    const float limit = 1e8f;
    if (unbounded_ || !(left_ > -limit && right_ < limit && bottom_ > -limit && top_ < limit)) {
        return Result::Unbounded;
    }
    // A pixel is drawn when its centre lies inside; the margin is far wider than the rasteriser's
    // vertex snapping.
    constexpr float kMargin = 0.05f;
    // Pixel i has its centre at i + 0.5. Bounds of 10.3 to 20.6 keep pixels 10 to 20, a width of
    // 11; a left edge at 10.48 would drop pixel 10, whose centre is within the margin.
    const int x0 = std::max(viewport_[0], static_cast<int>(std::ceil(left_ - 0.5f + kMargin)));
    const int y0 = std::max(viewport_[1], static_cast<int>(std::ceil(bottom_ - 0.5f + kMargin)));
    const int x1 = std::min(viewport_[0] + viewport_[2], static_cast<int>(std::floor(right_ - 0.5f - kMargin)) + 1);
    const int y1 = std::min(viewport_[1] + viewport_[3], static_cast<int>(std::floor(top_ - 0.5f - kMargin)) + 1);
    return toBox(x0, y0, x1, y1, box);
}

}  // namespace engine
