/*
 * Configures a Fire-weak enemy before the base init, then adds the basic shake to each idle step.
 */
#include "actors/enemies/BananaPeelObject.h"

bool BananaPeelObject::init() {
    zipName_ = "enemy_BananaPeel.zip";
    weaknesses_[ElementNS::FIRE] = 0.5f;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void BananaPeelObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}
