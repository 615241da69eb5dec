/*
 * Supplies the clip name and Heart factor before the base init, then shakes the enemy after the
 * base idle step.
 */
#include "actors/enemies/CanObject.h"

bool CanObject::init() {
    zipName_ = "enemy_Can.zip";
    weaknesses_[ElementNS::HEART] = 0.5f;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void CanObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}
