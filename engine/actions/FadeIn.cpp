#include "engine/actions/FadeIn.h"

#include <new>

namespace engine {

FadeIn* FadeIn::create(float duration) {
    auto* action = new (std::nothrow) FadeIn(duration);
    if (action) action->autorelease();
    return action;
}

}  // namespace engine
