#include "engine/actions/Show.h"

#include <new>

#include "engine/core/Node.h"

namespace engine {

Show* Show::create() {
    auto* action = new (std::nothrow) Show;
    if (action) action->autorelease();
    return action;
}

void Show::update(float t) {
    if (target_) target_->setVisible(true);
}

}  // namespace engine
