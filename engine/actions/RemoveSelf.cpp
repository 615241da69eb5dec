#include "engine/actions/RemoveSelf.h"

#include <new>

#include "engine/core/Node.h"

namespace engine {

RemoveSelf* RemoveSelf::create() {
    auto* action = new (std::nothrow) RemoveSelf;
    if (action) action->autorelease();
    return action;
}

void RemoveSelf::update(float t) {
    if (target_) target_->removeFromParentAndCleanup(true);
}

}  // namespace engine
