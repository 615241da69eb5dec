/*
 * Cuts a one-colour, axis-aligned quad down to a rectangle given in normalised device units.
 * `clip` passes the viewport plus its margin and `trimToWindowBox` a pixel box converted to those
 * units; both leave the work to `cut`. That projects the corners, decides what it can from their
 * bounds, and otherwise solves for the visible fractions of the two sides, from which `at`
 * rebuilds the corners.
 */
#include "engine/render/QuadClipper.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// In normalised device units; the window is 2 wide.
constexpr float kAligned = 1e-5f;

bool sameColour(const Quad& q) {
    const auto same = [](const Color4B& a, const Color4B& b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    return same(q.bl.color, q.br.color) && same(q.bl.color, q.tl.color) && same(q.bl.color, q.tr.color);
}

// The tolerance grows with the coordinates, as float rounding does: 0.00001 up to a scale of 1,
// 0.01 at 1000.
bool near(float a, float b, float scale) { return std::fabs(a - b) <= 1e-5f * std::max(1.0f, scale); }

// Texture coordinates and positions that are parallelograms too: the fourth corner is the
// third's offset by the second's.
bool parallelogram(const Quad& q) {
    const auto fourth = [](float bl, float br, float tl) { return br + tl - bl; };
    const float size = std::max({std::fabs(q.bl.x), std::fabs(q.br.x), std::fabs(q.tl.x), std::fabs(q.tr.x),
                                 std::fabs(q.bl.y), std::fabs(q.br.y), std::fabs(q.tl.y), std::fabs(q.tr.y)});
    return near(q.tr.x, fourth(q.bl.x, q.br.x, q.tl.x), size) && near(q.tr.y, fourth(q.bl.y, q.br.y, q.tl.y), size) &&
           near(q.tr.z, fourth(q.bl.z, q.br.z, q.tl.z), size) && near(q.tr.u, fourth(q.bl.u, q.br.u, q.tl.u), 1.0f) &&
           near(q.tr.v, fourth(q.bl.v, q.br.v, q.tl.v), 1.0f);
}

// The part of 0..1 where start + f * step lies within low..high.
void visibleRange(float start, float step, float low, float high, float& from, float& to) {
    // `step` must not be zero. A flipped side has a negative step, which swaps a and b, hence the
    // min and max. Start -3, step 4 and limits -1..1 give 0.5 and 1, so the side's second half is
    // kept.
    const float a = (low - start) / step;
    const float b = (high - start) / step;
    from = std::max(0.0f, std::min(a, b));
    to = std::min(1.0f, std::max(a, b));
}

// The point at fractions s (bottom-left to bottom-right) and t (bottom-left to top-left).
Vertex at(const Quad& q, float s, float t) {
    // The copy brings the colour along, which `cut` has checked is the same at all four corners.
    Vertex v = q.bl;
    const auto mix = [s, t](float bl, float br, float tl) { return bl + s * (br - bl) + t * (tl - bl); };
    v.x = mix(q.bl.x, q.br.x, q.tl.x);
    v.y = mix(q.bl.y, q.br.y, q.tl.y);
    v.z = mix(q.bl.z, q.br.z, q.tl.z);
    v.u = mix(q.bl.u, q.br.u, q.tl.u);
    v.v = mix(q.bl.v, q.br.v, q.tl.v);
    return v;
}
}  // namespace

QuadClipper::QuadClipper(const Mat4& mvp) : mvp_(mvp) {}

QuadClipper::Projected QuadClipper::project(const Vertex& v) const {
    const float* m = mvp_.m;
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12], m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13],
            m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15]};
}

QuadClipper::Fit QuadClipper::clip(const Quad& quad, Quad& trimmed) const {
    // On a viewport 640 pixels wide the margin comes to 5 pixels on each side.
    const float limit = 1.0f + kMargin;
    bool shaped = false;
    return cut(quad, -limit, limit, -limit, limit, trimmed, shaped);
}

