/*
 * Exponential slow-start easing.
 */
#include "engine/actions/ExpoIn.h"

#include <cmath>
#include <new>

#include "engine/base/Create.h"

namespace engine {

ExpoIn* ExpoIn::create(IntervalAction* action) {
    if (!action) return nullptr;
    return engine::create(new (std::nothrow) ExpoIn(action));
}

// Without the test, t = 0 would give 2^-10, about 0.001; t = 0.5 gives 0.03125.
float ExpoIn::ease(float t) const { return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)); }

}  // namespace engine
