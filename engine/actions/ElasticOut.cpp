/*
 * Easing that overshoots and settles with shrinking swings.
 */
#include "engine/actions/ElasticOut.h"

#include <cmath>
#include <new>

#include "engine/base/Create.h"

namespace engine {

namespace {
constexpr float kTwoPi = 6.28318530717958647692f;
}  // namespace

ElasticOut* ElasticOut::create(IntervalAction* action, float period) {
    if (!action) return nullptr;
    if (!(period > 0.0f) || !std::isfinite(period)) period = 0.3f;
    return engine::create(new (std::nothrow) ElasticOut(action, period));
}

float ElasticOut::ease(float t) const {
    // At t = 1 the formula still leaves a small remainder, so the ends are returned as they are.
    if (t <= 0.0f || t >= 1.0f) return t;
    const float p = period_;
    // With p = 0.3, t = 0.5 gives about 1.016, just past the end.
    return std::pow(2.0f, -10.0f * t) * std::sin((t - p / 4.0f) * kTwoPi / p) + 1.0f;
}

}  // namespace engine
