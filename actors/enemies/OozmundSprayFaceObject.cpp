/*
 * Marks the enemy as single-look before the base init, then follows the base idle step with the
 * basic shake.
 */
#include "actors/enemies/OozmundSprayFaceObject.h"

bool OozmundSprayFaceObject::init() {
    zipName_ = "enemy_OozmundSprayFace.zip";
    singleLook_ = true;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void OozmundSprayFaceObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}
