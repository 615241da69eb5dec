/*
 * Scales an object's shake by its distance from the origin, which is measured on demand and kept
 * until a new origin marks it stale.
 */
#include "island/JiggleProps.h"

#include <algorithm>
#include <cmath>

float JiggleProps::getDist() {
    if (distance < 0.0f) distance = std::hypot(origin.x - home.x, origin.y - home.y);
    return distance;
}

void JiggleProps::setJiggleOrigin(const engine::Point& point) {
    origin = point;
    distance = -1.0f;
}

float JiggleProps::getOffsetScale(float weight) {
    const float away = std::clamp(getDist() / REACH, 0.0f, 1.0f);
    float falloff = 1.0f - away;
    // Halfway out, 0.5 becomes 0.6, or 8.4 points at full weight and strength.
    if (falloff > 0.0f) falloff = falloff * 0.8f + 0.2f;
    return falloff * MAX_OFFSET * weight * strength;
}

float JiggleProps::getWindowWeight(float pageScale) {
    const float k = pageScale > 0.0f ? std::clamp(1.0f / pageScale, 0.5f, 2.0f) : 2.0f;
    return (k - 0.5f) / 1.5f * 0.5f + 0.5f;
}
