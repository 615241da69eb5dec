/*
 * Maps linear progress to a curve that starts slowly and gathers speed, for the interval action it
 * wraps.
 */
#include "engine/actions/SineIn.h"

#include <cmath>
#include <new>

#include "engine/base/Create.h"

namespace engine {

namespace {
constexpr float kHalfPi = 1.57079632679489661923f;
}  // namespace

SineIn* SineIn::create(IntervalAction* action) {
    if (!action) return nullptr;
    return engine::create(new (std::nothrow) SineIn(action));
}

// Halfway through, t = 0.5 gives 1 − cos(π/4), about 0.29.
float SineIn::ease(float t) const { return 1.0f - std::cos(t * kHalfPi); }

}  // namespace engine
