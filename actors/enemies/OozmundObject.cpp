/*
 * Sets a Wind factor before the base init, and uses the boss shake rather than the basic one.
 */
#include "actors/enemies/OozmundObject.h"

bool OozmundObject::init() {
    zipName_ = "enemy_Oozmund.zip";
    weaknesses_[ElementNS::WIND] = 0.5f;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void OozmundObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBossShake();
}
