/*
 * Runs a single-look oil enemy with the basic shake and, at death, freezes its clip and hides the
 * oil parts by name prefix.
 */
#include "actors/enemies/EvilOilrigObject.h"

bool EvilOilrigObject::init() {
    zipName_ = "enemy_EvilOilrig.zip";
    singleLook_ = true;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void EvilOilrigObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}

void EvilOilrigObject::doDead() {
    AbstractEnemy::doDead();
    stopClipAt(186);
    hideClipPartsWithPrefix("oildrop");
    hideClipPartsWithPrefix("oil_");
}
