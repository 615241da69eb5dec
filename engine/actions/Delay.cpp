/*
 * Allocates an interval action that carries nothing but its duration.
 */
#include "engine/actions/Delay.h"

#include <new>

#include "engine/base/Create.h"

namespace engine {

Delay* Delay::create(float duration) { return engine::create(new (std::nothrow) Delay(duration)); }

}  // namespace engine
