/*
 * Maps linear progress to a curve that rises quickly and then settles, for the interval action it
 * wraps.
 */
#include "engine/actions/ExpoOut.h"

#include <cmath>
#include <new>

#include "engine/base/Create.h"

namespace engine {

ExpoOut* ExpoOut::create(IntervalAction* action) {
    if (!action) return nullptr;
    return engine::create(new (std::nothrow) ExpoOut(action));
}

// At t = 1 the formula alone gives 1 − 2^−10, about 0.999, so the end is pinned to 1.
float ExpoOut::ease(float t) const { return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t); }

}  // namespace engine
