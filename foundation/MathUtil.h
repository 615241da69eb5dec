#pragma once

#include <cmath>

class BigNumber;

/// The game's float maths front: standard functions, the uniform random source, clamps and
/// angle helpers.
///
/// The helpers that take points accept any type with float members x and y (the engine's
/// points and the physics library's vectors alike).
class MathUtil {
public:
    static const float PI;

    static float floor(float x) { return std::floor(x); }
    static float ceil(float x) { return std::ceil(x); }
    /// Halves away from zero.
    static float round(float x) { return std::round(x); }
    static float sin(float x) { return std::sin(x); }
    static float cos(float x) { return std::cos(x); }
    static float sqrt(float x) { return std::sqrt(x); }
    static float pow(float base, float power) { return std::pow(base, power); }
    static float atan2(float y, float x) { return std::atan2(y, x); }
    static float abs(float x) { return std::fabs(x); }

    /// The uniform random source: drand48 narrowed to float (the narrowing can give exactly 1),
    /// seeded once from the kernel's random bytes on the first call.
    static float random();
    /// The uniform random source starts over from `seed` (replayed runs).
    static void seedRandom(long seed);

    /// b when b > a, else a.
    static double max(double a, double b) { return b > a ? b : a; }
    /// b when b < a, else a.
    static double min(double a, double b) { return b < a ? b : a; }
    static double clamp(double low, double high, double value) {
        return value < low ? low : value > high ? high : value;
    }
    /// `BigNumber::clamp`: a new autoreleased number.
    static BigNumber* clamp(BigNumber* low, BigNumber* high, BigNumber* value);

    /// b - a brought into [-pi, pi] by whole turns; 0 when the difference is not finite.
    static float radianDiff(float a, float b);
    /// b moved by whole turns to lie within pi of a.
    static float radianAverage(float a, float b) { return a + radianDiff(a, b); }

    template <class Point>
    static float distanceBetweenPoints(const Point& p, const Point& q) {
        float dx = p.x - q.x;
        float dy = p.y - q.y;
        return std::sqrt(dx * dx + dy * dy);
    }

    static float deg2rad(float degrees) { return static_cast<float>(degrees * 0.017453292519943295); }
    static float rad2deg(float radians) { return static_cast<float>(radians * 57.29577951308232); }
};
