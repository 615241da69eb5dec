/*
 * Sets up a single-look enemy before the base init, and adds the basic shake to its idle step.
 */
#include "actors/enemies/ScurrikcopterObject.h"

bool ScurrikcopterObject::init() {
    zipName_ = "enemy_Scurrikcopter.zip";
    singleLook_ = true;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void ScurrikcopterObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}
