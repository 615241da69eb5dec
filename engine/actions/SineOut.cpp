#include "engine/actions/SineOut.h"

#include <cmath>
#include <new>

namespace engine {

namespace {
constexpr float kHalfPi = 1.57079632679489661923f;
}  // namespace

SineOut* SineOut::create(IntervalAction* action) {
    if (!action) return nullptr;
    auto* ease = new (std::nothrow) SineOut(action);
    if (ease) ease->autorelease();
    return ease;
}

float SineOut::ease(float t) const { return std::sin(t * kHalfPi); }

}  // namespace engine
