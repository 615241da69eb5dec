/*
 * Runs one enemy from the building of its clip to its removal from the stage. After init has set
 * up health, look and hit area, update counts frames, advances the clip and hands over to the
 * handler of the current state; setState moves between states and restarts stateCount_. Damage
 * enters through doDamage and removeHealth, and once health runs out doDead puts the enemy into a
 * holder node bound to the death clip. Hit reactions hang on shakeMode_: shake loads the offsets,
 * updateEnemyShake lets them decay, and the idle bob and sway leave the position alone meanwhile.
 * kind_ and zipName_ must be set before init, and onInitComplete must follow it to start spawning.
 */
#include "actors/enemies/AbstractEnemy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "actors/stage/ActorStage.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/SineIn.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Sprite.h"
#include "foundation/DebugManager.h"
#include "foundation/MathUtil.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/KShaderUtil.h"
#include "scenes/kit/NodeUtil.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCrateManager.h"
#include "state/VyrGameManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

namespace {

const char* const WASH_SHADER = "wash.fsh";
// Name prefixes of the clip objects that pickLookVariant hides and shows. The shake code matches
// the same words, so a renamed part loses both its variants and its hit reaction.
const char* const PART_WORDS[] = {"arm", "eye", "mouth", "wing"};

bool startsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

bool isSwingingPart(const std::string& name) { return startsWith(name, "arm") || startsWith(name, "wing"); }

// Sets the three colour uniforms of a program (nothing for a program of another kind).
void setColourUniforms(engine::ShaderProgram* program, float saturation, float wash, float vibrance) {
    // The tag check matters because a sprite may carry a program that lacks these uniforms. A
    // program that has not linked is skipped too.
    if (!program || program->tag != KShaderUtil::COLOR_TAG || !program->isLinked()) return;
    // The program has to be in use before its uniforms are written.
    program->use();
    program->setUniform(program->uniformLocation("saturation"), saturation);
    program->setUniform(program->uniformLocation("wash"), wash);
    program->setUniform(program->uniformLocation("vibrance"), vibrance);
}

// At rest the wash draws the texture unchanged, so the standard program draws those sprites then:
// the same pixels, and on a software rasteriser a fraction of the cost. In a flash it still maps a
// transparent texel to transparent black with its alpha, so the parts' empty canvas is not filled.
void standInAtRest(engine::ShaderProgram* wash) {
    if (!wash) return;
    wash->setKeepsTransparentTexels(true);
    wash->setStandIn(engine::ProgramCache::shared().find(engine::ProgramCache::kPositionTextureColor),
                     {{"saturation", 1.0f}, {"wash", 0.0f}, {"vibrance", 1.0f}});
}

}  // namespace

AbstractEnemy::AbstractEnemy() = default;

// Drops the references this object took itself. The holder is detached first, since its parent
// would otherwise keep the emptied node in the tree.
AbstractEnemy::~AbstractEnemy() {
    if (deathHolder_) {
        deathHolder_->removeFromParentAndCleanup(true);
        deathHolder_->release();
    }
    if (deathAnchor_) deathAnchor_->release();
    if (clip_) clip_->release();
    if (health_) health_->release();
    if (maxHealth_) maxHealth_->release();
}

// ----- Construction -----

bool AbstractEnemy::init() {
    if (!engine::Node::init()) return false;
    deathClip_ = nullptr;
    framesAlive_ = 0;
    VyrEnemyManager* manager = VyrEnemyManager::sharedManager();
    const LocalisationInfo name = manager->getNameForEnemy(kind_);
    nameKey_ = name.key;
    englishName_ = name.englishDefault;
    balancingType_ = static_cast<EnemyTypeNS::EnemyType>(manager->getTypeForEnemy(kind_));
    // Earlier numbers are released before new ones are stored, so running init a second time does
    // not leak them.
    if (maxHealth_) maxHealth_->release();
    if (health_) health_->release();
    maxHealth_ = VyrBalancingManager::sharedManager()->calculateHealthForEnemy(kind_);
    // A missing balancing result becomes a fresh number, because the copy below needs an object to
    // work on.
    if (!maxHealth_) maxHealth_ = BigNumber::create();
    maxHealth_->retain();
    // Current health is a separate copy; subtracting damage from a shared object would lower the
    // maximum as well.
    health_ = maxHealth_->copy();
    health_->retain();
    shakePerUnit_ = 10.0f;
    shakeCap_ = 12.0f;
    squashPerUnit_ = -0.1f;
    squashRecovery_ = 0.9f;
    squashFloor_ = 0.75f;
    swayAmplitude_ = 15.0f;
    swayFactor_ = 2.0f;
    swaySpeed_ = 0.05f;
    swayPhase_ = 0.0f;
    swayPhaseSlow_ = 0.0f;

    QuillanMenuScene* clip = new (std::nothrow) QuillanMenuScene();
    if (!clip) return false;
    // The enemy advances and places its clip itself.
    clip->autoUpdate = false;
    clip->universalPositioning = false;
    clip->init();
    clip->useZippedMenu(zipName_);
    // getAttackTargetPosition reads both objects later, so a clip without them is reported here,
    // at load time.
    DebugManager::check(clip->getSpriteByName("enemy") && clip->getSpriteByName("attack_target"),
                        "enemy clip has the sprites enemy and attack_target");
    clip->animify("enemy");
    // The marker is hidden but stays in the clip, because its position is still read as the aim
    // point.
    clip->hideChildByName("attack_target");
    if (isBoss()) clip->hideChildByName("enemy");
    if (clip_) clip_->release();
    // The reference from new is kept as the enemy's own, so no retain is needed here; the
    // destructor releases it. addChild below takes its own reference.
    clip_ = clip;
    if (!singleLook_) pickLookVariant();
    addChild(clip_);
    buildHitArea();
    VyrObjectivesManager::sharedManager()->setHighestValueForStat(maxHealth_, StatTypeNS::HIGHEST_ENEMY_HEALTH);
    return true;
}

