/*
 * Prepares a wandering runner and moves it once per update, choosing a new target while the clip
 * shows frame 1 or 7.
 */
#include "actors/heroes/CharacterVerticalRunning.h"

#include <new>

#include "engine/base/Create.h"
#include "scenes/timeline/AnimatedMenuScene.h"

CharacterVerticalRunning* CharacterVerticalRunning::create() {
    return engine::create(new (std::nothrow) CharacterVerticalRunning(), [](CharacterVerticalRunning* runner) { return runner->init(); });
}

bool CharacterVerticalRunning::init() {
    if (!AbstractCharacter::init()) return false;
    startWander(false);
    // The virtual call picks a subclass's clip, which works because init runs after construction
    // has finished.
    loadAnim(clipPattern());
    initAttack();
    return true;
}

void CharacterVerticalRunning::update(float dt) {
    updateCount_ += 1.0f;
    slowClipWithBattle();
    const int frame = heroClip_->currentFrame();
    const bool retarget = frame == 1 || frame == 7;
    if (retarget) {
        retargetWander(-32.0f, 32.0f, -32.0f, 32.0f);
        // Replaces whatever frame duration was set earlier in this update.
        heroClip_->frameDuration = 1.0f / 60.0f;
    }
    wanderStep(0.95f);
    aimWhileAttacking();
    AbstractCharacter::update(dt);
}
