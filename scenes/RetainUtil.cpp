/*
 * Takes off at most one however many releases are pending: a count of 3 with two pending reads 2.
 */
#include "scenes/RetainUtil.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Object.h"

unsigned RetainUtil::effectiveRetainCount(const engine::Object* object) {
    if (!object) return 0;
    unsigned count = object->retainCount();
    if (count > 0 && engine::AutoreleasePool::shared().pendingAutoreleases(object) > 0) --count;
    return count;
}
