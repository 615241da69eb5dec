#pragma once

#include <map>
#include <new>
#include <string>
#include <vector>

#include "engine/base/Create.h"
#include "engine/base/Object.h"
#include "engine/base/Point.h"
#include "engine/core/Node.h"
#include "foundation/BigNumber.h"
#include "foundation/LocalisationInfo.h"
#include "scenes/timeline/KCallable.h"
#include "state/GameTypes.h"
#include "state/VyrEnemyManager.h"

namespace engine {
class Sprite;
}
class QuillanMenuScene;

namespace EnemyStateNS {
/// An enemy's life cycle; 0 only before the first change.
enum EnemyState { NONE = 0, SPAWNING = 1, IDLE = 2, DYING = 3, DEAD = 4 };
}  // namespace EnemyStateNS

/// One enemy on the battle location: a node owning its timeline clip, its health, its element
/// weaknesses and the small physics of its hit reactions.
///
/// Life cycle: spawning (scales in for 18 updates), idle (bob or sway, hit shakes), dying (moved
/// into a holder inside the location's death clip, which carries it), dead (the battle removes it
/// with `die`). Damage reaches the health only while idle. The battle advances the enemy once a
/// frame through `update`; nothing schedules it.
///
/// The enemy retains its health numbers, the death anchor, the death holder and its clip; the
/// death clip belongs to the location and is not retained.
class AbstractEnemy : public engine::Node, public KCallable {
public:
    /// The factory the enemy catalogue stores for a class: a new enemy of the class with its kind
    /// set and its init run, handed out autoreleased (null parts when the init refuses).
    template <class Enemy>
    static VyrEnemyManager::Built createEnemyObject(int kind) {
        Enemy* enemy = engine::create(new (std::nothrow) Enemy(), [kind](Enemy* fresh) {
            fresh->kind_ = kind;
            return fresh->init();
        });
        if (!enemy) return {};
        return {enemy, enemy};
    }

    AbstractEnemy();
    ~AbstractEnemy() override;

    /// Loads the clip and sets the enemy up; subclasses set their clip name, weakness and look
    /// flags first and call `onInitComplete` after.
    bool init() override;
    virtual LocalisationInfo getName() const;
    virtual BigNumber* getRemainingHealth() const;
    virtual BigNumber* getMaxHealth() const;
    virtual float getHealthRatio() const;
    virtual BigNumber* getReward() const;
    /// The clip's "attack_target" relative to its "enemy"; zero without a clip.
    virtual engine::Point getAttackTargetPosition() const;
    virtual EnemyNS::Enemy getType() const { return kind_; }
    virtual int getState() const { return state_; }
    virtual int getStateCount() const { return stateCount_; }
    virtual void setState(int state);
    virtual bool isMiniBoss() const;
    virtual bool isBoss() const;
    virtual void onInitComplete();
    virtual void initState();
    virtual void initStateSpawning();
    virtual void initStateIdle() {}
    virtual void initStateDying();
    virtual void initStateDead() {}
    virtual void updateStateSpawning(float dt);
    virtual void updateStateIdle(float dt);
    virtual void updateStateDying(float dt);
    virtual void updateStateDead(float dt);
    virtual void removeHealth(BigNumber* damage);
    /// Starts dying (once); subclasses then set their death frame.
    virtual void doDead();
    virtual void updateEffects();

    void update(float dt) override;
    /// True everywhere when there is no hit area.
    virtual bool hitTest(const engine::Point& worldPoint) const;

    EnemyTypeNS::EnemyType getEnemyType() const { return balancingType_; }
    /// Health 0 and dead at once: no death clip, no statistics.
    void doInstakill();
    void doDamage(BigNumber* damage);
    void whiteFlash(bool strong);
    std::vector<engine::Sprite*> getSpritesForEffects() const;
    void updateEnemyShake();
    void updateBasicShake();
    void updateAppendages();
    void updateBossShake();
    float getDamageMultiplierForElement(int element) const;
    float getDamageBonusForElement(int element) const;
    void shake(float strength, bool reset, bool strong);
    void freeze(int frames) { freezeCountdown_ = frames; }
    void die();
    ElementNS::Element getWeaknessElement() const;
    void logCount() const {}

