/*
 * Blends a node's opacity linearly between two values, looking up the RGBA side of the target on
 * each use and doing nothing if it has none.
 */
#include "engine/actions/FadeTo.h"

#include <cmath>
#include <new>

#include "engine/base/Create.h"
#include "engine/core/Node.h"
#include "engine/core/RGBA.h"

namespace engine {

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    // The 0 is a placeholder: with fromCurrent_ true, startWithTarget replaces it by the node's
    // own opacity.
    return engine::create(new (std::nothrow) FadeTo(duration, 0.0f, opacity, true));
}

RGBA* FadeTo::rgba() const { return dynamic_cast<RGBA*>(target_); }

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (!fromCurrent_) return;
    if (RGBA* colour = rgba()) from_ = colour->opacity();
}

void FadeTo::update(float t) {
    RGBA* colour = rgba();
    if (!colour) return;
    const float value = from_ + (to_ - from_) * t;
    // Clamping comes before the cast, since a t outside 0..1 could leave the byte range; 0 to 255
    // at t = 0.5 gives 127.5, rounded to 128.
    colour->setOpacity(static_cast<std::uint8_t>(std::lround(std::fmax(0.0f, std::fmin(255.0f, value)))));
}

}  // namespace engine
