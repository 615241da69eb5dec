/*
 * Easing that swings with growing amplitude before it arrives.
 */
#include "engine/actions/ElasticIn.h"

#include <cmath>
#include <new>

#include "engine/base/Create.h"

namespace engine {

namespace {
constexpr float kTwoPi = 6.28318530717958647692f;
}  // namespace

ElasticIn* ElasticIn::create(IntervalAction* action, float period) {
    if (!action) return nullptr;
    if (!(period > 0.0f) || !std::isfinite(period)) period = 0.3f;
    return engine::create(new (std::nothrow) ElasticIn(action, period));
}

float ElasticIn::ease(float t) const {
    // The formula isn't exactly 0 at t = 0, so the ends are returned directly.
    if (t <= 0.0f || t >= 1.0f) return t;
    const float p = period_;
    // With p = 0.3, t = 0.5 gives about -0.016, slightly behind the start.
    return -std::pow(2.0f, 10.0f * (t - 1.0f)) * std::sin((t - 1.0f - p / 4.0f) * kTwoPi / p);
}

}  // namespace engine
