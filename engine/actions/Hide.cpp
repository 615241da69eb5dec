#include "engine/actions/Hide.h"

#include <new>

#include "engine/core/Node.h"

namespace engine {

Hide* Hide::create() {
    auto* action = new (std::nothrow) Hide;
    if (action) action->autorelease();
    return action;
}

void Hide::update(float t) {
    if (target_) target_->setVisible(false);
}

}  // namespace engine
