#include "engine/actions/EaseOut.h"

#include <cmath>
#include <new>

namespace engine {

EaseOut* EaseOut::create(IntervalAction* action, float rate) {
    if (!action) return nullptr;
    if (!(rate > 0.0f) || !std::isfinite(rate)) rate = 2.0f;
    auto* ease = new (std::nothrow) EaseOut(action, rate);
    if (ease) ease->autorelease();
    return ease;
}

float EaseOut::ease(float t) const {
    return std::pow(t, 1.0f / rate_);
}

}  // namespace engine
