/*
 * Sets up wander, clip and attack in init, then moves the runner once per update and finishes with
 * the base update.
 */
#include "actors/heroes/CharacterHorizontalRunning.h"

#include <new>

#include "engine/base/Create.h"
#include "scenes/timeline/AnimatedMenuScene.h"

CharacterHorizontalRunning* CharacterHorizontalRunning::create() {
    return engine::create(new (std::nothrow) CharacterHorizontalRunning(), [](CharacterHorizontalRunning* runner) { return runner->init(); });
}

bool CharacterHorizontalRunning::init() {
    if (!AbstractCharacter::init()) return false;
    startWander(false);
    loadAnim("character_HorizontalRunning_%s.zip");
    initAttack();
    return true;
}

void CharacterHorizontalRunning::update(float dt) {
    updateCount_ += 1.0f;
    slowClipWithBattle();
    const int frame = heroClip_->currentFrame();
    // This holds on each update that finds the clip on frame 1 or 3, so a frame lasting several
    // updates retargets several times.
    const bool retarget = frame == 1 || frame == 3;
    if (retarget) {
        retargetWander(-32.0f, 32.0f, -32.0f, 32.0f);
    }
    wanderStep(0.95f);
    aimWhileAttacking();
    AbstractCharacter::update(dt);
}
