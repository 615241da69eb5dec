/*
 * Names the clip and sets the single look before the base init, then shakes the enemy when idle.
 */
#include "actors/enemies/OozmundSprayObject.h"

bool OozmundSprayObject::init() {
    zipName_ = "enemy_OozmundSpray.zip";
    singleLook_ = true;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void OozmundSprayObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}
