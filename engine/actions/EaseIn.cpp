/*
 * Slow-start easing by a power curve.
 */
#include "engine/actions/EaseIn.h"

#include <cmath>
#include <new>

#include "engine/base/Create.h"

namespace engine {

EaseIn* EaseIn::create(IntervalAction* action, float rate) {
    if (!action) return nullptr;
    // Written as a negated test so that NaN also takes the default.
    if (!(rate > 0.0f) || !std::isfinite(rate)) rate = 2.0f;
    return engine::create(new (std::nothrow) EaseIn(action, rate));
}

float EaseIn::ease(float t) const {
    // At rate 2, t = 0.5 gives 0.25.
    return std::pow(t, rate_);
}

}  // namespace engine
