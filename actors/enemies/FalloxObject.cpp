/*
 * Runs a Fire-weak boss that opens angry, alternates short and long idle runs, and shakes the
 * screen at two moments, the later one with the larger value.
 */
#include "actors/enemies/FalloxObject.h"

#include "scenes/timeline/QuillanMenuScene.h"

bool FalloxObject::init() {
    zipName_ = "enemy_Fallox.zip";
    weaknesses_[ElementNS::FIRE] = 0.5f;
    singleLook_ = true;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    clip_->gotoAndPlay("angry_start");
    return true;
}

void FalloxObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBossShake();
}

void FalloxObject::update(float dt) {
    AbstractEnemy::update(dt);
    if (clipOnLabel("idle_end")) loop_.decide(clip_, loop_.angryCount % 2 == 0 ? 2 : 6);
    screenShakeAtFrame(133, 3.0f);
    screenShakeAtFrame(189, 6.0f);
}

void FalloxObject::doDead() {
    AbstractEnemy::doDead();
    stopClipAt(104);
    // Smoke and steam are separate sets of parts, so each prefix needs its own call.
    hideClipPartsWithPrefix("smoke_");
    hideClipPartsWithPrefix("steam_");
}