void AbstractEnemy::pickLookVariant() {
    // Every part-word object hides; the numbered ones of one drawn variant come back.
    std::set<int> variants;
    // Names are copied out first, so the clip's child map is not being walked while objects are
    // hidden or shown.
    std::vector<std::string> names;
    for (const auto& entry : clip_->getChildrenByName()) names.push_back(entry.first);
    for (const std::string& name : names) {
        for (const char* word : PART_WORDS) {
            if (!startsWith(name, word)) continue;
            clip_->hideChildByName(name);
            const std::string rest = name.substr(std::string(word).size());
            DebugManager::check(!startsWith(rest, "_"), "look-variant part names carry a number");
            // atoi stops at the first non-digit: "arm2_left" leaves "2_left", which gives 2. A
            // name without a number gives 0, adds no variant and stays hidden.
            const int number = std::atoi(rest.c_str());
            if (number >= 1) variants.insert(number);
            break;
        }
    }
    if (variants.empty()) return;
    std::vector<int> pool(variants.begin(), variants.end());
    NumberUtil::shuffle(pool, -1);
    int chosen = pool.front();
    if (DebugManager::DEBUG_ENABLED && ActorStage::DEBUG_FORCE_ENEMY_VARIANT > 0) {
        chosen = ActorStage::DEBUG_FORCE_ENEMY_VARIANT;
    }
    for (const char* word : PART_WORDS) {
        // The underscore closes the number, so variant 1 builds "arm1_" and does not also match
        // "arm12_left".
        const std::string prefix = std::string(word) + std::to_string(chosen) + "_";
        for (const std::string& name : names) {
            if (startsWith(name, prefix)) clip_->showChildByName(name);
        }
    }
}

// The table is built once, on the first call, and lookups return a copy of the row.
AbstractEnemy::HitRow AbstractEnemy::hitRowForKind(int kind) {
    static const std::map<int, HitRow> rows = {
        {0, {0, 150, 300, 300}},    {101, {0, 140, 250, 320}},  {102, {0, 130, 200, 300}},
        {103, {0, 100, 200, 250}},  {104, {0, 70, 400, 200}},   {105, {0, 150, 200, 400}},
        {106, {0, 100, 250, 250}},  {107, {0, 140, 200, 300}},  {108, {0, 120, 200, 300}},
        {201, {0, 100, 200, 200}},  {202, {0, 140, 220, 220}},  {203, {0, 150, 280, 380}},
        {204, {0, 120, 440, 260}},  {205, {0, 80, 420, 200}},   {301, {0, 130, 400, 220}},
        {302, {0, 120, 440, 200}},  {303, {-30, 150, 200, 300}}, {304, {0, 100, 400, 200}},
        {307, {0, 100, 200, 300}},  {308, {0, 160, 300, 320}},  {309, {0, 120, 240, 280}},
        {310, {0, 120, 300, 300}},  {311, {0, 150, 300, 200}},  {312, {0, 200, 300, 200}},
        {313, {0, 200, 300, 200}},  {314, {0, 140, 200, 300}},  {315, {0, 150, 200, 300}},
        {316, {0, 100, 200, 200}},  {317, {0, 100, 300, 200}},  {318, {0, 80, 300, 200}},
        {319, {0, 100, 240, 220}},  {320, {0, 100, 200, 200}},  {321, {0, 60, 300, 160}},
        {322, {0, 150, 220, 400}},  {323, {-50, 150, 300, 320}}, {324, {0, 60, 200, 220}},
    };
    const auto found = rows.find(kind);
    // Kinds without a row get the defaults of HitRow: centre (0, 150), 300 by 300.
    return found == rows.end() ? HitRow() : found->second;
}

