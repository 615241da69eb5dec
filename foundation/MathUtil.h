#pragma once

/// The game's float maths front.
class MathUtil {
public:
    static const float PI;

    /// The uniform random source: drand48 narrowed to float (the narrowing can give exactly 1),
    /// seeded once from the kernel's random bytes on the first call.
    static float random();
};
