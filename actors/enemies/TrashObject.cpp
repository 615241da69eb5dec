/*
 * Clip name and Fire entry are in place before the base init; idling adds the basic shake.
 */
#include "actors/enemies/TrashObject.h"

bool TrashObject::init() {
    zipName_ = "enemy_Trash.zip";
    weaknesses_[ElementNS::FIRE] = 0.5f;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void TrashObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}
