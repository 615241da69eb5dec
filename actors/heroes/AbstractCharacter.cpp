/*
 * Carries out what the hero runner kinds share: loading the hero and attack clips, aiming the
 * beam, collecting damage and moving about a home position. A kind's init() calls the base init(),
 * then loadAnim(), then initAttack(), because each step uses what the one before it made.
 * doAttack() starts both clips and fixes the hit frame; later updates advance the clips, and
 * updateTimelineControl() reads their frames to deal damage, spawn impacts and return the hero to
 * idling. Damage collects separately through accumulate() until a hit or a consuming read takes
 * it.
 */
#include "actors/heroes/AbstractCharacter.h"

#include <algorithm>
#include <cmath>

#include "actors/enemies/AbstractEnemy.h"
#include "actors/stage/ActorStage.h"
#include "engine/render/Sprite.h"
#include "foundation/DebugManager.h"
#include "foundation/MathUtil.h"
#include "foundation/StringUtil.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/timeline/AnimatedMenuScene.h"
#include "state/VyrBalancingManager.h"

namespace {

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

AbstractCharacter::AbstractCharacter() = default;

AbstractCharacter::~AbstractCharacter() {
    for (QuillanMenuScene* impact : impactClips_) impact->release();
    if (attackClip_) attackClip_->release();
    if (heroClip_) heroClip_->release();
    if (attackMarker_) attackMarker_->release();
    if (accumulatedDamage_) accumulatedDamage_->release();
}

// Hero and position are stored before init(), which looks up the rate by hero and places the clip
// at the home position. A node that is not a hero runner gives false.
bool AbstractCharacter::prepareRunner(engine::Node* runner, GladionNS::Gladion hero, const engine::Point& position) {
    auto* character = dynamic_cast<AbstractCharacter*>(runner);
    if (!character) return false;
    character->gladion_ = hero;
    character->homePosition_ = position;
    return character->init();
}

bool AbstractCharacter::init() {
    if (!engine::Node::init()) return false;
    rate_ = VyrCharacterManager::sharedManager()->getRateForGladion(gladion_);
    // The first attack waits a full interval: isReady() stays false until reduceDelay() has taken
    // off the whole rate.
    delay_ = rate_;
    // init() can run twice on one runner, from a kind's create() and from prepareRunner(), so an
    // object held from an earlier run is released before it is replaced.
    if (accumulatedDamage_) accumulatedDamage_->release();
    accumulatedDamage_ = BigNumber::create();
    accumulatedDamage_->retain();
    if (heroClip_) heroClip_->release();
    heroClip_ = AnimatedMenuScene::create();
    if (!heroClip_) return false;
    heroClip_->retain();
    // The runner advances its clips itself.
    heroClip_->autoUpdate = false;
    heroClip_->universalPositioning = false;
    heroClip_->setAnchorPoint(engine::Point(0.0f, 0.0f));
    heroClip_->setPosition(homePosition_);
    heroClip_->setScale(1.0f);
    return true;
}

std::string AbstractCharacter::heroFileName() const {
    return VyrCharacterManager::sharedManager()->getName(gladion_).englishDefault;
}

// The format takes one %s, the hero's file name. The label frames stored here steer doAttack() and
// updateTimelineControl(), so this must run before either.
void AbstractCharacter::loadAnim(const std::string& format) {
    if (!heroClip_) return;
    heroClip_->useZippedMenu(StringUtil::formatString(format.c_str(), heroFileName().c_str()));
    heroClip_->hideChildByName("centre_marker");
    heroClip_->hideChildByName("floor_marker");
    idleStartFrame_ = heroClip_->getFrameByLabel("idle_start");
    idleEndFrame_ = heroClip_->getFrameByLabel("idle_end");
    attackStartFrame_ = heroClip_->getFrameByLabel("attack_start");
    attackEndFrame_ = heroClip_->getFrameByLabel("attack_end");
    heroClip_->looping = true;
    heroClip_->frameDuration = 1.0f / 60.0f;
    // Each runner starts its idle loop at its own frame, so heroes do not move in step.
    const int start = static_cast<int>(MathUtil::random() * 0.999f * static_cast<float>(idleEndFrame_));
    // With an idle end of 120 and a random value of 0.5, 59.94 truncates to frame 59; a result of
    // 0 is raised to 1.
    heroClip_->gotoAndPlay(std::max(1, start));
    ItemInfo* marker = heroClip_->getItemInfoByName("attack_marker");
    auto* sprite = marker ? dynamic_cast<engine::Sprite*>(marker->getObject()) : nullptr;
    DebugManager::check(sprite != nullptr, "hero clip has attack_marker");
    if (!sprite) return;
    marker->opacityControl = false;
    // The marker is made invisible but kept, since its position is the origin of the beam.
    sprite->setOpacity(0);
    // Retaining before releasing keeps the sprite alive if a reload returns the one already held.
    sprite->retain();
    if (attackMarker_) attackMarker_->release();
    attackMarker_ = sprite;
    attackMarkerHome_ = sprite->position();
}

// Call after loadAnim(), which finds the marker. The beam is later positioned with the marker's
// own coordinates.
void AbstractCharacter::initAttack() {
    const engine::Point origin = attackMarker_ ? attackMarker_->position() : engine::Point();
    AnimatedMenuScene* clip = AnimatedMenuScene::create();
    if (!clip) return;
    clip->autoUpdate = false;
    clip->universalPositioning = false;
    clip->setAnchorPoint(engine::Point(0.0f, 0.0f));
    clip->setPosition(origin);
    clip->setScale(1.0f);
    clip->useZippedMenu(StringUtil::formatString("character_Attack_%s.zip", heroFileName().c_str()));
    clip->looping = false;
    clip->frameDuration = 1.0f / 60.0f;
    // The beam rests on "off" until doAttack() plays one of its attack labels.
    clip->gotoAndStop(std::string("off"));
    if (attackMarker_ && attackMarker_->parent()) {
        KDisplayObjectUtil::insertAtDepth(clip, attackMarker_);
    } else if (heroClip_) {
        // Without a marker the beam starts at the hero clip's origin.
        heroClip_->addChild(clip);
    }
    clip->retain();
    if (attackClip_) attackClip_->release();
    attackClip_ = clip;
}

engine::Node* AbstractCharacter::getScene() const { return heroClip_; }

float AbstractCharacter::getSpeed() const { return VyrCharacterManager::sharedManager()->getSpeedForGladion(gladion_); }

// Only the interval changes; a wait already running keeps its remaining delay until resetDelay().
void AbstractCharacter::updateStartDelay() { rate_ = VyrCharacterManager::sharedManager()->getRateForGladion(gladion_); }

ElementNS::Element AbstractCharacter::getElement() const {
    return static_cast<ElementNS::Element>(VyrCharacterManager::sharedManager()->getElementTypeByGladion(gladion_));
}

float AbstractCharacter::getTimescale() const { return ActorStage::TIMESCALE; }

// ----- Attacks -----

void AbstractCharacter::doAttack() {
    if (heroClip_) heroClip_->gotoAndPlay(attackStartFrame_);
    if (attackClip_) {
        // The variant is 1 or 2: a random value of 0.3 gives 0.599 and so 1, while 0.8 gives 1.598
        // and so 2. The factor 0.999 keeps even a value of 1 from reaching 3.
        const int variant = static_cast<int>(std::floor(MathUtil::random() * 2.0f * 0.999f)) + 1;
        const std::string label =
            StringUtil::formatString(isStandardAttack_ ? "standard_attack_%d" : "passive_attack_%d", variant);
        attackLabelFrame_ = attackClip_->getFrameByLabel(label);
        DebugManager::check(attackLabelFrame_ >= 1, "attack clip has its attack label");
        // Damage falls two frames after the label, so a label at frame 40 gives a hit at frame 42.
        hitFrame_ = attackLabelFrame_ + 2;
        attackClip_->gotoAndPlay(attackLabelFrame_);
    }
    positionAttackSprite();
}

// The offsets fan the heroes' beams out from -50 to 50 across the target, so they do not all end
// on one point.
engine::Point AbstractCharacter::beamOffsetForGladion(GladionNS::Gladion hero) {
    switch (hero) {
        case GladionNS::TAVO: return engine::Point(-50.0f, -20.0f);
        case GladionNS::BRANT: return engine::Point(-25.0f, -30.0f);
        case GladionNS::NESSA: return engine::Point(0.0f, -40.0f);
        case GladionNS::IRU: return engine::Point(25.0f, -30.0f);
        case GladionNS::PEMO: return engine::Point(50.0f, -20.0f);
        default: return engine::Point(0.0f, -20.0f);
    }
}

// Subtracting from a quarter turn makes up the zero angle: (0, 100) gives 0 degrees, (100, 0)
// gives 90, (0, -100) gives 180 and (-100, 0) gives -90.
float AbstractCharacter::beamRotationFor(const engine::Point& vector) {
    const float pi = 3.1415927f;
    return ((pi / 2.0f - std::atan2(vector.y, vector.x)) / pi) * 180.0f;
}

// A vector of length 460 gives 2, twice the clip's unscaled length.
float AbstractCharacter::beamScaleFor(const engine::Point& vector) {
    return std::sqrt(vector.x * vector.x + vector.y * vector.y) / BEAM_LENGTH;
}

// Sets position, rotation and length together, from the marker to the enemy's target plus the
// hero's offset. Without a battle the target is just that offset in the parent's space.
void AbstractCharacter::positionAttackSprite() {
    if (!attackClip_) return;
    engine::Node* space = attackClip_->parent();
    engine::Point target;
    if (ActorStage* battle = ActorStage::current()) {
        target = battle->getWorldPositionForEnemyAttackTarget(engine::Point());
        // The battle answers in world coordinates, while the clip is positioned in its parent's,
        // so the point is converted before the vector is taken.
        if (space) target = space->worldToNode(target);
    }
    const engine::Point offset = beamOffsetForGladion(gladion_);
    target = engine::Point(target.x + offset.x, target.y + offset.y);
    engine::Point origin = attackMarker_ ? attackMarker_->position() : attackMarkerHome_;
    // A marker at exactly (0, 0) counts as having no position, and the one recorded by loadAnim()
    // is used.
    if (origin.x == 0.0f && origin.y == 0.0f) origin = attackMarkerHome_;
    attackClip_->setPosition(origin);
    const engine::Point d(target.x - origin.x, target.y - origin.y);
    attackClip_->setRotation(beamRotationFor(d));
    // The width stays at half whatever the distance; only the y scale stretches the beam.
    attackClip_->setScaleX(0.5f);
    attackClip_->setScaleY(beamScaleFor(d));
}

// ----- Damage -----

void AbstractCharacter::accumulate() {
    BigNumber* dps = VyrBalancingManager::sharedManager()->getActiveDPSForGladion(gladion_);
    if (!dps || !accumulatedDamage_) return;
    // Each call adds a sixtieth of the DPS, so 60 calls collect one second's worth: a DPS of 120
    // adds 2 per call. Working on a copy leaves the manager's figure alone.
    accumulatedDamage_->add(dps->copy()->multiply(1.0f / 60.0f));
}

BigNumber* AbstractCharacter::getAccumulatedDamage(bool consume) {
    BigNumber* dps = VyrBalancingManager::sharedManager()->getActiveDPSForGladion(gladion_);
    BigNumber* sum = accumulatedDamage_ ? accumulatedDamage_->copy() : BigNumber::create();
    if (dps) sum->add(dps);
    // This returns before the consuming step, so a total of zero or less leaves the collector as
    // it was.
    if (!sum->isGreaterThanZero()) return BigNumber::create();
    if (consume && accumulatedDamage_) {
        // The extra second is paid in advance and then owed. With 30 collected and a DPS of 120
        // the caller gets 150 and the collector drops to -120; another read at once gives zero,
        // and 60 calls of accumulate() bring the collector back to 0.
        accumulatedDamage_->setValue(0.0);
        if (dps) accumulatedDamage_->subtract(dps);
    }
    return sum;
}

void AbstractCharacter::doDamageForGladion() {
    ActorStage* battle = ActorStage::current();
    AbstractEnemy* enemy = battle ? battle->getEnemy() : nullptr;
    // With no enemy to hit, the collected damage is kept for a later hit.
    if (!enemy || !accumulatedDamage_) return;
    BigNumber* damage = accumulatedDamage_->copy();
    if (damage->isGreaterThanZero()) {
        accumulatedDamage_->setValue(0.0);
    } else {
        // A hit deals at least 1. The collector is not reset here, so a collector at -120 still
        // owes 120 after the hit.
        damage->setValue(1.0);
    }
    enemy->doDamage(damage);
    battle->spawnDamageNumbers(damage, getElement(), engine::Point());
    battle->onDamage(this);
}

// ----- Per update -----

void AbstractCharacter::update(float dt) {
    if (heroClip_) heroClip_->update(dt);
    if (attackClip_) attackClip_->update(dt);
    updateTimelineControl();
}

// The caller must have checked attackClip_, which is used here without a test.
void AbstractCharacter::spawnImpact() {
    engine::Node* space = attackClip_->parent();
    if (!space) return;
    std::string hero = heroFileName();
    // The name "unknown" borrows Tavo's impact clip.
    if (hero == "unknown") hero = "Tavo";
    QuillanMenuScene* impact = QuillanMenuScene::create();
    if (!impact) return;
    impact->useZippedMenu(StringUtil::formatString("character_AttackImpact_%s.zip", hero.c_str()));
    impact->animify("");
    engine::Node* marker = attackClip_->getChildByNameNotNull("doAttackImpact");
    engine::Node* markerParent = marker->parent() ? marker->parent() : attackClip_;
    // The marker's point goes through world space into the beam's parent, where the impact is
    // added, so the impact does not take on the beam's rotation and stretch.
    impact->setPosition(space->worldToNode(markerParent->nodeToWorld(marker->position())));
    impact->setScale(isStandardAttack_ ? 1.0f : 0.5f);
    impact->gotoAndPlay(std::string(isStandardAttack_ ? "standard_attack_1" : "passive_attack_1"));
    space->addChild(impact);
    // This reference belongs to impactClips_ and is given back when the clip reaches an "end"
    // label or the runner is destroyed.
    impact->retain();
    impactClips_.push_back(impact);
}

// Runs after the clips have advanced, so the frames and labels read here are those of the current
// update.
void AbstractCharacter::updateTimelineControl() {
    if (attackClip_) {
        if (attackClip_->currentFrame() == hitFrame_) doDamageForGladion();
        // Any label beginning with "end" finishes the attack, whichever variant was playing.
        if (startsWith(attackClip_->currentFrameLabel(), "end")) attackClip_->gotoAndStop(std::string("off"));
        engine::Sprite* impactMarker = attackClip_->getSpriteByName("doAttackImpact");
        ActorStage* battle = ActorStage::current();
        if (impactMarker && impactMarker->isVisible() && battle && battle->getShouldPaff()) spawnImpact();
    }
    if (heroClip_) {
        // One update can carry the clip past several frames. The skipped ones are searched too, or
        // a jump over an end frame would go unnoticed and the loop back to idle would be missed.
        std::vector<int> passed = heroClip_->getSkippedFrames();
        passed.push_back(heroClip_->currentFrame());
        const auto among = [&passed](int frame) { return std::find(passed.begin(), passed.end(), frame) != passed.end(); };
        float overshoot = -1.0f;
        if (idleEndFrame_ >= 1 && among(idleEndFrame_)) {
            overshoot = heroClip_->getCurrentFrameFloat() - static_cast<float>(idleEndFrame_);
        } else if (attackEndFrame_ >= 1 && among(attackEndFrame_)) {
            overshoot = heroClip_->getCurrentFrameFloat() - static_cast<float>(attackEndFrame_);
        }
        // Idle and attack both continue at the idle start, keeping the fraction already played:
        // with an idle end of 120, a position of 121.5 and an idle start of 1, play resumes at
        // 2.5. The initial -1 means no end was passed.
        if (overshoot >= 0.0f) heroClip_->gotoAndPlayFloat(static_cast<float>(idleStartFrame_) + overshoot);
    }
    for (auto it = impactClips_.begin(); it != impactClips_.end();) {
        QuillanMenuScene* impact = *it;
        if (startsWith(impact->currentFrameLabel(), "end")) {
            impact->removeFromParentAndCleanup(true);
            impact->release();
            // erase() returns the following element, so the iterator advances only when nothing
            // was removed.
            it = impactClips_.erase(it);
        } else {
            ++it;
        }
    }
}

// ----- Kinds' common steps -----

void AbstractCharacter::slowClipWithBattle() {
    if (!heroClip_) return;
    // The clip takes on half of the change in time scale: a scale of 2 gives 90 frames a second
    // rather than 120, and a scale of 1 gives 60.
    heroClip_->frameDuration = 1.0f / (((getTimescale() - 1.0f) * 0.5f + 1.0f) * 60.0f);
}

void AbstractCharacter::aimWhileAttacking() {
    if (!heroClip_) return;
    const int frame = heroClip_->currentFrame();
    if (frame < attackStartFrame_ || frame > attackEndFrame_) return;
    const int release = heroClip_->getFrameByLabel("attack_release");
    // A negative release frame means the label is absent, and the beam is then aimed through the
    // whole attack.
    if (release < 0 || frame < release) positionAttackSprite();
}

engine::Point AbstractCharacter::randomOffset(float lowX, float highX, float lowY, float highY) {
    return engine::Point(lowX + MathUtil::random() * (highX - lowX), lowY + MathUtil::random() * (highY - lowY));
}

// homePosition_ must be final by now, as it is copied. The zero countdown makes the first
// driveStep() choose a target of its own.
void AbstractCharacter::startWander(bool sidewaysOnly) {
    wanderHome_ = homePosition_;
    driveCountdown_ = 0;
    driveSpeedCap_ = 0.0f;
    retargetWander(-32.0f, 32.0f, sidewaysOnly ? 0.0f : -32.0f, sidewaysOnly ? 0.0f : 32.0f);
}

void AbstractCharacter::retargetWander(float lowX, float highX, float lowY, float highY) {
    const engine::Point offset = randomOffset(lowX, highX, lowY, highY);
    wanderTarget_ = engine::Point(wanderHome_.x + offset.x, wanderHome_.y + offset.y);
}

// A smaller keep moves faster. With keep 0.95, a clip at 0 and a target at 32, the first step
// reaches 1.6 and the next 3.12, slowing as the gap closes.
void AbstractCharacter::wanderStep(float keep) {
    if (!heroClip_) return;
    const engine::Point& at = heroClip_->position();
    const float step = 1.0f - keep;
    heroClip_->setPosition(at.x * keep + wanderTarget_.x * step, at.y * keep + wanderTarget_.y * step);
}

void AbstractCharacter::driveStep(float lowY, float highY) {
    if (!heroClip_) return;
    const int countdown = driveCountdown_--;
    // The countdown is compared as it was before the decrement, so a value of 120 leads to a new
    // target on the 120th call after it was set.
    if (countdown < 2) {
        driveCountdown_ = static_cast<int>(std::ceil(MathUtil::random() * 120.0f)) + 60;
        driveSpeedCap_ = 0.0f;
        retargetWander(-30.0f, 30.0f, lowY, highY);
    }
    // The cap climbs from 0 to 1 in 160 updates, which gives the gentle start after each new
    // target.
    driveSpeedCap_ = driveSpeedCap_ < 1.0f ? std::min(1.0f, driveSpeedCap_ + 0.00625f) : 1.0f;
    const engine::Point& at = heroClip_->position();
    float stepX = (wanderTarget_.x - at.x) * 0.05f;
    float stepY = (wanderTarget_.y - at.y) * 0.05f;
    const float length = std::sqrt(stepX * stepX + stepY * stepY);
    // The wanted step is 5% of the distance, shortened to the cap without changing direction. At
    // full cap, 30 points away, 1.5 is cut to 1; within 20 points the 5% is below 1 and the clip
    // eases in.
    if (length > driveSpeedCap_ && length > 0.0f) {
        stepX *= driveSpeedCap_ / length;
        stepY *= driveSpeedCap_ / length;
    }
    heroClip_->setPosition(at.x + stepX, at.y + stepY);
}
