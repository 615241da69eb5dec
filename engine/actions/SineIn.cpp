#include "engine/actions/SineIn.h"

#include <cmath>
#include <new>

namespace engine {

namespace {
constexpr float kHalfPi = 1.57079632679489661923f;
}  // namespace

SineIn* SineIn::create(IntervalAction* action) {
    if (!action) return nullptr;
    auto* ease = new (std::nothrow) SineIn(action);
    if (ease) ease->autorelease();
    return ease;
}

float SineIn::ease(float t) const { return 1.0f - std::cos(t * kHalfPi); }

}  // namespace engine
