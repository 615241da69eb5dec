/*
 * Sets the clip name and Fire factor ahead of the base init, and layers the basic shake on the
 * base idle step.
 */
#include "actors/enemies/CanCubeObject.h"

bool CanCubeObject::init() {
    zipName_ = "enemy_CanCube.zip";
    weaknesses_[ElementNS::FIRE] = 0.5f;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void CanCubeObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}
