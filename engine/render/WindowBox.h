#pragma once

#include <array>
#include <vector>

#include "engine/base/Mat4.h"

namespace engine {

/// The window pixels that points drawn under an mvp and a viewport can reach: the points are
/// taken to the window as GL takes vertices, and the box around them grows by a pixel on each
/// side against rounding and stays inside the viewport.
class WindowBox {
public:
    enum class Result { Unbounded, Empty, Box };

    /// `viewport` as GL_VIEWPORT reads (x, y, width, height).
    WindowBox(const Mat4& mvp, const int viewport[4]);

    /// Where GL puts the point (x, y, z) in window pixels; false when it lies behind the eye.
    bool toWindow(float x, float y, float z, float& windowX, float& windowY) const;
    /// Adds a point; false when it lies behind the eye (the box then answers Unbounded).
    bool add(float x, float y, float z = 0.0f);
    /// The box (x, y, width, height in pixels) when the answer is Box.
    Result pixels(int box[4]) const;
    /// The pixels the added points' box surely covers (their centres lie inside it, with a margin),
    /// inside the viewport. Holds for an axis-aligned rectangle's corners.
    Result innerPixels(int box[4]) const;

    /// Cuts `box` (x, y, width, height) to `other`; false, with no area left, when they do not meet.
    static bool intersect(int box[4], const int other[4]);
    /// Cuts from `box` the part inside `other` where what is left is one box (`other` reaches
    /// across a whole side of it); false, with no area left, when `other` holds all of it.
    static bool leaveOut(int box[4], const int other[4]);
    /// What of `box` lies outside `hole`, appended to `out` as up to four disjoint boxes: the rows
    /// below and above the hole, and the hole's rows either side of it.
    static void around(const int box[4], const int hole[4], std::vector<std::array<int, 4>>& out);

private:
    static Result toBox(int x0, int y0, int x1, int y1, int box[4]);
    const float* m_;
    int viewport_[4];
    float left_ = 1e30f, right_ = -1e30f, bottom_ = 1e30f, top_ = -1e30f;
    bool unbounded_ = false;
};

}  // namespace engine