// Adds an undrawn sprite that serves only as the rectangle for hitTest. It is a child of the
// enemy, not of the clip, so it follows the enemy's position and scale but not the rotation that
// updateBossShake gives the clip.
void AbstractEnemy::buildHitArea() {
    engine::Sprite* area = engine::Sprite::create("whiteTile16.png");
    // Leaving here keeps hitArea_ null, and hitTest then accepts any point. A sprite without width
    // cannot be scaled to a wanted size.
    if (!area || area->contentSize().width <= 0) return;
    const HitRow row = hitRowForKind(kind_);
    area->setPosition(row.x, row.y);
    area->setAnchorPoint(engine::Point(0.5f, 0.5f));
    // The margin adds 25 points on each side: kind 101 has a row of 250 by 320 and gets an area of
    // 300 by 370.
    NodeUtil::setWidth(area, row.width + 50.0f);
    NodeUtil::setHeight(area, row.height + 50.0f);
    area->setOpacity(155);
    area->setDrawEnabled(false);
    addChild(area);
    // Not retained: the child list keeps the sprite alive for as long as it stays attached.
    hitArea_ = area;
}

// ----- Queries -----

LocalisationInfo AbstractEnemy::getName() const { return LocalisationInfo{nameKey_, englishName_}; }

// Hands out a copy, so a caller can calculate with it without changing the enemy's health.
BigNumber* AbstractEnemy::getRemainingHealth() const { return health_ ? health_->copy() : BigNumber::create(); }

BigNumber* AbstractEnemy::getMaxHealth() const { return maxHealth_ ? maxHealth_->copy() : BigNumber::create(); }

float AbstractEnemy::getHealthRatio() const {
    // A maximum of zero returns before the division below.
    if (!health_ || !maxHealth_ || !maxHealth_->isGreaterThanZero()) return 0.0f;
    const double ratio = health_->getApproximateValue() / maxHealth_->getApproximateValue();
    return static_cast<float>(MathUtil::clamp(0.0, 1.0, ratio));
}

BigNumber* AbstractEnemy::getReward() const {
    // Credits depend on the enemy's type, not on its kind, so kinds of one type start from the
    // same reward.
    const int rank = VyrEnemyManager::sharedManager()->getTypeForEnemy(kind_);
    BigNumber* reward = VyrBalancingManager::sharedManager()->getCreditsForEnemy(rank);
    if (!reward) return BigNumber::create();
    const float multiplier = VyrAbilityManager::sharedManager()->getActiveCreditsMultiplier(true);
    // A multiplier of 1 or less leaves the reward as it is, so this step can only raise it.
    if (multiplier > 1.0f) reward->multiply(multiplier);
    return reward;
}

engine::Point AbstractEnemy::getAttackTargetPosition() const {
    if (!clip_) return engine::Point();
    const engine::Point target = clip_->getChildByNameNotNull("attack_target")->position();
    const engine::Point enemy = clip_->getChildByNameNotNull("enemy")->position();
    // The difference removes the place of the enemy inside its clip: a target at (10, 200) and an
    // enemy at (10, 50) give (0, 150).
    return engine::Point(target.x - enemy.x, target.y - enemy.y);
}

bool AbstractEnemy::isMiniBoss() const {
    // Kind 0 means not set yet, so asking before the factory has stored the kind fails the check
    // and answers false.
    if (!DebugManager::check(kind_ != 0, "enemy kind set")) return false;
    return VyrEnemyManager::sharedManager()->isMiniBossForEnemy(kind_);
}

bool AbstractEnemy::isBoss() const {
    if (!DebugManager::check(kind_ != 0, "enemy kind set")) return false;
    return VyrEnemyManager::sharedManager()->isBossForEnemy(kind_);
}

float AbstractEnemy::getDamageBonusForElement(int element) const {
    const auto found = weaknesses_.find(element);
    return found == weaknesses_.end() ? 0.0f : found->second;
}

// The stored weakness is a bonus on top of 1: an entry of 0.5 gives 1.5, and an element without an
// entry gives 1.
float AbstractEnemy::getDamageMultiplierForElement(int element) const { return 1.0f + getDamageBonusForElement(element); }

