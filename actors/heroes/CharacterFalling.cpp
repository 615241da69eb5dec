/*
 * Moves a hero along eased legs between random points near its home while swinging it from side to
 * side. The holder node carries the position and rotation, and the hero clip hangs inside it,
 * shifted by half its size. Each update moves the holder, re-aims the beam and turns the hero
 * before the base update advances the clips; an attack starts a new leg.
 */
#include "actors/heroes/CharacterFalling.h"

#include <new>

#include "engine/base/Create.h"
#include "foundation/EaseUtil.h"
#include "foundation/MathUtil.h"
#include "scenes/timeline/AnimatedMenuScene.h"

CharacterFalling* CharacterFalling::create() {
    return engine::create(new (std::nothrow) CharacterFalling(), [](CharacterFalling* runner) { return runner->init(); });
}

CharacterFalling::~CharacterFalling() {
    if (holder_) holder_->release();
}

bool CharacterFalling::init() {
    if (!AbstractCharacter::init()) return false;
    const float halfWidth = static_cast<float>(heroClip_->getTargetWidth()) * 0.5f;
    const float halfHeight = static_cast<float>(heroClip_->getTargetHeight()) * 0.5f;
    // The home moves from the clip's corner to its centre: x 100 with a width of 200 becomes 200.
    // prepareRunner() stores the position afresh before init(), so the shift is not added twice.
    homePosition_ = engine::Point(homePosition_.x + halfWidth, homePosition_.y + halfHeight);
    fallHome_ = homePosition_;
    const engine::Point offset = randomOffset(-32.0f, 32.0f, -32.0f, 32.0f);
    fallTarget_ = engine::Point(fallHome_.x + offset.x, fallHome_.y + offset.y);
    fallStart_ = fallHome_;
    fallStartCount_ = static_cast<int>(updateCount_);
    // A leg lasts between 120 and 180 counts of updateCount_, which grows by the time scale.
    fallEndCount_ = static_cast<int>(updateCount_ + MathUtil::random() * 60.0f + 120.0f);
    // The holder's origin is the clip's centre, so rotations turn the hero about its middle.
    holder_ = engine::Node::create();
    if (!holder_) return false;
    holder_->retain();
    holder_->setPosition(homePosition_);
    heroClip_->setPosition(-halfWidth, -halfHeight);
    loadAnim("character_Falling_%s.zip");
    rotationPhase_ = static_cast<int>(MathUtil::random() * 0.999f * 179.0f);
    updateGladionRotation();
    holder_->addChild(heroClip_);
    initAttack();
    return true;
}

void CharacterFalling::update(float dt) {
    updateCount_ += getTimescale();
    slowClipWithBattle();
    const int count = static_cast<int>(updateCount_);
    const float span = static_cast<float>(fallEndCount_ - fallStartCount_);
    const float t = static_cast<float>(count - fallStartCount_);
    holder_->setPosition(EaseUtil::sineInOut(t, fallStart_.x, fallTarget_.x - fallStart_.x, span),
                         EaseUtil::sineInOut(t, fallStart_.y, fallTarget_.y - fallStart_.y, span));
    if (count == fallEndCount_) pickNewPOI();
    aimWhileAttacking();
    updateGladionRotation();
    AbstractCharacter::update(dt);
}

void CharacterFalling::pickNewPOI() {
    const engine::Point offset = randomOffset(-32.0f, 32.0f, -32.0f, 96.0f);
    fallTarget_ = engine::Point(fallHome_.x + offset.x, fallHome_.y + offset.y);
    // The new leg starts where the holder is now, so changing target midway causes no jump.
    fallStart_ = holder_ ? holder_->position() : fallHome_;
    fallStartCount_ = static_cast<int>(updateCount_);
    fallEndCount_ = static_cast<int>(updateCount_ + MathUtil::random() * 60.0f + 120.0f);
}

void CharacterFalling::updateGladionRotation() {
    ++rotationPhase_;
    const int phase = rotationPhase_ % 360;
    // Phases 0 to 179 swing from -15 to 15 degrees and 180 to 359 swing back. Both halves meet at
    // 15, so the turn is smooth.
    const float angle = phase < 180 ? EaseUtil::sineInOut(static_cast<float>(phase), -15.0f, 30.0f, 179.0f)
                                    : EaseUtil::sineInOut(static_cast<float>(phase - 180), 15.0f, -30.0f, 179.0f);
    if (holder_) holder_->setRotation(angle);
}

void CharacterFalling::doAttack() {
    pickNewPOI();
    AbstractCharacter::doAttack();
}
