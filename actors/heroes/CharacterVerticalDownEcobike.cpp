/*
 * Prepares wander, clip and attack in init, then steps the wander on each update and picks a new
 * target at the end of a clip section.
 */
#include "actors/heroes/CharacterVerticalDownEcobike.h"

#include <new>

#include "engine/base/Create.h"
#include "scenes/timeline/AnimatedMenuScene.h"

CharacterVerticalDownEcobike* CharacterVerticalDownEcobike::create() {
    return engine::create(new (std::nothrow) CharacterVerticalDownEcobike(), [](CharacterVerticalDownEcobike* runner) { return runner->init(); });
}

bool CharacterVerticalDownEcobike::init() {
    if (!AbstractCharacter::init()) return false;
    startWander(false);
    loadAnim("character_DownEcobike_%s.zip");
    initAttack();
    return true;
}

void CharacterVerticalDownEcobike::update(float dt) {
    updateCount_ += 1.0f;
    const int frame = heroClip_->currentFrame();
    // Either end frame counts, so the rider retargets whether the clip is in its idle or its
    // attack part.
    const bool retarget = frame == idleEndFrame_ || frame == attackEndFrame_;
    if (retarget) {
        retargetWander(-32.0f, 32.0f, -32.0f, 32.0f);
        heroClip_->frameDuration = 1.0f / 60.0f;
    }
    wanderStep(0.99f);
    aimWhileAttacking();
    AbstractCharacter::update(dt);
}