// Returns the first element in enum order with a positive bonus, so with two weaknesses the lower
// enum value wins. The loop needs the elements from EARTH to HEART to be consecutive.
ElementNS::Element AbstractEnemy::getWeaknessElement() const {
    for (int element = ElementNS::EARTH; element <= ElementNS::HEART; ++element) {
        if (getDamageBonusForElement(element) > 0.0f) return static_cast<ElementNS::Element>(element);
    }
    return ElementNS::NONE;
}

// Collects the visible named sprites of the clip for flashes and for the fade while dying. The
// pointers are not retained, so the list is meant for use at once and is built anew for each
// effect.
std::vector<engine::Sprite*> AbstractEnemy::getSpritesForEffects() const {
    std::vector<engine::Sprite*> sprites;
    if (!clip_) return sprites;
    for (const auto& entry : clip_->getChildrenByName()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(entry.second.get());
        if (sprite && sprite->isVisible()) sprites.push_back(sprite);
    }
    return sprites;
}

void AbstractEnemy::setDeathAnchor(engine::Node* anchor) {
    // Retaining before releasing matters when the same anchor is set again: the other order could
    // destroy it in between.
    if (anchor) anchor->retain();
    if (deathAnchor_) deathAnchor_->release();
    deathAnchor_ = anchor;
}

// ----- Life cycle -----

void AbstractEnemy::setState(int state) {
    // Setting the current state again does nothing, so its entry code does not rerun and
    // stateCount_ keeps counting.
    if (state == state_) return;
    state_ = state;
    initState();
}

void AbstractEnemy::onInitComplete() {
    // Written directly, so the setState below sees a change and runs the spawning entry even if
    // the enemy was already spawning.
    state_ = EnemyStateNS::NONE;
    setState(EnemyStateNS::SPAWNING);
}

void AbstractEnemy::initState() {
    // update raises the count before it calls the handler, so a state's first update sees 1.
    stateCount_ = 0;
    switch (state_) {
        case EnemyStateNS::SPAWNING: initStateSpawning(); break;
        case EnemyStateNS::IDLE: initStateIdle(); break;
        case EnemyStateNS::DYING: initStateDying(); break;
        case EnemyStateNS::DEAD: initStateDead(); break;
        default: break;
    }
}

void AbstractEnemy::update(float dt) {
    ++framesAlive_;
    ++stateCount_;
    if (freezeCountdown_ > 0) --freezeCountdown_;
    // The clip moves before the state handler runs, so the handler's frame and label checks see
    // this update's frame.
    if (clip_) clip_->update(dt);
    switch (state_) {
        case EnemyStateNS::SPAWNING: updateStateSpawning(dt); break;
        case EnemyStateNS::IDLE: updateStateIdle(dt); break;
        case EnemyStateNS::DYING: updateStateDying(dt); break;
        case EnemyStateNS::DEAD: updateStateDead(dt); break;
        default: break;
    }
}

void AbstractEnemy::initStateSpawning() {
    // The signs are read before the scale is zeroed, so a mirrored enemy grows back mirrored. The
    // size it ends on is 1 either way.
    const float signX = scaleX() < 0 ? -1.0f : 1.0f;
    const float signY = scaleY() < 0 ? -1.0f : 1.0f;
    setScaleX(0.0f);
    setScaleY(0.0f);
    stopAllActions();
    // At 60 updates a second the 18 spawning updates last 0.3 seconds, so the 0.25 second growth
    // is over before idle begins.
    runAction(engine::SineIn::create(engine::ScaleTo::create(0.25f, signX, signY)));
}

// Turns the visible arms and wings by the angle, on top of the pose that the timeline gives them
// in the current frame.
void AbstractEnemy::swingAppendages(float angle) {
    if (!clip_) return;
    const int frame = clip_->currentFrame();
    for (const auto& entry : clip_->getItemInfosByName()) {
        engine::Node* part = entry.second->getObject();
        if (!part || !part->isVisible() || !isSwingingPart(entry.first)) continue;
        // Puts the part back to its timeline pose first. Without this the angle would add up from
        // one update to the next.
        entry.second->applyFrame(frame);
        // A part flipped on one axis has a negative scale product and turns the other way, so a
        // left and a right arm swing symmetrically.
        const bool mirrored = part->scaleX() * part->scaleY() <= 0.0f;
        part->setRotation(part->rotation() + (mirrored ? -angle : angle));
    }
}

void AbstractEnemy::updateStateSpawning(float) {
    // Sweeps from -66 degrees on the first update through 0 on the twelfth to 36 on the
    // eighteenth. The last angle stays in appendageAngle_, and updateAppendages swings on from
    // there.
    appendageAngle_ = DebugManager::DEBUG_NO_MOTION ? 0.0f : 6.0f * static_cast<float>(stateCount_) - 72.0f;
    swingAppendages(appendageAngle_);
    updateEffects();
    if (stateCount_ >= 18) {
        setState(EnemyStateNS::IDLE);
        // The enemy's health bar shows once it can be hit.
        if (ActorStage* battle = ActorStage::current()) battle->showEnemyProgress();
    }
}

