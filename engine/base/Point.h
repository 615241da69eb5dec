#pragma once

#include <cmath>

namespace engine {

/// A 2D point or vector in floats.
struct Point {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Point() = default;
    constexpr Point(float px, float py) : x(px), y(py) {}

    constexpr Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator-() const { return {-x, -y}; }
    constexpr Point operator*(float s) const { return {x * s, y * s}; }
    /// Division by 0 gives the zero point rather than infinities.
    constexpr Point operator/(float s) const { return s == 0.0f ? Point() : Point(x / s, y / s); }
    Point& operator+=(const Point& o) { x += o.x; y += o.y; return *this; }
    Point& operator-=(const Point& o) { x -= o.x; y -= o.y; return *this; }
    Point& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Point& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float lengthSquared() const { return x * x + y * y; }
    float distance(const Point& o) const { return (*this - o).length(); }
    constexpr float dot(const Point& o) const { return x * o.x + y * o.y; }
    constexpr float cross(const Point& o) const { return x * o.y - y * o.x; }
    /// The unit vector in this direction; the zero vector stays zero.
    Point normalized() const {
        const float len = length();
        return len == 0.0f ? Point() : Point(x / len, y / len);
    }
    /// Equal within `epsilon` on both axes.
    bool fuzzyEquals(const Point& o, float epsilon) const {
        return std::fabs(x - o.x) <= epsilon && std::fabs(y - o.y) <= epsilon;
    }
    static Point lerp(const Point& a, const Point& b, float t) { return a + (b - a) * t; }
};

}  // namespace engine
