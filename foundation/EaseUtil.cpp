/*
 * Computes eased values from elapsed time, without keeping any state. The curves divide by d, so
 * it must not be zero, and t is not clamped: a caller that runs past d gets values beyond the
 * curve's end. The InOut polynomial curves scale time to 0..2 and switch formula at 1, the halfway
 * point.
 */
#include "foundation/EaseUtil.h"

#include <cmath>

#include "foundation/MathUtil.h"

float EaseUtil::quadraticIn(float t, float b, float c, float d) {
    float u = t / d;
    return c * u * u + b;
}

float EaseUtil::quadraticInOut(float t, float b, float c, float d) {
    float u = t / (d / 2);
    if (u < 1) return c / 2 * u * u + b;
    // With b = 0, c = 10, d = 2, t = 1 gives u = 1 and the value 5, where both halves meet; t = 2
    // gives u = 2 and the value 10.
    return -c / 2 * ((u - 1) * (u - 3) - 1) + b;
}

float EaseUtil::cubicIn(float t, float b, float c, float d) {
    float u = t / d;
    return c * u * u * u + b;
}

float EaseUtil::cubicInOut(float t, float b, float c, float d) {
    float u = t / (d / 2);
    if (u < 1) return c / 2 * u * u * u + b;
    // Moves the second half to -1..0, so the power term fades to 0 at the end and leaves c / 2 * 2
    // + b.
    u -= 2;
    return c / 2 * (u * u * u + 2) + b;
}

float EaseUtil::quarticIn(float t, float b, float c, float d) {
    float u = t / d;
    return c * u * u * u * u + b;
}

float EaseUtil::quarticOut(float t, float b, float c, float d) {
    float u = t / d - 1;
    return -c * (u * u * u * u - 1) + b;
}

float EaseUtil::quarticInOut(float t, float b, float c, float d) {
    float u = t / (d / 2);
    if (u < 1) return c / 2 * u * u * u * u + b;
    u -= 2;
    // An even power stays positive for negative u, hence the changed signs compared with the
    // cubic: u = -1 gives c / 2 and u = 0 gives c.
    return -c / 2 * (u * u * u * u - 2) + b;
}

float EaseUtil::quinticInOut(float t, float b, float c, float d) {
    float u = t / (d / 2);
    if (u < 1) return c / 2 * u * u * u * u * u + b;
    u -= 2;
    return c / 2 * (u * u * u * u * u + 2) + b;
}

float EaseUtil::sineIn(float t, float b, float c, float d) {
    return c - c * std::cos(t / d * (MathUtil::PI / 2)) + b;
}

float EaseUtil::sineInOut(float t, float b, float c, float d) {
    return -c / 2 * (std::cos(MathUtil::PI * t / d) - 1) + b;
}

float EaseUtil::exponentialOut(float t, float b, float c, float d) {
    return c * (1 - std::pow(2.0f, -10 * t / d)) + b;
}

// The weight f belongs to a: f = 1 gives a and f = 0 gives b.
float EaseUtil::fryerTween(float a, float b, float f) { return a * f + (1 - f) * b; }
