/*
 * Builds a fade that starts at opacity 0 whatever the node shows, with the stepping inherited from
 * FadeTo.
 */
#include "engine/actions/FadeIn.h"

#include <new>

#include "engine/base/Create.h"

namespace engine {

FadeIn* FadeIn::create(float duration) { return engine::create(new (std::nothrow) FadeIn(duration)); }

}  // namespace engine
