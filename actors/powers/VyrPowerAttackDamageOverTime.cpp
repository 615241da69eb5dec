/*
 * Shared body of the damage-over-time powers: initWith lays a subclass's Setup over the birds'
 * init, and thing1 runs the birds' hit, then adds an explosion clip and a sound. One random tilt
 * links the two, setting the clip's angle and part of the sound's pitch.
 */
#include "actors/powers/VyrPowerAttackDamageOverTime.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"
#include "foundation/MathUtil.h"
#include "platform/SoundTypes.h"
#include "scenes/kit/ParticleSystem.h"

bool VyrPowerAttackDamageOverTime::initWith(const Setup& setup) {
    // Must come first, since the assignments below replace values the base init sets, such as
    // frameDuration.
    if (!VyrPowerAttackHeartBirds::init()) return false;
    frameDuration = setup.frameDuration;
    ability_ = setup.ability;
    firstArrowFrame_ = 5;
    idleArrowFrames_ = 15;
    autoAttackFrames_ = 360;
    setAttackers(setup.attackers[0], setup.attackers[1], setup.attackers[2]);
    for (int& sound : attackerSounds_) sound = SoundTypeNS::RACOON_SWOOSH;
    makeArrow("power_arrow_straight.png");
    if (feathers_) {
        // The sprite is made only to load its texture; if that fails, the feathers keep the one
        // they had.
        engine::Sprite* trail = engine::Sprite::create(setup.trailImage);
        if (trail && trail->texture()) feathers_->setTexture(trail->texture());
    }
    // Hidden but kept as a child, because thing1 reads its position at each hit.
    if (engine::Node* marker = getChildByName("explosionMarker")) marker->setDrawEnabled(false);
    explosionFile_ = setup.explosionFile;
    pitchBase_ = setup.pitchBase;
    randomWeight_ = setup.randomWeight;
    tiltWeight_ = setup.tiltWeight;
    return true;
}

void VyrPowerAttackDamageOverTime::thing1() {
    VyrPowerAttackHeartBirds::thing1();
    engine::Node* marker = getChildByName("explosionMarker");
    if (!marker) return;
    const float tilt = MathUtil::random();
    QuillanMenuScene* explosion = QuillanMenuScene::create();
    if (explosion) {
        explosion->useZippedMenu(explosionFile_);
        explosion->animify("");
        const engine::Point at = marker->position();
        explosion->setPosition(at.x + (MathUtil::random() - 0.5f) * 30.0f, at.y + (MathUtil::random() - 0.5f) * 10.0f);
        explosion->setRotation((tilt - 0.5f) * 90.0f);
        // A clip shorter than the usual 28 frames goes at its own last frame; one with nothing to
        // play (an empty or one-frame clip never advances) is not shown.
        const int last = std::min(28, explosion->totalFrames());
        if (last >= 2) {
            explosion->addFrameScript(last, explosion, &QuillanMenuScene::removeFromParentAndCleanup, 1, true);
            addChild(explosion);
            explosion->gotoAndPlay(1);
        }
    }
    // The further the clip leans, the higher the pitch when tiltWeight_ is positive. With base
    // 1.0, weights 0.382 and 0.618, a tilt of 0.8 and a random 0.5, the clip turns 27 degrees and
    // the pitch is 1.0 + 0.191 + 0.185, about 1.38. The sound plays even when the clip was too
    // short to show.
    const float pitch = pitchBase_ + randomWeight_ * MathUtil::random() + tiltWeight_ * std::fabs(tilt - 0.5f);
    playSound(SoundTypeNS::EXPLODE3B, false, pitch, 1.0f);
}
