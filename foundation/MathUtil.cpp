#include "foundation/MathUtil.h"

#include <cstdlib>

#include "foundation/BigNumber.h"
#include "foundation/NumberUtil.h"

const float MathUtil::PI = 3.1415927f;

namespace {
bool g_seeded = false;
}

float MathUtil::random() {
    if (!g_seeded) {
        g_seeded = true;
        // The kernel's random bytes, with the same fallbacks as identifiers: never a throw.
        long seed = 0;
        NumberUtil::readRandomBytes(reinterpret_cast<unsigned char*>(&seed), sizeof seed, "/dev/urandom");
        srand48(seed);
    }
    return static_cast<float>(drand48());
}

void MathUtil::seedRandom(long seed) {
    g_seeded = true;
    srand48(seed);
}

BigNumber* MathUtil::clamp(BigNumber* low, BigNumber* high, BigNumber* value) {
    return BigNumber::clamp(low, high, value);
}

float MathUtil::radianDiff(float a, float b) {
    const double pi = 3.141592653589793;
    const double turn = 6.283185307179586;
    double d = static_cast<double>(b) - static_cast<double>(a);
    // Turn by turn never ends for an infinite difference, and takes ages for a huge one.
    if (!std::isfinite(d)) return 0.0f;
    if (std::fabs(d) > 1024 * turn) d = std::remainder(d, turn);
    while (d > pi) d -= turn;
    while (d < -pi) d += turn;
    return static_cast<float>(d);
}
