#pragma once

#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/base/Point.h"
#include "engine/core/Node.h"
#include "foundation/BigNumber.h"
#include "state/GameTypes.h"
#include "state/VyrCharacterManager.h"

namespace engine {
class Sprite;
}
class AnimatedMenuScene;
class QuillanMenuScene;

/// A hero runner: shows one hero on the battle location and delivers that hero's damage.
///
/// It owns the hero clip (idling, running, riding or falling in the location's style), the attack
/// clip (a beam stretched from the hero's "attack_marker" to the enemy's attack target) and the
/// impact clips where the beam lands. It collects the hero's damage per second every frame and
/// hands it to the current enemy when the attack clip reaches its hit frame.
///
/// A runner is a reference-counted node kept off the scene: the battle adds its `getScene()` node
/// to the location's hero container and advances the runner once a frame. It holds one reference
/// to each clip, the marker, the collected damage and every impact clip.
class AbstractCharacter : public engine::Node {
public:
    /// The registry entry of a runner class, for `VyrCharacterManager::registerCharacter`.
    template <class Runner>
    static VyrCharacterManager::RunnerKind runnerKind() {
        VyrCharacterManager::RunnerKind kind;
        kind.make = &VyrCharacterManager::createCharacterObject<Runner>;
        kind.prepare = &prepareRunner;
        return kind;
    }

    AbstractCharacter();
    ~AbstractCharacter() override;

    bool init() override;
    virtual void initAttack();
    virtual CharacterNS::Character getCharacterType() const { return CharacterNS::NONE; }
    virtual GladionNS::Gladion getGladionType() const { return gladion_; }
    /// The node the battle adds to the hero container.
    virtual engine::Node* getScene() const;
    virtual AnimatedMenuScene* getCharacter() const { return heroClip_; }
    virtual float getSpeed() const;
    virtual void reduceDelay(float amount) { delay_ -= amount; }
    virtual bool isReady() const { return delay_ <= 0.0f; }
    virtual void updateStartDelay();
    virtual void resetDelay() { delay_ = rate_; }
    virtual void doAttack();
    virtual void positionAttackSprite();

    /// Advances the hero clip and the attack clip by one update, then follows their labels.
    void update(float dt) override;

    void loadAnim(const std::string& format);
    void updateTimelineControl();
    void doDamageForGladion();
    void accumulate();
    /// The collected damage plus one second of DPS (zero when not above zero); with `consume`
    /// the collector restarts at minus one second of DPS.
    BigNumber* getAccumulatedDamage(bool consume);
    ElementNS::Element getElement() const;
    float getTimescale() const;
    void logCount() const {}

    void setGladion(GladionNS::Gladion hero) { gladion_ = hero; }
    void setHomePosition(const engine::Point& home) { homePosition_ = home; }
    const engine::Point& getHomePosition() const { return homePosition_; }
    void setStandardAttack(bool standard) { isStandardAttack_ = standard; }
    bool isStandardAttack() const { return isStandardAttack_; }
    AnimatedMenuScene* getAttackClip() const { return attackClip_; }
    engine::Sprite* getAttackMarker() const { return attackMarker_; }
    BigNumber* getCollectedDamage() const { return accumulatedDamage_; }
    const std::vector<QuillanMenuScene*>& getImpactClips() const { return impactClips_; }
    float getUpdateCount() const { return updateCount_; }
    int getHitFrame() const { return hitFrame_; }
    int getIdleStartFrame() const { return idleStartFrame_; }
    int getIdleEndFrame() const { return idleEndFrame_; }
    int getAttackStartFrame() const { return attackStartFrame_; }
    int getAttackEndFrame() const { return attackEndFrame_; }
    const engine::Point& getWanderTarget() const { return wanderTarget_; }
    int getDriveCountdown() const { return driveCountdown_; }
    float getDriveSpeedCap() const { return driveSpeedCap_; }

    /// The beam's offset from the enemy's attack target for a hero.
    static engine::Point beamOffsetForGladion(GladionNS::Gladion hero);
    /// The beam's rotation (degrees, clockwise from up) and y scale for a vector from its origin.
    static float beamRotationFor(const engine::Point& vector);
    static float beamScaleFor(const engine::Point& vector);
    /// The unscaled length of the beam clip.
    static constexpr float BEAM_LENGTH = 230.0f;

protected:
    /// The hero's English default name, as the clip files use it.
    std::string heroFileName() const;
    /// The common start of every kind's update: sets the hero clip's frame time from the time scale.
    void slowClipWithBattle();
    /// Aims the beam while the hero clip plays its attack, until "attack_release".
    void aimWhileAttacking();
    /// A uniform random offset in [low, high) on each axis.
    static engine::Point randomOffset(float lowX, float highX, float lowY, float highY);

    // Moving about the home position, shared by the wandering and the riding kinds.
    /// The home is the wander home; the first target lies within 32 points (only sideways when
    /// `sidewaysOnly`).
    void startWander(bool sidewaysOnly);
    /// A new target within the box around the wander home.
    void retargetWander(float lowX, float highX, float lowY, float highY);
    /// Each coordinate of the clip moves from its position towards the target, keeping `keep`.
    void wanderStep(float keep);
    /// The bike's step: a new target every 60 to 180 updates, then a gentle start and at most a
    /// point per update towards it.
    void driveStep(float lowY, float highY);

    GladionNS::Gladion gladion_ = GladionNS::NONE;
    engine::Point homePosition_;
    bool isStandardAttack_ = false;
    float updateCount_ = 0.0f;
    AnimatedMenuScene* heroClip_ = nullptr;
    AnimatedMenuScene* attackClip_ = nullptr;
    engine::Sprite* attackMarker_ = nullptr;
    BigNumber* accumulatedDamage_ = nullptr;
    engine::Point attackMarkerHome_;
    std::vector<QuillanMenuScene*> impactClips_;
    float rate_ = 0.0f;
    float delay_ = 0.0f;
    int attackLabelFrame_ = 0;
    int hitFrame_ = 0;
    int idleStartFrame_ = -1, idleEndFrame_ = -1, attackStartFrame_ = -1, attackEndFrame_ = -1;
    engine::Point wanderHome_;
    engine::Point wanderTarget_;
    int driveCountdown_ = 0;
    float driveSpeedCap_ = 0.0f;

private:
    static bool prepareRunner(engine::Node* runner, GladionNS::Gladion hero, const engine::Point& position);
    void spawnImpact();
};
