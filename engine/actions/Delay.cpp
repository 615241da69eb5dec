#include "engine/actions/Delay.h"

#include <new>

namespace engine {

Delay* Delay::create(float duration) {
    auto* action = new (std::nothrow) Delay(duration);
    if (action) action->autorelease();
    return action;
}

}  // namespace engine
