/*
 * Sets the clip name and both flags ahead of the base init; onInitComplete() runs only if that
 * succeeds.
 */
#include "actors/enemies/TentacleMutantObject.h"

bool TentacleMutantObject::init() {
    zipName_ = "enemy_TentacleMutant.zip";
    singleLook_ = true;
    noLightReaction_ = true;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void TentacleMutantObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}
