/*
 * Rides a hero bike around its home: init() prepares the wandering before loading the clips, and
 * each update takes a drive step, aims, then lets the base advance the clips.
 */
#include "actors/heroes/CharacterHorizontalEcobike.h"

#include <new>

#include "engine/base/Create.h"

CharacterHorizontalEcobike* CharacterHorizontalEcobike::create() {
    return engine::create(new (std::nothrow) CharacterHorizontalEcobike(), [](CharacterHorizontalEcobike* runner) { return runner->init(); });
}

bool CharacterHorizontalEcobike::init() {
    if (!AbstractCharacter::init()) return false;
    startWander(true);
    loadAnim("character_HorizontalEcobike_%s.zip");
    initAttack();
    return true;
}

void CharacterHorizontalEcobike::update(float dt) {
    updateCount_ += 1.0f;
    slowClipWithBattle();
    // Later targets also vary in height, from 5 below home to 15 above.
    driveStep(-5.0f, 15.0f);
    aimWhileAttacking();
    AbstractCharacter::update(dt);
}
