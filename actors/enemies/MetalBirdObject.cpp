/*
 * Prepares a single-look enemy before the base init, then shakes it after the base idle step.
 */
#include "actors/enemies/MetalBirdObject.h"

bool MetalBirdObject::init() {
    zipName_ = "enemy_MetalBird.zip";
    singleLook_ = true;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void MetalBirdObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}
