#include "engine/actions/MoveTo.h"

#include <new>

#include "engine/core/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Point& position) {
    auto* action = new (std::nothrow) MoveTo(duration, position);
    if (action) action->autorelease();
    return action;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    delta_ = end_ - start_;
}

}  // namespace engine
