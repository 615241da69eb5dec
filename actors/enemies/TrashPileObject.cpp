/*
 * Stores its clip name and Water entry, then runs the base init; idle updates add the basic shake.
 */
#include "actors/enemies/TrashPileObject.h"

bool TrashPileObject::init() {
    zipName_ = "enemy_TrashPile.zip";
    weaknesses_[ElementNS::WATER] = 0.5f;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void TrashPileObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}
