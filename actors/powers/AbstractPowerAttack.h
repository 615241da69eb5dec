#pragma once

#include <new>
#include <string>
#include <vector>

#include "engine/base/Create.h"
#include "scenes/timeline/AnimatedMenuScene.h"
#include "state/GameTypes.h"

/// The full-screen clip of a hero's damage power: its frame labels drive a loop of hits, each
/// hit deals the power's damage to the current enemy through the battle, and `isFinished` tells
/// the battle when the clip is over.
///
/// Labels (all optional): "loop_start" (arriving there runs `doLoopStartLogic`, the hit for most
/// attacks, on every pass), "loop_end" (counts a pass; after the last one the clip plays
/// "out_start"), "out_end" (finished; a clip without it is finished on its last frame, and any
/// attack is finished after `MAX_UPDATES`).
///
/// The battle creates an attack through `VyrAbilityManager::createPowerAttack`, calls `init`,
/// places it, plays it from frame 1 and releases it once `isFinished` answers true. The clip
/// advances one frame time per update, whatever dt says.
class AbstractPowerAttack : public AnimatedMenuScene {
public:
    /// The factory the power registry stores for a class: a new, uninitialised attack of the
    /// class with its ability set, handed out autoreleased.
    template <class Attack>
    static AbstractPowerAttack* createPowerAttackObject(int ability) {
        Attack* attack = engine::create(new (std::nothrow) Attack());
        if (attack) attack->ability_ = ability;
        return attack;
    }

    bool init() override;
    virtual void doLoopStartLogic() {}
    virtual void doLoopEndLogic() {}
    /// The first hero owning the power; 0 when none does.
    virtual GladionNS::Gladion getGladionType() const;
    virtual AbilityNS::Ability getAbilityType() const { return ability_; }
    virtual int getPreferredDepth() const { return 0; }
    virtual bool shouldAddWhiteout() const { return addsWhiteout_; }
    virtual bool wantsPreWhiteout() const { return preWhiteout_; }
    /// The hit: the power's damage to the current enemy, with its shakes, numbers and targets.
    virtual void thing1();
    virtual bool isFinished() const;

    void update(float dt) override;
    void stopSoundLoop();
    void setSoundLoopEffectVolume(float volume);

    bool spawnsTargets() const { return spawnsTargets_; }
    bool hasManyTargets() const { return manyTargets_; }
    float getScreenShake() const { return screenShake_; }
    int getLoops() const { return loops_; }
    unsigned getSoundLoop() const { return soundLoop_; }
    /// How many hits this attack has dealt to an enemy.
    int getHitCount() const { return hitCount_; }
    /// Longest an attack stays on screen (30 s of updates): a clip without the label its class
    /// waits for ends then instead of holding the battle.
    static constexpr int MAX_UPDATES = 1800;

protected:
    AbstractPowerAttack() = default;
    /// Plays the sound through the battle (nothing without one); answers the effect id.
    static unsigned playSound(int sound, bool loop, float pitch, float volume);
    /// The labels of the frames passed by the last advance and of the current frame.
    std::vector<std::string> passedLabels() const;
    bool hasRunTooLong() const;
    int getUpdatesRun() const { return updatesRun_; }

    AbilityNS::Ability ability_ = AbilityNS::NONE;
    float screenShake_ = 2.0f;
    bool spawnsTargets_ = true;
    bool manyTargets_ = false;
    bool strongReaction_ = true;
    bool atLoopStart_ = false;
    bool addsWhiteout_ = false;
    bool preWhiteout_ = true;
    int loops_ = 1;
    int feedbackKind_ = 0;
    int hitSound_ = 0;
    unsigned soundLoop_ = 0;
    int hitCount_ = 0;
    int updatesRun_ = 0;

private:
    void arriveAtLoopStart();
};
