/*
 * Creates the runner; the inherited init and update do the rest, with clipPattern supplying this
 * class's own clip.
 */
#include "actors/heroes/CharacterVerticalDownRunning.h"

#include <new>

#include "engine/base/Create.h"

CharacterVerticalDownRunning* CharacterVerticalDownRunning::create() {
    return engine::create(new (std::nothrow) CharacterVerticalDownRunning(),
                          [](CharacterVerticalDownRunning* runner) { return runner->init(); });
}
