/*
 * Fills in the clip name and look flag ahead of the base init, then adds the basic shake to
 * idling.
 */
#include "actors/enemies/SmogMonsterSideObject.h"

bool SmogMonsterSideObject::init() {
    zipName_ = "enemy_SmogMonsterSide.zip";
    singleLook_ = true;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void SmogMonsterSideObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}
