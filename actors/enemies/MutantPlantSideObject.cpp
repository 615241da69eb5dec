/*
 * Runs a single-look enemy that shakes while idle and alternates the length of its idle runs.
 */
#include "actors/enemies/MutantPlantSideObject.h"

bool MutantPlantSideObject::init() {
    zipName_ = "enemy_MutantPlantSide.zip";
    singleLook_ = true;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    return true;
}

void MutantPlantSideObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}

void MutantPlantSideObject::update(float dt) {
    AbstractEnemy::update(dt);
    // Runs alternate between two and six plays, beginning with two because angryCount starts at 0.
    if (clipOnLabel("idle_end")) loop_.decide(clip_, loop_.angryCount % 2 == 0 ? 2 : 6);
}
