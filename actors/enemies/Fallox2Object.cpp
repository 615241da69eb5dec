/*
 * Runs a single-look enemy that starts angry, alternates short and long idle runs, shakes the
 * screen during part of its clip, and freezes at death with its smoke hidden.
 */
#include "actors/enemies/Fallox2Object.h"

#include "scenes/timeline/QuillanMenuScene.h"

bool Fallox2Object::init() {
    zipName_ = "enemy_Fallox2.zip";
    singleLook_ = true;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    clip_->gotoAndPlay("angry_start");
    return true;
}

void Fallox2Object::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}

void Fallox2Object::update(float dt) {
    AbstractEnemy::update(dt);
    // Idle runs last two plays, then six, then two again, as angryCount goes 0, 1, 2.
    if (clipOnLabel("idle_end")) loop_.decide(clip_, loop_.angryCount % 2 == 0 ? 2 : 6);
    screenShakeInFrames(113, 165, 2.0f);
}

void Fallox2Object::doDead() {
    AbstractEnemy::doDead();
    stopClipAt(133);
    hideClipPartsWithPrefix("smoke_");
}
