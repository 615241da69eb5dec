#pragma once

#include <string>

#include "engine/base/Point.h"

/// Point arithmetic the game uses on engine points; every operation answers a new value.
class PointUtil {
public:
    static engine::Point add(const engine::Point& a, const engine::Point& b);
    static engine::Point subtract(const engine::Point& a, const engine::Point& b);
    static engine::Point multiply(const engine::Point& a, float factor);
    /// `a` moved towards `b` by the ratio: 0 answers `a`, 1 answers `b`.
    static engine::Point blendWithPoint(const engine::Point& a, const engine::Point& b, float ratio);
    static float length(const engine::Point& p);
    static float lengthSquared(const engine::Point& p);
    /// atan2(y, x).
    static float radians(const engine::Point& p);
    static float degrees(const engine::Point& p);
    /// "{x,y}" with three decimals.
    static std::string toString(const engine::Point& p);
};
