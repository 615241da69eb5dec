#pragma once

#include "engine/base/Point.h"

namespace engine {

/// Where the frame the director draws sits in a window: the whole window, or, when the window is
/// wider than the widest shape the frame may take, a centred band of full height at that shape
/// (the sides are left to the view to fill). Pixels, origin at the window's top-left corner.
class FramePlacement {
public:
    /// Width over height; 0 or less lets the frame take any shape.
    void setWidestAspect(float widthOverHeight) { widestAspect_ = widthOverHeight > 0.0f ? widthOverHeight : 0.0f; }
    float widestAspect() const { return widestAspect_; }
    /// Places the frame in a window of this many pixels; a non-positive size places nothing.
    void place(int windowWidth, int windowHeight);

    int x() const { return x_; }
    int y() const { return y_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int windowWidth() const { return windowWidth_; }
    int windowHeight() const { return windowHeight_; }
    /// True when the frame leaves bands of the window uncovered.
    bool leavesSides() const { return width_ < windowWidth_ || height_ < windowHeight_; }

    Point toFrame(const Point& window) const { return Point(window.x - x_, window.y - y_); }
    Point toWindow(const Point& frame) const { return Point(frame.x + x_, frame.y + y_); }
    /// Edges included; a point in a side band is outside.
    bool contains(const Point& window) const {
        return window.x >= x_ && window.x <= x_ + width_ && window.y >= y_ && window.y <= y_ + height_;
    }

private:
    float widestAspect_ = 0.0f;
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    int windowWidth_ = 0, windowHeight_ = 0;
};

}  // namespace engine
