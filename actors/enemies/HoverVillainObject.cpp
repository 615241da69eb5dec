/*
 * Runs a single-look enemy that hides its clip's "enemy" part, starts angry, alternates idle runs
 * of two and six plays, and freezes without smoke at death.
 */
#include "actors/enemies/HoverVillainObject.h"

#include "scenes/timeline/QuillanMenuScene.h"

bool HoverVillainObject::init() {
    zipName_ = "enemy_HoverVillain.zip";
    singleLook_ = true;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    // Hiding the part relies on clip_ being set, so it comes after the base init has succeeded.
    clip_->hideChildByName("enemy");
    clip_->gotoAndPlay("angry_start");
    return true;
}

void HoverVillainObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}

void HoverVillainObject::update(float dt) {
    AbstractEnemy::update(dt);
    if (clipOnLabel("idle_end")) loop_.decide(clip_, loop_.angryCount % 2 == 0 ? 2 : 6);
    screenShakeInFrames(112, 180, 2.0f);
}

void HoverVillainObject::doDead() {
    AbstractEnemy::doDead();
    stopClipAt(139);
    hideClipPartsWithPrefix("smoke_");
}
