/*
 * Gives the base enemy its clip name and Water factor before init, then adds the basic shake when
 * idle.
 */
#include "actors/enemies/ChemicalFactoryObject.h"

bool ChemicalFactoryObject::init() {
    zipName_ = "enemy_ChemicalFactory.zip";
    weaknesses_[ElementNS::WATER] = 0.5f;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void ChemicalFactoryObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}