void AbstractEnemy::updateStateIdle(float) {
    // Loops the clip by hand from its last frame; a clip of one frame is left alone.
    if (clip_ && clip_->totalFrames() > 1 && clip_->currentFrame() == clip_->totalFrames()) clip_->gotoAndPlay(1);
    updateEnemyShake();
    updateEffects();
}

void AbstractEnemy::doDead() {
    // Keeps the defeat statistics from being counted twice when the enemy is already dying or
    // dead.
    if (state_ == EnemyStateNS::DYING || state_ == EnemyStateNS::DEAD) return;
    setState(EnemyStateNS::DYING);
    VyrObjectivesManager* objectives = VyrObjectivesManager::sharedManager();
    objectives->addToValueForStat(1, StatTypeNS::ENEMIES_DEFEATED);
    objectives->setHighestValueForStat(maxHealth_, StatTypeNS::HIGHEST_DEFEATED_ENEMY_HEALTH);
    if (isBoss()) objectives->addToValueForStat(1, StatTypeNS::BOSSES_DEFEATED);
    objectives->addToValueForStat(1, StatTypeNS::member(StatTypeNS::ENEMY_DEFEATED_BY_TYPE, kind_));
}

// Makes the holder the object that the death clip moves as "enemy", then starts the clip from
// frame 1. The holder must exist first, which is why initStateDying calls this last.
void AbstractEnemy::bindDeathClip() {
    if (!deathClip_ || !deathHolder_) return;
    if (ItemInfo* item = deathClip_->getItemInfoByName("enemy")) {
        item->setObject(deathHolder_);
        item->baseScale = 1.0f;
    }
    deathClip_->gotoAndPlay(1);
}

void AbstractEnemy::initStateDying() {
    if (clip_) clip_->stop();
    if (deathHolder_) {
        deathHolder_->removeFromParentAndCleanup(true);
        deathHolder_->release();
        deathHolder_ = nullptr;
    }
    engine::Sprite* holder = engine::Sprite::create();
    if (holder) {
        // deathHolder_ owns this reference; the destructor or the next entry into dying gives it
        // back.
        holder->retain();
        deathHolder_ = holder;
        // An anchor outside the tree has no depth to insert at, so the holder is placed only when
        // the anchor has a parent.
        if (deathAnchor_ && deathAnchor_->parent()) {
            KDisplayObjectUtil::insertAtDepth(holder, deathAnchor_);
        }
        // Leaving the old parent may drop the last reference to this enemy, so it holds itself
        // during the move.
        retain();
        KDisplayObjectUtil::moveNode(this, holder);
        release();
        bindDeathClip();
    }
    if (isBoss()) sendBossFightEvent();
}

void AbstractEnemy::sendBossFightEvent() {
    int remaining = 0;
    int total = 45;
    if (ActorStage* battle = ActorStage::current()) {
        // Frames become whole seconds at 60 a second, rounded down: 1799 frames give 29. Negative
        // values become 0.
        remaining = std::max(0, battle->getFramesUntilBossWins() / 60);
        total = std::max(0, battle->getFramesToBeatBoss() / 60);
    }
    const bool roomForCrate =
        static_cast<int>(VyrUserManager::sharedManager()->getCrates().size()) < VyrCrateManager::SLOTS;
    VyrEventTrackingManager::Parameters parameters;
    parameters["area_number"] = StringUtil::formatString("%ld", static_cast<long>(VyrGameManager::sharedManager()->getStage()));
    parameters["success"] = "true";
    parameters["box_room"] = roomForCrate ? "true" : "false";
    parameters["seconds_remaining"] = StringUtil::formatString("%d", remaining);
    parameters["seconds_total"] = StringUtil::formatString("%d", total);
    VyrEventTrackingManager::sharedManager()->trackEventWithParameters("boss_fight", parameters);
}

