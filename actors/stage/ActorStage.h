#pragma once

#include <string>

#include "engine/base/Point.h"
#include "platform/SoundTypes.h"
#include "state/GameTypes.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine
class AbstractAnimatedScene;
class AbstractEnemy;
class BigNumber;

/// The stage an actor lives on: what enemies, hero runners, power attacks, locations and cut-scenes
/// ask of the battle they play in, without knowing the battle's class.
///
/// The battle page implements it and names itself as the stage (`setLocator`); `current()` is null
/// while no battle is live, and every actor then skips what it would have asked. The process-wide
/// facts (the time scale, the touch block, the forced enemy variant) are kept here, below the
/// battle, so that an actor reads them with or without a live battle.
class ActorStage {
public:
    /// The speed every actor steps at (1 is normal; the battle halves it under a click block).
    static float TIMESCALE;
    /// Whether the full-screen touch block was pressed this frame.
    static bool TOUCH_BLOCK_IS_SELECTED;
    /// Development: the variant every new enemy takes when above 0.
    static int DEBUG_FORCE_ENEMY_VARIANT;

    /// How the live stage is found; null when there is none.
    using Locator = ActorStage* (*)();
    /// Names the way to the live stage; null forgets it (then there is no stage).
    static void setLocator(Locator locator);
    /// The live stage, or null.
    static ActorStage* current();

    /// A sprite of the image at half the director's content scale factor; null for a missing image.
    static engine::Sprite* createSprite(const std::string& image);

    virtual ~ActorStage() = default;

    // Sound
    virtual int playGameSound(SoundTypeNS::SoundType type, bool loop, float pitch, float volume) = 0;
    virtual MusicTypeNS::MusicType getTargetMusicType() = 0;
    virtual void stopPlayingBossFightSounds() = 0;
    virtual void playBossExplosionSoundDelayed() = 0;

    // The field: the enemy, the location behind it, the effects over it
    virtual AbstractEnemy* getEnemy() const = 0;
    virtual AbstractAnimatedScene* getBackgroundLayer() const = 0;
    /// The enemy's health bar shown at once, once the enemy can be hit.
    virtual void showEnemyProgress() = 0;
    virtual engine::Point getWorldPositionForEnemyAttackTarget(const engine::Point& offset) = 0;
    virtual bool getShouldPaff() = 0;
    virtual void doScreenShake(float strength) = 0;
    virtual void doShakeReaction(AbstractEnemy* enemy, float strength, bool b, bool flash) = 0;
    virtual void doGlass() = 0;
    virtual void doWhiteout() = 0;

    // Damage and what follows it
    virtual void spawnDamageNumbers(BigNumber* damage, ElementNS::Element element, const engine::Point& at) = 0;
    virtual void onDamage(engine::Node* sender) = 0;
    virtual void spawnTargets(engine::Node* sender, bool single) = 0;
    virtual void spawnFeedback(engine::Node* sender, int value) = 0;
    virtual int doRewardNow(int = 0) = 0;

    // The boss clock and the swap between locations
    virtual int getFramesUntilBossWins() const = 0;
    virtual int getFramesToBeatBoss() const = 0;
    virtual void swapIfNecessary() = 0;

private:
    static Locator locator_;
};
