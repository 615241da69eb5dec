/*
 * Sets the clip name and single look before the base init, and adds the basic shake to idling.
 */
#include "actors/enemies/MutantPlantFaceObject.h"

bool MutantPlantFaceObject::init() {
    zipName_ = "enemy_MutantPlantFace.zip";
    singleLook_ = true;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void MutantPlantFaceObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}
