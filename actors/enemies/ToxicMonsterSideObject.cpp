/*
 * Names its clip before the base init and reports completion only on success; idling adds the
 * basic shake.
 */
#include "actors/enemies/ToxicMonsterSideObject.h"

bool ToxicMonsterSideObject::init() {
    zipName_ = "enemy_ToxicMonsterSide.zip";
    singleLook_ = true;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void ToxicMonsterSideObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}
