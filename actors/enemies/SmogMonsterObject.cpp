/*
 * Runs an enemy whose smoke layer is attached before the base init, gathered from the clip once
 * that succeeds, moved to the enemy's position on each update and hidden on death.
 */
#include "actors/enemies/SmogMonsterObject.h"

#include "scenes/timeline/QuillanMenuScene.h"

bool SmogMonsterObject::init() {
    zipName_ = "enemy_SmogMonster.zip";
    weaknesses_[ElementNS::WIND] = 0.5f;
    singleLook_ = true;
    noLightReaction_ = true;
    smoke_.attach(this);
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    smoke_.gather(clip_);
    clip_->hideChildByName("enemy");
    clip_->gotoAndPlay("angry_start");
    return true;
}

void SmogMonsterObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBossShake();
}

void SmogMonsterObject::update(float dt) {
    AbstractEnemy::update(dt);
    smoke_.follow(position());
    // An even angryCount passes 2 and an odd one 6, so counts 0, 1, 2 give 2, 6, 2.
    if (clipOnLabel("idle_end")) loop_.decide(clip_, loop_.angryCount % 2 == 0 ? 2 : 6);
    screenShakeAtFrame(175, 1.0f);
    screenShakeAtFrame(231, 5.0f);
}

void SmogMonsterObject::doDead() {
    AbstractEnemy::doDead();
    smoke_.hide();
}