void AbstractEnemy::updateStateDying(float) {
    updateEffects();
    if (deathClip_) {
        // The timeline of the death clip sets the moment of the reward through its "reward" label.
        if (deathClip_->currentFrameLabel() == "reward") {
            if (ActorStage* battle = ActorStage::current()) battle->doRewardNow();
        }
        if (deathClip_->currentFrame() >= deathClip_->totalFrames() || !deathClip_->isPlaying()) {
            setState(EnemyStateNS::DEAD);
        } else {
            // The holder's opacity is copied to the enemy's own sprites, so they fade along with
            // it. Without a sprite as holder they stay fully opaque.
            auto* holder = dynamic_cast<engine::Sprite*>(deathHolder_);
            const std::uint8_t opacity = holder ? holder->opacity() : 255;
            for (engine::Sprite* sprite : getSpritesForEffects()) sprite->setOpacity(opacity);
        }
    }
    // Ends the state regardless of the death clip's frame. If the clip check above has already set
    // DEAD, the setState here is ignored.
    if (finishDying_) {
        health_->setValue(0.0);
        setState(EnemyStateNS::DEAD);
    }
}

void AbstractEnemy::updateStateDead(float) { updateEffects(); }

void AbstractEnemy::doInstakill() {
    if (health_) health_->setValue(0.0);
    setState(EnemyStateNS::DEAD);
}

// The parent may hold the last reference, so a caller without its own must not touch the enemy
// afterwards.
void AbstractEnemy::die() { removeFromParentAndCleanup(true); }

// ----- Damage -----

void AbstractEnemy::removeHealth(BigNumber* damage) {
    if (!DebugManager::check(damage != nullptr, "damage given")) return;
    // The damage is compared with the full health, not with what is left: at a maximum of 100, a
    // hit of 150 sets the flag.
    if (maxHealth_ && damage->isGreaterThan(maxHealth_)) finishDying_ = true;
    if (state_ == EnemyStateNS::IDLE) {
        health_->subtract(damage);
        if (health_->isLessThanOrEqualToZero()) {
            // Overshoot is cut off: 10 left minus 50 would be -40, and the getters would report
            // that.
            health_->setValue(0.0);
            doDead();
        }
    }
    if (!finishDying_ && damage->isGreaterThanZero() && state_ == EnemyStateNS::DYING) {
        finishDying_ = true;
        bindDeathClip();
    }
}

void AbstractEnemy::doDamage(BigNumber* damage) {
    if (!damage) return;
    // The state from before the hit is kept so that the sounds below play only for the hit that
    // takes the enemy from idle to dying.
    const int before = state_;
    removeHealth(damage);
    VyrObjectivesManager* objectives = VyrObjectivesManager::sharedManager();
    // Damage statistics are recorded in any state, even when the hit did not reach the health.
    objectives->setHighestValueForStat(damage, StatTypeNS::HIGHEST_DAMAGE);
    objectives->setHighestValueForStat(damage, StatTypeNS::COMBO_BAR_HIGHEST_DAMAGE);
    objectives->setCurrentValueForStat(damage, StatTypeNS::CURRENT_DAMAGE);
    if (before != EnemyStateNS::IDLE || state_ != EnemyStateNS::DYING) return;
    ActorStage* battle = ActorStage::current();
    if (!battle) return;
    if (isBoss()) {
        battle->stopPlayingBossFightSounds();
        battle->playGameSound(SoundTypeNS::FANFARE1, false, 1.0f, 1.0f);
        battle->playBossExplosionSoundDelayed();
    } else {
        battle->playGameSound(SoundTypeNS::EXPLODE3, false, -1.0f, 1.0f);
    }
}

void AbstractEnemy::shake(float strength, bool reset, bool strong) {
    // Bosses and enemies with noLightReaction_ ignore light hits altogether, including the flash.
    if ((isBoss() || noLightReaction_) && !strong) return;
    // Mode 2 means a shake is running; updateEnemyShake sets 1 when it has died down.
    shakeMode_ = 2;
    if (reset) {
        shakeX_ = 0.0f;
        shakeY_ = 0.0f;
        hitSquash_ = 1.0f;
    }
    // Hits add up until they meet the limits. From rest, strength 1 gives X 10, Y 5 and squash
    // 0.9; another of strength 2 right after would give X 30, cut to 12, Y 15, cut to 12, and
    // squash 0.7, raised to 0.75.
    hitSquash_ += squashPerUnit_ * strength;
    shakeX_ += shakePerUnit_ * strength;
    shakeY_ += shakePerUnit_ * 0.5f * strength;
    hitSquash_ = std::max(hitSquash_, squashFloor_);
    shakeX_ = std::min(shakeX_, shakeCap_);
    shakeY_ = std::min(shakeY_, shakeCap_);
    whiteFlash(strong);
}

