/*
 * Prepares name and flags, then lets the base init run; each idle update ends with the basic
 * shake.
 */
#include "actors/enemies/ToxicSlimeObject.h"

bool ToxicSlimeObject::init() {
    zipName_ = "enemy_ToxicSlime.zip";
    singleLook_ = true;
    noLightReaction_ = true;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void ToxicSlimeObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}