bool QuadClipper::trimToWindowBox(const Quad& quad, const int box[4], const int viewport[4], Fit& fit,
                                  Quad& trimmed) const {
    if (viewport[2] <= 0 || viewport[3] <= 0) return false;
    // Pixel 160 of a 640 wide viewport starting at 0 becomes -0.5.
    const auto ndcX = [&](int x) { return static_cast<float>(x - viewport[0]) / static_cast<float>(viewport[2]) * 2.0f - 1.0f; };
    const auto ndcY = [&](int y) { return static_cast<float>(y - viewport[1]) / static_cast<float>(viewport[3]) * 2.0f - 1.0f; };
    bool shaped = false;
    const Fit found = cut(quad, ndcX(box[0]), ndcX(box[0] + box[2]), ndcY(box[1]), ndcY(box[1] + box[3]), trimmed, shaped);
    // Even a Hidden found from the bounds alone is not passed on for an unsuitable quad.
    if (!shaped) return false;
    fit = found;
    return true;
}

QuadClipper::Fit QuadClipper::cut(const Quad& quad, float x0, float x1, float y0, float y1, Quad& trimmed,
                                  bool& shaped) const {
    shaped = false;
    const Projected corners[4] = {project(quad.bl), project(quad.br), project(quad.tl), project(quad.tr)};
    const float w = corners[0].w;
    for (const Projected& c : corners) {
        // An equal w keeps fractions along a side the same before and after the division, which
        // `at` relies on. The negated test turns away a NaN w as well.
        if (!(c.w > 0.0f) || std::fabs(c.w - w) > 1e-6f * w) return Fit::Whole;
    }
    float x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = corners[i].x / w;
        y[i] = corners[i].y / w;
    }
    const float left = std::min({x[0], x[1], x[2], x[3]}), right = std::max({x[0], x[1], x[2], x[3]});
    const float bottom = std::min({y[0], y[1], y[2], y[3]}), top = std::max({y[0], y[1], y[2], y[3]});
    if (!sameColour(quad) || !parallelogram(quad)) {
        // Wholly past one edge: nothing of it shows, whatever its shape.
        return left > x1 || right < x0 || bottom > y1 || top < y0 ? Fit::Hidden : Fit::Whole;
    }
    // s runs bottom-left to bottom-right, t bottom-left to top-left.
    const float sx = x[1] - x[0], sy = y[1] - y[0], tx = x[2] - x[0], ty = y[2] - y[0];
    // Upright means s moves along x and t along y; after a quarter turn they trade places. The
    // non-zero tests protect the divisions in `visibleRange`.
    const bool upright = std::fabs(sy) <= kAligned && std::fabs(tx) <= kAligned && sx != 0.0f && ty != 0.0f;
    const bool turned = std::fabs(sx) <= kAligned && std::fabs(ty) <= kAligned && sy != 0.0f && tx != 0.0f;
    shaped = upright || turned;
    if (left > x1 || right < x0 || bottom > y1 || top < y0) return Fit::Hidden;
    if (left >= x0 && right <= x1 && bottom >= y0 && top <= y1) return Fit::Whole;
    if (!shaped) return Fit::Whole;
    float s0 = 0, s1 = 1, t0 = 0, t1 = 1;
    if (upright) {
        visibleRange(x[0], sx, x0, x1, s0, s1);
        visibleRange(y[0], ty, y0, y1, t0, t1);
    } else {
        visibleRange(y[0], sy, y0, y1, s0, s1);
        visibleRange(x[0], tx, x0, x1, t0, t1);
    }
    // A quad that only touches a limit gets an empty range, such as 0..0, and is dropped.
    if (!(s0 < s1) || !(t0 < t1)) return Fit::Hidden;
    // `trimmed` has to be a different object from `quad`, since later corners still read the
    // source after earlier ones are written.
    trimmed.bl = at(quad, s0, t0);
    trimmed.br = at(quad, s1, t0);
    trimmed.tl = at(quad, s0, t1);
    trimmed.tr = at(quad, s1, t1);
    return Fit::Trimmed;
}

}  // namespace engine
