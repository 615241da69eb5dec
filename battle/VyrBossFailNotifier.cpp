/*
 * Creates the clip through the engine's helper and loads its layout only once the base class has
 * initialised.
 */
#include "battle/VyrBossFailNotifier.h"

#include "engine/base/Create.h"
#include <new>

VyrBossFailNotifier* VyrBossFailNotifier::create() {
    return engine::create(new (std::nothrow) VyrBossFailNotifier(), [](VyrBossFailNotifier* fresh) { return fresh->init(); });
}

bool VyrBossFailNotifier::init() {
    if (!QuillanMenuScene::init()) return false;
    useZippedMenu(LAYOUT);
    return true;
}
