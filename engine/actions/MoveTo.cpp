/*
 * Reuses MoveBy's stepping by turning a fixed end position into a vector at the start.
 */
#include "engine/actions/MoveTo.h"

#include <new>

#include "engine/base/Create.h"
#include "engine/core/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Point& position) {
    return engine::create(new (std::nothrow) MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // MoveBy must have recorded start_ first: from x = 10 to x = 30 the vector is 20.
    delta_ = end_ - start_;
}

}  // namespace engine
