#include "engine/actions/EaseIn.h"

#include <cmath>
#include <new>

namespace engine {

EaseIn* EaseIn::create(IntervalAction* action, float rate) {
    if (!action) return nullptr;
    if (!(rate > 0.0f) || !std::isfinite(rate)) rate = 2.0f;
    auto* ease = new (std::nothrow) EaseIn(action, rate);
    if (ease) ease->autorelease();
    return ease;
}

float EaseIn::ease(float t) const {
    return std::pow(t, rate_);
}

}  // namespace engine
