#pragma once

/// Easing curves for animating values by hand: t time, b start value, c change, d duration.
/// Every curve gives b at t = 0.
class EaseUtil {
public:
    static float quadraticIn(float t, float b, float c, float d);
    static float quadraticInOut(float t, float b, float c, float d);
    static float cubicIn(float t, float b, float c, float d);
    static float cubicInOut(float t, float b, float c, float d);
    static float quarticIn(float t, float b, float c, float d);
    static float quarticOut(float t, float b, float c, float d);
    static float quarticInOut(float t, float b, float c, float d);
    static float quinticInOut(float t, float b, float c, float d);
    static float sineIn(float t, float b, float c, float d);
    static float sineInOut(float t, float b, float c, float d);
    /// Ends at b + c (1 - 2^-10): there is no special case at t = d.
    static float exponentialOut(float t, float b, float c, float d);
    /// a f + (1 - f) b.
    static float fryerTween(float a, float b, float f);
};
