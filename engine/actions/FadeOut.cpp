#include "engine/actions/FadeOut.h"

#include <new>

namespace engine {

FadeOut* FadeOut::create(float duration) {
    auto* action = new (std::nothrow) FadeOut(duration);
    if (action) action->autorelease();
    return action;
}

}  // namespace engine
