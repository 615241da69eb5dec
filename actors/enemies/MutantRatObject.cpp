/*
 * Configures a single-look enemy ahead of the base init, then layers the basic shake on idling.
 */
#include "actors/enemies/MutantRatObject.h"

bool MutantRatObject::init() {
    zipName_ = "enemy_MutantRat.zip";
    singleLook_ = true;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void MutantRatObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}