    // Set by the battle when the enemy becomes current.
    void setDeathAnchor(engine::Node* anchor);
    engine::Node* getDeathAnchor() const { return deathAnchor_; }
    void setDeathClip(QuillanMenuScene* clip) { deathClip_ = clip; }
    QuillanMenuScene* getDeathClip() const { return deathClip_; }

    // What the hit reactions and the life cycle stand at.
    QuillanMenuScene* getClip() const { return clip_; }
    engine::Sprite* getHitArea() const { return hitArea_; }
    engine::Node* getDeathHolder() const { return deathHolder_; }
    const std::string& getZipName() const { return zipName_; }
    int getFramesAlive() const { return framesAlive_; }
    int getFlashCountdown() const { return flashCountdown_; }
    int getShakeMode() const { return shakeMode_; }
    bool isSingleLook() const { return singleLook_; }
    bool hasNoLightReaction() const { return noLightReaction_; }
    bool isFinishingDying() const { return finishDying_; }
    float getShakeX() const { return shakeX_; }
    float getShakeY() const { return shakeY_; }
    float getShakeOffsetX() const { return shakeOffsetX_; }
    float getShakeOffsetY() const { return shakeOffsetY_; }
    float getHitSquash() const { return hitSquash_; }
    int getShakeDirection() const { return shakeDirection_; }
    float getSwayX() const { return swayX_; }
    float getSwayY() const { return swayY_; }
    float getAppendageAngle() const { return appendageAngle_; }
    const std::map<int, float>& getWeaknesses() const { return weaknesses_; }

    /// The hit-area row of a kind: centre x, y, then width and height before the 50-point margin.
    struct HitRow {
        float x = 0, y = 150, width = 300, height = 300;
    };
    static HitRow hitRowForKind(int kind);

protected:
    /// Whether the clip's current frame carries exactly this label.
    bool clipOnLabel(const std::string& label) const;
    /// Hides every clip object whose name begins with the prefix.
    void hideClipPartsWithPrefix(const std::string& prefix);
    /// Jumps the clip to the frame and stops there.
    void stopClipAt(int frame);
    /// Screen shake of the strength while the clip plays on the frame (a battle must exist).
    void screenShakeAtFrame(int frame, float strength);
    void screenShakeInFrames(int first, int last, float strength);

    engine::Node* deathAnchor_ = nullptr;
    QuillanMenuScene* deathClip_ = nullptr;
    EnemyNS::Enemy kind_ = 0;
    engine::Node* deathHolder_ = nullptr;
    int framesAlive_ = 0;
    int stateCount_ = 0;
    int flashCountdown_ = 0;
    int shakeMode_ = 0;
    int freezeCountdown_ = 0;
    bool singleLook_ = false;
    bool noLightReaction_ = false;
    bool finishDying_ = false;
    float lastY_ = 0, appendageVelocity_ = 0, appendageAngle_ = 0;
    float swayX_ = 0, swayY_ = 0;
    std::string nameKey_, englishName_;
    EnemyTypeNS::EnemyType balancingType_ = EnemyTypeNS::NONE;
    std::string zipName_;
    int state_ = EnemyStateNS::NONE;
    BigNumber* health_ = nullptr;
    BigNumber* maxHealth_ = nullptr;
    QuillanMenuScene* clip_ = nullptr;
    engine::Sprite* hitArea_ = nullptr;
    std::map<int, float> weaknesses_;
    float shakeOffsetX_ = 0, shakeOffsetY_ = 0, shakeX_ = 0, shakeY_ = 0;
    int shakeDirection_ = -1;
    float hitSquash_ = 1, shakeScaleX_ = 1, shakeScaleY_ = 1;
    float swayPhase_ = 0, swayPhaseSlow_ = 0;

    // Hit-reaction tuning, set by init.
    float shakePerUnit_ = 0, shakeCap_ = 0, squashPerUnit_ = 0, squashRecovery_ = 0, squashFloor_ = 0;
    float swayAmplitude_ = 0, swayFactor_ = 0, swaySpeed_ = 0;

private:
    void pickLookVariant();
    void buildHitArea();
    void swingAppendages(float angle);
    void bindDeathClip();
    void sendBossFightEvent();
};
