#pragma once

#include <cstddef>

#include "engine/base/Color4F.h"
#include "engine/base/Point.h"

namespace engine {

/// Lines, rectangles, polygons, circles and points for development aids, drawn at once under
/// the current model-view and projection with one colour. They keep no GL objects, so nothing
/// needs rebuilding after a context loss.
class Primitives {
public:
    /// The colour of later drawing (straight alpha, blended (SRC_ALPHA, ONE_MINUS_SRC_ALPHA)).
    static void setColor(const Color4F& color);
    static void setLineWidth(float width);
    static void setPointSize(float size);

    static void drawPoint(const Point& p);
    static void drawPoints(const Point* points, std::size_t count);
    static void drawLine(const Point& from, const Point& to);
    /// Outline from the origin corner to the opposite one.
    static void drawRect(const Point& origin, const Point& destination);
    static void drawSolidRect(const Point& origin, const Point& destination);
    /// Null or fewer than 2 (outline) / 3 (solid) points draw nothing.
    static void drawPoly(const Point* points, std::size_t count, bool closed);
    static void drawSolidPoly(const Point* points, std::size_t count);
    /// `segments` below 3 become 3.
    static void drawCircle(const Point& center, float radius, unsigned segments, bool solid = false);
};

}  // namespace engine
