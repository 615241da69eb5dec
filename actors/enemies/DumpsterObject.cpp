/*
 * Names the clip and Water factor before the base init, then applies the basic shake after the
 * base idle step.
 */
#include "actors/enemies/DumpsterObject.h"

bool DumpsterObject::init() {
    zipName_ = "enemy_Dumpster.zip";
    weaknesses_[ElementNS::WATER] = 0.5f;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void DumpsterObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}
