/*
 * Builds, combines and inverts 2D affine transforms as plain values; each operation returns a new
 * transform or box and leaves its operands alone.
 */
#include "engine/base/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

AffineTransform AffineTransform::translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

AffineTransform AffineTransform::scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

AffineTransform AffineTransform::rotation(float radians) {
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
}

// All four corners are needed because rotation can make any of them the extreme one. A quarter
// turn takes the box 0,0 sized 2x1 to -1,0 sized 1x2.
Rect AffineTransform::apply(const Rect& r) const {
    const Point p0 = apply(Point(r.minX(), r.minY()));
    const Point p1 = apply(Point(r.maxX(), r.minY()));
    const Point p2 = apply(Point(r.minX(), r.maxY()));
    const Point p3 = apply(Point(r.maxX(), r.maxY()));
    const float x0 = std::min({p0.x, p1.x, p2.x, p3.x});
    const float x1 = std::max({p0.x, p1.x, p2.x, p3.x});
    const float y0 = std::min({p0.y, p1.y, p2.y, p3.y});
    const float y1 = std::max({p0.y, p1.y, p2.y, p3.y});
    return {x0, y0, x1 - x0, y1 - y0};
}

// Order matters: translation(10, 0).concat(scaling(2, 2)) has tx 20, the reverse has tx 10.
AffineTransform AffineTransform::concat(const AffineTransform& t) const {
    return {a * t.a + b * t.c,          a * t.b + b * t.d,          c * t.a + d * t.c,
            c * t.b + d * t.d,          tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

AffineTransform AffineTransform::inverted() const {
    const float det = a * d - b * c;
    // Avoids dividing by zero; callers can't tell this fallback from a real identity inverse.
    if (det == 0.0f || !std::isfinite(det)) return identity();
    const float k = 1.0f / det;
    return {k * d, -k * b, -k * c, k * a, k * (c * ty - d * tx), k * (b * tx - a * ty)};
}

}  // namespace engine
