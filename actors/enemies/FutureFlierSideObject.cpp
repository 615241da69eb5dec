/*
 * Sets up a single-look enemy with no weakness of its own, and adds the basic shake to the base
 * idle step.
 */
#include "actors/enemies/FutureFlierSideObject.h"

bool FutureFlierSideObject::init() {
    zipName_ = "enemy_FutureFlierSide.zip";
    singleLook_ = true;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void FutureFlierSideObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}
