#include "actors/heroes/CharacterVerticalDownRunning.h"

#include <new>

#include "battle/PlanetEngine.h"
#include "engine/base/Create.h"
#include "foundation/MathUtil.h"
#include "scenes/timeline/AnimatedMenuScene.h"

CharacterVerticalDownRunning* CharacterVerticalDownRunning::create() {
    return engine::create(new (std::nothrow) CharacterVerticalDownRunning(), [](CharacterVerticalDownRunning* runner) { return runner->init(); });
}

bool CharacterVerticalDownRunning::init() {
    if (!AbstractCharacter::init()) return false;
    startWander(false);
    loadAnim("character_DownRunning_%s.zip");
    initAttack();
    return true;
}

void CharacterVerticalDownRunning::update(float dt) {
    updateCount_ += 1.0f;
    slowClipWithBattle();
    const int frame = heroClip_->currentFrame();
    const bool retarget = frame == 1 || frame == 7;
    if (retarget) {
        retargetWander(-32.0f, 32.0f, -32.0f, 32.0f);
        heroClip_->frameDuration = 1.0f / 60.0f;
    }
    wanderStep(0.95f);
    aimWhileAttacking();
    AbstractCharacter::update(dt);
}
