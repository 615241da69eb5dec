/*
 * Builds an autoreleased clip whose layout is loaded only after the base class has initialised.
 */
#include "battle/VyrBossNotifier.h"

VyrBossNotifier* VyrBossNotifier::create() {
    auto* clip = new VyrBossNotifier;
    clip->init();
    clip->autorelease();
    return clip;
}

bool VyrBossNotifier::init() {
    if (!QuillanMenuScene::init()) return false;
    useZippedMenu("VyrBossNotifier.zip");
    return true;
}
