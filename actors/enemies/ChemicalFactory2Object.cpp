/*
 * Prepares a Water-weak factory enemy before the base init, and follows the base idle step with
 * the basic shake.
 */
#include "actors/enemies/ChemicalFactory2Object.h"

bool ChemicalFactory2Object::init() {
    zipName_ = "enemy_ChemicalFactory2.zip";
    weaknesses_[ElementNS::WATER] = 0.5f;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void ChemicalFactory2Object::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}
