/*
 * Runs a single-look enemy that starts angry, alternates idle runs of two lengths, shakes the
 * screen on two separate frames, and freezes without smoke at death.
 */
#include "actors/enemies/FalloxFaceObject.h"

#include "scenes/timeline/QuillanMenuScene.h"

bool FalloxFaceObject::init() {
    zipName_ = "enemy_FalloxFace.zip";
    singleLook_ = true;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    clip_->gotoAndPlay("angry_start");
    return true;
}

void FalloxFaceObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}

void FalloxFaceObject::update(float dt) {
    AbstractEnemy::update(dt);
    // An even angryCount gives two idle plays and an odd one gives six, so the first run is short.
    if (clipOnLabel("idle_end")) loop_.decide(clip_, loop_.angryCount % 2 == 0 ? 2 : 6);
    screenShakeAtFrame(81, 2.0f);
    screenShakeAtFrame(118, 2.0f);
}

void FalloxFaceObject::doDead() {
    AbstractEnemy::doDead();
    stopClipAt(111);
    hideClipPartsWithPrefix("smoke_");
}
