/*
 * Computes point arithmetic, lengths, angles and text from the arguments alone, with no state and
 * no call order to keep.
 */
#include "scenes/kit/PointUtil.h"

#include <cmath>
#include <cstdio>

engine::Point PointUtil::add(const engine::Point& a, const engine::Point& b) { return {a.x + b.x, a.y + b.y}; }

engine::Point PointUtil::subtract(const engine::Point& a, const engine::Point& b) { return {a.x - b.x, a.y - b.y}; }

engine::Point PointUtil::multiply(const engine::Point& a, float factor) { return {a.x * factor, a.y * factor}; }

// The ratio is not clamped: from x 0 to x 10, a ratio of 1.5 answers 15.
engine::Point PointUtil::blendWithPoint(const engine::Point& a, const engine::Point& b, float ratio) {
    return {a.x + (b.x - a.x) * ratio, a.y + (b.y - a.y) * ratio};
}

float PointUtil::length(const engine::Point& p) { return std::sqrt(p.x * p.x + p.y * p.y); }

float PointUtil::lengthSquared(const engine::Point& p) { return p.x * p.x + p.y * p.y; }

float PointUtil::radians(const engine::Point& p) { return std::atan2(p.y, p.x); }

// About -180 to 180; the point (0, 1) gives about 90.
float PointUtil::degrees(const engine::Point& p) { return std::atan2(p.y, p.x) / 3.1415927f * 180.0f; }

std::string PointUtil::toString(const engine::Point& p) {
    // Two of the longest finite floats take 91 characters, which fits with the terminator.
    char text[96];
    std::snprintf(text, sizeof text, "{%.3f,%.3f}", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}
