/*
 * Runs a Heart-weak boss that opens with its angry sequence and, at death, stops its clip and
 * hides the smoke and flames.
 */
#include "actors/enemies/DrVexleyObject.h"

#include "scenes/timeline/QuillanMenuScene.h"

bool DrVexleyObject::init() {
    zipName_ = "enemy_DrVexley.zip";
    weaknesses_[ElementNS::HEART] = 0.5f;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    // The clip is touched only after the base init has succeeded, as clip_ is used without a null
    // check.
    clip_->gotoAndPlay("angry_start");
    return true;
}

void DrVexleyObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBossShake();
}

void DrVexleyObject::doDead() {
    AbstractEnemy::doDead();
    stopClipAt(403);
    hideClipPartsWithPrefix("smoke_");
    hideClipPartsWithPrefix("hover_flame");
    clip_->hideChildByName("flier_flame");
}
