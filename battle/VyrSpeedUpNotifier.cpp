/*
 * Builds the notice from its zipped layout and returns it autoreleased, so a caller must retain or
 * parent it.
 */
#include "battle/VyrSpeedUpNotifier.h"

VyrSpeedUpNotifier* VyrSpeedUpNotifier::create() {
    auto* clip = new VyrSpeedUpNotifier;
    clip->init();
    clip->autorelease();
    return clip;
}

bool VyrSpeedUpNotifier::init() {
    if (!QuillanMenuScene::init()) return false;
    useZippedMenu("VyrSpeedUpNotifier.zip");
    return true;
}
