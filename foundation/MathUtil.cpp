#include "foundation/MathUtil.h"

#include <cstdlib>
#include <random>

const float MathUtil::PI = 3.1415927f;

namespace {
bool g_seeded = false;
}

float MathUtil::random() {
    if (!g_seeded) {
        g_seeded = true;
        std::random_device source;
        srand48(static_cast<long>(source()));
    }
    return static_cast<float>(drand48());
}