void AbstractEnemy::updateEnemyShake() {
    if (shakeMode_ != 2) return;
    shakeX_ *= 0.95f;
    shakeY_ *= 0.9f;
    // Closes a tenth of the gap to full size on each update: 0.8 becomes 0.82.
    hitSquash_ = hitSquash_ * squashRecovery_ + (1.0f - squashRecovery_);
    shakeOffsetX_ = shakeX_ * static_cast<float>(shakeDirection_);
    shakeOffsetY_ = shakeY_ * static_cast<float>(shakeDirection_);
    shakeScaleX_ = hitSquash_;
    shakeScaleY_ = hitSquash_;
    // The side changes on every third update, which makes the offset rattle to and fro.
    if (framesAlive_ % 3 == 0) shakeDirection_ = -shakeDirection_;
    // The decay only approaches rest, so small remainders are snapped to it here, and the mode
    // change ends the shake.
    if (shakeX_ < 0.5f && shakeY_ < 0.5f && hitSquash_ > 0.99f) {
        shakeX_ = shakeY_ = shakeOffsetX_ = shakeOffsetY_ = 0.0f;
        hitSquash_ = shakeScaleX_ = shakeScaleY_ = 1.0f;
        shakeMode_ = 1;
        if (clip_) clip_->gotoAndPlay(clip_->currentFrame());
    }
    // The sway is the base of the shake, so a boss rattles around its swaying position instead of
    // jumping to the centre.
    setPosition(swayX_ + shakeOffsetX_, swayY_ + shakeOffsetY_);
    setScaleX(shakeScaleX_);
    setScaleY(shakeScaleY_);
    if (singleLook_ || !clip_) return;
    const int frame = clip_->currentFrame();
    // Stays at 1 while shakeX_ is 1 or more, then falls with it, so eyes and mouth ease off only
    // at the end of the shake.
    const float closeness = static_cast<float>(MathUtil::clamp(0.0, 1.0, shakeX_));
    // Drawn once per update, so all eyes squint by the same amount.
    const float eyeJitter = MathUtil::random();
    for (const auto& entry : clip_->getItemInfosByName()) {
        engine::Node* part = entry.second->getObject();
        if (!part || !part->isVisible()) continue;
        const std::string& name = entry.first;
        if (isSwingingPart(name)) {
            entry.second->applyFrame(frame);
            // The spread shrinks with the shake: a random value of 1 turns the part by 30 degrees
            // at shakeX_ 10, but by 3 at shakeX_ 1.
            part->setRotation(part->rotation() + (MathUtil::random() - 0.5f) * 10.0f * (shakeX_ * 0.6f));
        } else if (startsWith(name, "eye")) {
            entry.second->applyFrame(frame);
            part->setScaleY(part->scaleY() * (1.0f - 0.18f * closeness + (eyeJitter - 0.5f) * 0.1f));
        } else if (startsWith(name, "mouth")) {
            entry.second->applyFrame(frame);
            // The mouth keeps its full height during a hard shake and narrows towards 73 percent
            // as the shake fades.
            part->setScaleY(part->scaleY() * (1.0f - 0.27f * (1.0f - closeness)));
        }
    }
}

void AbstractEnemy::whiteFlash(bool strong) {
    // A light flash is dropped once the enemy is dying or dead; a strong one is still accepted.
    if (!strong && state_ != EnemyStateNS::SPAWNING && state_ != EnemyStateNS::IDLE) return;
    if (!isBoss() && !noLightReaction_) {
        engine::ShaderProgram* shared = engine::ProgramCache::shared().find(WASH_SHADER);
        for (engine::Sprite* sprite : getSpritesForEffects()) {
            // Sprites that already use the cached program are skipped. The lookup is repeated
            // after applying, since the first application may be what puts the program into the
            // cache.
            if (!shared || sprite->program() != shared) {
                KShaderUtil::applyColorToSprite(sprite, strong ? 0.05f : 0.2f, strong ? 0.6f : 0.2f, true, WASH_SHADER);
                shared = engine::ProgramCache::shared().find(WASH_SHADER);
            }
        }
        standInAtRest(shared);
        // The sprites share one program, so setting its uniforms once colours all of them,
        // including those skipped above.
        setColourUniforms(shared, strong ? 0.05f : 0.2f, strong ? 0.6f : 0.2f, 0.5f);
    }
    // Counted in updates. Bosses and enemies with noLightReaction_ get the countdown but no colour
    // change.
    flashCountdown_ = strong ? 8 : 2;
}

void AbstractEnemy::updateEffects() {
    if (flashCountdown_ <= 0) return;
    --flashCountdown_;
    // The colours are reset once, on the update where the countdown reaches 0.
    if (flashCountdown_ != 0) return;
    for (engine::Sprite* sprite : getSpritesForEffects()) {
        engine::ShaderProgram* program = sprite->program();
        if (program && program->tag == KShaderUtil::COLOR_TAG) {
            // These must stay equal to the values in standInAtRest, which are the ones the
            // standard program stands in for. One matching sprite is enough, as the program is
            // shared.
            setColourUniforms(program, 1.0f, 0.0f, 1.0f);
            return;
        }
    }
}

