/*
 * Maps linear progress to a curve that starts fast and slows to rest, for the interval action it
 * wraps.
 */
#include "engine/actions/SineOut.h"

#include <cmath>
#include <new>

#include "engine/base/Create.h"

namespace engine {

namespace {
constexpr float kHalfPi = 1.57079632679489661923f;
}  // namespace

SineOut* SineOut::create(IntervalAction* action) {
    if (!action) return nullptr;
    return engine::create(new (std::nothrow) SineOut(action));
}

// Halfway through, t = 0.5 gives sin(π/4), about 0.71.
float SineOut::ease(float t) const { return std::sin(t * kHalfPi); }

}  // namespace engine
