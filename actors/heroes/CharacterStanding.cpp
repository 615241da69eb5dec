/*
 * Loads the clip and the attack in init; update then aims and runs the base update, with no wander
 * step between them.
 */
#include "actors/heroes/CharacterStanding.h"

#include <new>

#include "engine/base/Create.h"
#include "scenes/timeline/AnimatedMenuScene.h"

CharacterStanding* CharacterStanding::create() {
    return engine::create(new (std::nothrow) CharacterStanding(), [](CharacterStanding* runner) { return runner->init(); });
}

bool CharacterStanding::init() {
    if (!AbstractCharacter::init()) return false;
    standHome_ = homePosition_;
    loadAnim("character_Standing_%s.zip");
    // The sprite is looked up inside heroClip_, so loadAnim has to run first.
    gladionObject_ = heroClip_->getSpriteByNameNotNull("gladion");
    initAttack();
    return true;
}

void CharacterStanding::update(float dt) {
    updateCount_ += 1.0f;
    slowClipWithBattle();
    aimWhileAttacking();
    AbstractCharacter::update(dt);
}
