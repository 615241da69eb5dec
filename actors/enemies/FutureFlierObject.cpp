/*
 * Runs a Heart-weak flying boss whose smoke is held apart from its swaying body.
 */
#include "actors/enemies/FutureFlierObject.h"

#include "scenes/timeline/QuillanMenuScene.h"

bool FutureFlierObject::init() {
    zipName_ = "enemy_FutureFlier.zip";
    weaknesses_[ElementNS::HEART] = 0.5f;
    singleLook_ = true;
    noLightReaction_ = true;
    // The holder must join the enemy before the base init for the smoke to lie under the clip;
    // gather() has to wait until afterwards because it needs clip_.
    smoke_.attach(this);
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    smoke_.gather(clip_);
    clip_->hideChildByName("enemy");
    return true;
}

void FutureFlierObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBossShake();
}

void FutureFlierObject::update(float dt) {
    AbstractEnemy::update(dt);
    smoke_.follow(position());
    if (clipOnLabel("idle_end")) {
        // The first two idle runs are both short: angryCount 0 and 1 give two plays, 2 gives six,
        // 3 gives two and 4 gives six.
        const bool longRun = loop_.angryCount >= 2 && loop_.angryCount % 2 == 0;
        loop_.decide(clip_, longRun ? 6 : 2);
    }
    screenShakeAtFrame(151, 5.0f);
    screenShakeInFrames(189, 197, 2.0f);
}

void FutureFlierObject::doDead() {
    AbstractEnemy::doDead();
    stopClipAt(25);
    smoke_.hide();
}
