#include "engine/actions/ExpoOut.h"

#include <cmath>
#include <new>

namespace engine {

ExpoOut* ExpoOut::create(IntervalAction* action) {
    if (!action) return nullptr;
    auto* ease = new (std::nothrow) ExpoOut(action);
    if (ease) ease->autorelease();
    return ease;
}

float ExpoOut::ease(float t) const { return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t); }

}  // namespace engine
