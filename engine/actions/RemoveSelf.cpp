/*
 * Takes the target out of its parent as a one-shot action.
 */
#include "engine/actions/RemoveSelf.h"

#include <new>

#include "engine/base/Create.h"
#include "engine/core/Node.h"

namespace engine {

RemoveSelf* RemoveSelf::create() { return engine::create(new (std::nothrow) RemoveSelf); }

void RemoveSelf::update(float t) {
    // InstantAction sets done_ before calling this, so the action counts as done even if the
    // removal stops it.
    if (target_) target_->removeFromParentAndCleanup(true);
}

}  // namespace engine
