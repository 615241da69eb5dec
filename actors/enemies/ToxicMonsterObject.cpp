/*
 * Configures the base enemy before its init, stops on failure, and shakes after the base idle
 * step.
 */
#include "actors/enemies/ToxicMonsterObject.h"

bool ToxicMonsterObject::init() {
    zipName_ = "enemy_ToxicMonster.zip";
    singleLook_ = true;
    noLightReaction_ = true;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void ToxicMonsterObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}
