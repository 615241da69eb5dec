/*
 * Builds a fade that starts at full opacity whatever the node shows, with the stepping inherited
 * from FadeTo.
 */
#include "engine/actions/FadeOut.h"

#include <new>

#include "engine/base/Create.h"

namespace engine {

FadeOut* FadeOut::create(float duration) { return engine::create(new (std::nothrow) FadeOut(duration)); }

}  // namespace engine
