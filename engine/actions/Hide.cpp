/*
 * Hides the target in a single update, which ignores t and does nothing without a target.
 */
#include "engine/actions/Hide.h"

#include <new>

#include "engine/base/Create.h"
#include "engine/core/Node.h"

namespace engine {

Hide* Hide::create() { return engine::create(new (std::nothrow) Hide); }

void Hide::update(float t) {
    if (target_) target_->setVisible(false);
}

}  // namespace engine
