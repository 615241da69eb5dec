/*
 * Creates the clip with a non-throwing new and hands engine::create its init() call.
 */
#include "actors/powers/VyrPowerIntro.h"

#include <new>

#include "engine/base/Create.h"

VyrPowerIntro* VyrPowerIntro::create() {
    return engine::create(new (std::nothrow) VyrPowerIntro(), [](VyrPowerIntro* intro) { return intro->init(); });
}
