/*
 * Drives a large Earth-weak enemy whose clip alternates between angry and idle sequences, shakes
 * the screen over a range of frames, and freezes on a set frame at death.
 */
#include "actors/enemies/ClankrowObject.h"

#include "scenes/timeline/QuillanMenuScene.h"

bool ClankrowObject::init() {
    zipName_ = "enemy_Clankrow.zip";
    weaknesses_[ElementNS::EARTH] = 0.5f;
    singleLook_ = true;
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    clip_->gotoAndPlay("angry_start");
    return true;
}

void ClankrowObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}

void ClankrowObject::update(float dt) {
    AbstractEnemy::update(dt);
    // The first idle run has limit 1, so one play leads back to angry; angryCount is then 1 and
    // the next run lasts three plays.
    if (clipOnLabel("idle_end")) loop_.decide(clip_, loop_.angryCount % 2 == 0 ? 1 : 3);
    screenShakeInFrames(134, 280, 3.0f);
}

void ClankrowObject::doDead() {
    AbstractEnemy::doDead();
    stopClipAt(268);
    hideClipPartsWithPrefix("smoke_");
}
