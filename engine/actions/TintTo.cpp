/*
 * Blends a node's colour channel by channel from the colour found at the start, leaving nodes
 * without RGBA alone.
 */
#include "engine/actions/TintTo.h"

#include <cmath>
#include <new>

#include "engine/base/Create.h"
#include "engine/core/Node.h"
#include "engine/core/RGBA.h"

namespace engine {

namespace {
// Works in float because the difference can be negative: 200 to 100 at t = 0.25 gives 175. The
// clamp keeps a t outside 0..1 from wrapping the byte.
std::uint8_t mix(std::uint8_t a, std::uint8_t b, float t) {
    const float value = a + (static_cast<float>(b) - a) * t;
    return static_cast<std::uint8_t>(std::lround(std::fmax(0.0f, std::fmin(255.0f, value))));
}
}  // namespace

TintTo* TintTo::create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return engine::create(new (std::nothrow) TintTo(duration, Color3B(r, g, b)));
}

void TintTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // The cast also yields null for a null target, so from_ then keeps its earlier value.
    if (auto* colour = dynamic_cast<RGBA*>(target)) from_ = colour->color();
}

void TintTo::update(float t) {
    if (auto* colour = dynamic_cast<RGBA*>(target_)) {
        colour->setColor(Color3B(mix(from_.r, to_.r, t), mix(from_.g, to_.g, t), mix(from_.b, to_.b, t)));
    }
}

}  // namespace engine
