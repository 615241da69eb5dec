/*
 * Prepares a rider whose update moves it by driveStep within -30 to 30, without waiting for a
 * particular clip frame as the retargeting runners do.
 */
#include "actors/heroes/CharacterVerticalEcobike.h"

#include <new>

#include "engine/base/Create.h"

CharacterVerticalEcobike* CharacterVerticalEcobike::create() {
    return engine::create(new (std::nothrow) CharacterVerticalEcobike(), [](CharacterVerticalEcobike* runner) { return runner->init(); });
}

bool CharacterVerticalEcobike::init() {
    if (!AbstractCharacter::init()) return false;
    startWander(false);
    loadAnim("character_UpEcobike_%s.zip");
    initAttack();
    return true;
}

void CharacterVerticalEcobike::update(float dt) {
    updateCount_ += 1.0f;
    slowClipWithBattle();
    driveStep(-30.0f, 30.0f);
    aimWhileAttacking();
    AbstractCharacter::update(dt);
}
