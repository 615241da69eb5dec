/*
 * Prepares a Wind-weak enemy before the base init, and follows the base idle step with the boss
 * shake.
 */
#include "actors/enemies/ScurrikObject.h"

bool ScurrikObject::init() {
    zipName_ = "enemy_Scurrik.zip";
    weaknesses_[ElementNS::WIND] = 0.5f;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void ScurrikObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBossShake();
}
