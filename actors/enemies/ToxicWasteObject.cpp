/*
 * Sets its clip and Fire entry before the base init, and follows base idling with the basic shake.
 */
#include "actors/enemies/ToxicWasteObject.h"

bool ToxicWasteObject::init() {
    zipName_ = "enemy_ToxicWaste.zip";
    weaknesses_[ElementNS::FIRE] = 0.5f;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void ToxicWasteObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}
