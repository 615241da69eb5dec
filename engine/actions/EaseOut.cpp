/*
 * Fast-start easing by the inverse power of EaseIn.
 */
#include "engine/actions/EaseOut.h"

#include <cmath>
#include <new>

#include "engine/base/Create.h"

namespace engine {

EaseOut* EaseOut::create(IntervalAction* action, float rate) {
    if (!action) return nullptr;
    // The negated comparison catches NaN too.
    if (!(rate > 0.0f) || !std::isfinite(rate)) rate = 2.0f;
    return engine::create(new (std::nothrow) EaseOut(action, rate));
}

float EaseOut::ease(float t) const {
    // At rate 2, t = 0.25 gives 0.5.
    return std::pow(t, 1.0f / rate_);
}

}  // namespace engine