// ----- Idle motion -----

void AbstractEnemy::updateBasicShake() {
    // During a hit shake updateEnemyShake places the enemy and moves its parts, so the bob steps
    // aside.
    if (shakeMode_ == 2) return;
    if (freezeCountdown_ > 0 || DebugManager::DEBUG_NO_MOTION) {
        setPositionY(0.0f);
    } else {
        // The target slides from 0 towards -19.6 over 22 updates and then jumps back: update 11
        // gives -9.8, update 22 gives 0. Moving 40 percent of the way each time softens that jump.
        const float target = static_cast<float>(std::fmod(static_cast<double>(stateCount_) / 11.0, 2.0)) * -9.8f;
        setPositionY(position().y + (target - position().y) * 0.4f);
    }
    updateAppendages();
}

void AbstractEnemy::updateBossShake() {
    swayPhase_ += swaySpeed_;
    swayPhaseSlow_ += swaySpeed_ * 0.3333f;
    // With the values from init this is 30 times a sine plus 15 times a slower cosine, so the boss
    // stays within 45 points of the centre and the path does not repeat quickly.
    swayX_ = swayAmplitude_ * swayFactor_ * std::sin(swayPhase_) +
             swayAmplitude_ * 0.5f * swayFactor_ * std::cos(swayPhaseSlow_);
    // Switches between 0 and -4 every four updates.
    swayY_ = (stateCount_ / 4) % 2 == 1 ? -4.0f : 0.0f;
    if (clip_) clip_->setRotation(-3.0f * std::sin(5.0f * swayPhase_) - 3.3f * std::cos(6.0f * swayPhaseSlow_));
    // While a shake runs, updateEnemyShake adds the sway itself; setting the position here too
    // would wipe out its offsets.
    if (shakeMode_ != 2) setPosition(swayX_, swayY_);
    updateAppendages();
}

// Treats arms and wings as a damped spring driven by the enemy's vertical movement: a change in y
// pushes the velocity, the velocity turns the angle, and the angle pulls back towards 0.
void AbstractEnemy::updateAppendages() {
    if (singleLook_) return;
    const float y = position().y;
    float d = (y - lastY_) * -0.17f;
    // Movement towards lower y pushes with only 30 percent of the force: a change of -10 gives
    // 0.51, a change of 10 gives -1.7.
    if (d > 0.0f) d *= 0.3f;
    lastY_ = y;
    appendageVelocity_ = static_cast<float>(MathUtil::clamp(-100.0, 100.0, appendageVelocity_ + d));
    appendageAngle_ = (appendageAngle_ + appendageVelocity_) * 0.99f;
    // The velocity loses 1 percent and is pulled back by 5 percent of the angle, so the swing dies
    // out without a new push.
    appendageVelocity_ = appendageVelocity_ * 0.99f - 0.05f * appendageAngle_;
    if (freezeCountdown_ > 0 || DebugManager::DEBUG_NO_MOTION) appendageAngle_ = 0.0f;
    swingAppendages(appendageAngle_);
}

// ----- Hit test -----

bool AbstractEnemy::hitTest(const engine::Point& worldPoint) const {
    if (!hitArea_) return true;
    return NodeUtil::hitTest(hitArea_, worldPoint);
}

// ----- Helpers of the kinds -----

bool AbstractEnemy::clipOnLabel(const std::string& label) const { return clip_ && clip_->currentFrameLabel() == label; }

void AbstractEnemy::hideClipPartsWithPrefix(const std::string& prefix) {
    if (!clip_) return;
    std::vector<std::string> names;
    for (const auto& entry : clip_->getChildrenByName()) {
        if (startsWith(entry.first, prefix)) names.push_back(entry.first);
    }
    for (const std::string& name : names) clip_->hideChildByName(name);
}

void AbstractEnemy::stopClipAt(int frame) {
    if (clip_) clip_->gotoAndStop(frame);
}

void AbstractEnemy::screenShakeAtFrame(int frame, float strength) { screenShakeInFrames(frame, frame, strength); }

void AbstractEnemy::screenShakeInFrames(int first, int last, float strength) {
    // A stopped clip stays on one frame, and without this check it would shake the screen on every
    // call.
    if (!clip_ || !clip_->isPlaying()) return;
    const int frame = clip_->currentFrame();
    // Both ends count: 10 to 12 shakes on frames 10, 11 and 12. screenShakeAtFrame passes the same
    // frame twice.
    if (frame < first || frame > last) return;
    if (ActorStage* battle = ActorStage::current()) battle->doScreenShake(strength);
}
