/*
 * Stores an origin and a size and derives the edges from them on each call. Sizes are not
 * normalised, so the tests and the union expect a width and height of zero or more.
 */
#pragma once

#include <algorithm>

#include "engine/base/Point.h"
#include "engine/base/Size.h"

namespace engine {

/// An axis-aligned rectangle: origin (bottom-left in GL space) and size.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Point& o, const Size& s) : origin(o), size(s) {}

    constexpr float minX() const { return origin.x; }
    constexpr float midX() const { return origin.x + size.width * 0.5f; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float minY() const { return origin.y; }
    constexpr float midY() const { return origin.y + size.height * 0.5f; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr Point mid() const { return {midX(), midY()}; }

    /// Edges included.
    constexpr bool containsPoint(const Point& p) const {
        // A rectangle of zero size still contains its own origin; with a negative width, minX()
        // exceeds maxX() and no point passes.
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    /// Touching edges count as intersecting.
    constexpr bool intersectsRect(const Rect& r) const {
        // Two rectangles are apart when one ends before the other starts on either axis, so x
        // ranges 0..10 and 10..20 still meet.
        return !(maxX() < r.minX() || r.maxX() < minX() || maxY() < r.minY() || r.maxY() < minY());
    }
    /// The smallest rectangle holding both.
    Rect unionWith(const Rect& r) const {
        // An empty rectangle still counts through its origin: joining the default one with (10,
        // 10, 5, 5) gives (0, 0, 15, 15).
        const float x0 = std::min(minX(), r.minX());
        const float y0 = std::min(minY(), r.minY());
        const float x1 = std::max(maxX(), r.maxX());
        const float y1 = std::max(maxY(), r.maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }
};

}  // namespace engine
