/*
 * Runs an enemy that starts angry and decides on its clip's last frame whether to idle again.
 */
#include "actors/enemies/GrabbardObject.h"

#include "scenes/timeline/QuillanMenuScene.h"

bool GrabbardObject::init() {
    zipName_ = "enemy_Grabbard.zip";
    if (!AbstractEnemy::init()) return false;
    onInitComplete();
    clip_->gotoAndPlay("angry_start");
    return true;
}

void GrabbardObject::updateStateIdle(float dt) {
    AbstractEnemy::updateStateIdle(dt);
    updateBasicShake();
}

void GrabbardObject::update(float dt) {
    AbstractEnemy::update(dt);
    // The end is found by frame index instead of the "idle_end" label. As the count is compared
    // before it is raised, limits 3 and 7 give four and eight idle plays.
    if (clip_->currentFrame() == clip_->totalFrames() - 1) {
        loop_.decideBeforeCount(clip_, loop_.angryCount % 2 == 0 ? 3 : 7);
    }
}

void GrabbardObject::doDead() {
    AbstractEnemy::doDead();
    stopClipAt(26);
    hideClipPartsWithPrefix("instance");
}
