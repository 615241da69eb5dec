/*
 * Shows the target in a single update, which ignores t and does nothing without a target.
 */
#include "engine/actions/Show.h"

#include <new>

#include "engine/base/Create.h"
#include "engine/core/Node.h"

namespace engine {

Show* Show::create() { return engine::create(new (std::nothrow) Show); }

void Show::update(float t) {
    if (target_) target_->setVisible(true);
}

}  // namespace engine
