/*
 * Runs a Water-weak, single-look enemy that starts angry, alternates short and long idle runs,
 * shakes the screen on one frame, and freezes its clip at death.
 */
#include "actors/enemies/GorvashObject.h"

#include "scenes/timeline/QuillanMenuScene.h"

bool GorvashObject::init() {
    zipName_ = "enemy_Gorvash.zip";
    weaknesses_[ElementNS::WATER] = 0.5f;
    singleLook_ = true;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    clip_->gotoAndPlay("angry_start");
    return true;
}

void GorvashObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}

void GorvashObject::update(float dt) {
    AbstractEnemy::update(dt);
    // The limit is 2 while angryCount is even and 6 while it is odd.
    if (clipOnLabel("idle_end")) loop_.decide(clip_, loop_.angryCount % 2 == 0 ? 2 : 6);
    screenShakeAtFrame(78, 5.0f);
}

void GorvashObject::doDead() {
    AbstractEnemy::doDead();
    stopClipAt(18);
}
