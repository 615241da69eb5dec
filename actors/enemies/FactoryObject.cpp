/*
 * Sets the clip name and Wind factor before the base init, then adds the basic shake to the idle
 * step.
 */
#include "actors/enemies/FactoryObject.h"

bool FactoryObject::init() {
    zipName_ = "enemy_Factory.zip";
    weaknesses_[ElementNS::WIND] = 0.5f;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void FactoryObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}
