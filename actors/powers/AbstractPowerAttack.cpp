/*
 * Drives a power's clip from its frame labels: update advances the clip, notices arrival at
 * "loop_start", and at "loop_end" either jumps back for another pass or leaves for "out_start".
 * Subclasses call thing1 from a hook to deal the hit, which goes through the current ActorStage.
 * atLoopStart_ and loops_ carry the state from one update to the next, while updatesRun_ limits
 * the whole run. Since init writes defaults, a subclass sets its own values after calling it.
 */
#include "actors/powers/AbstractPowerAttack.h"

#include <algorithm>

#include "actors/enemies/AbstractEnemy.h"
#include "actors/stage/ActorStage.h"
#include "foundation/DebugManager.h"
#include "platform/VyrAudioManager.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"

// Leaves ability_ alone, because createPowerAttackObject has already set it by the time init runs.
bool AbstractPowerAttack::init() {
    if (!AnimatedMenuScene::init()) return false;
    screenShake_ = 2.0f;
    spawnsTargets_ = true;
    manyTargets_ = false;
    strongReaction_ = true;
    atLoopStart_ = false;
    addsWhiteout_ = false;
    preWhiteout_ = true;
    loops_ = 1;
    feedbackKind_ = 0;
    hitSound_ = 0;
    soundLoop_ = 0;
    updatesRun_ = 0;
    frameDuration = 1.0f / 60.0f;
    return true;
}

// Ownership is looked up in sequence order, so the first owner wins when several heroes have the
// ability. The answer also picks the element shown with the damage numbers in thing1.
GladionNS::Gladion AbstractPowerAttack::getGladionType() const {
    VyrAbilityManager* abilities = VyrAbilityManager::sharedManager();
    for (GladionNS::Gladion hero : VyrCharacterManager::sharedManager()->getGladionSequence()) {
        const std::vector<int> owned = abilities->getAbilitiesByGladion(hero);
        if (std::find(owned.begin(), owned.end(), ability_) != owned.end()) return hero;
    }
    DebugManager::check(false, "a hero owns the power attack's ability");
    return GladionNS::NONE;
}

// The hook runs before the whiteout, so a hit dealt in it comes ahead of the flash.
void AbstractPowerAttack::arriveAtLoopStart() {
    doLoopStartLogic();
    if (shouldAddWhiteout()) {
        if (ActorStage* battle = ActorStage::current()) battle->doWhiteout();
    }
}

void AbstractPowerAttack::update(float dt) {
    // Counts updates rather than frames, so a clip that is held still or stuck also reaches the
    // limit.
    ++updatesRun_;
    AnimatedMenuScene::update(dt);
    const int loopStart = getFrameByLabel("loop_start");
    const bool onLoopStart = loopStart >= 1 && currentFrame() == loopStart;
    // Only a change counts as an arrival, so a clip that rests on the label for several updates
    // hits once.
    if (onLoopStart != atLoopStart_) {
        atLoopStart_ = onLoopStart;
        if (onLoopStart) arriveAtLoopStart();
    }
    const int loopEnd = getFrameByLabel("loop_end");
    if (loopEnd >= 1 && currentFrame() == loopEnd) {
        // The test uses the count before the decrement, so loops_ is the total number of passes:
        // with 3, the values seen are 3, 2 and 1, giving two jumps back and then the exit. Zero or
        // less leaves at the first "loop_end".
        const int before = loops_--;
        if (before < 2) {
            gotoAndPlay(std::string("out_start"));
        } else {
            doLoopEndLogic();
            gotoAndPlay(std::string("loop_start"));
            // The jump back is a pass too: each pass of the repeated part hits once.
            if (loopStart >= 1 && currentFrame() == loopStart) {
                // The arrival check above has already run in this update, so the flag is set by
                // hand. Left false, a clip still on this frame at the next update would count as a
                // new arrival and hit twice.
                atLoopStart_ = true;
                arriveAtLoopStart();
            }
        }
    }
}

void AbstractPowerAttack::thing1() {
    ActorStage* battle = ActorStage::current();
    AbstractEnemy* enemy = battle ? battle->getEnemy() : nullptr;
    if (!enemy) return;
    const GladionNS::Gladion hero = getGladionType();
    const int element = VyrCharacterManager::sharedManager()->getElementTypeByGladion(hero);
    BigNumber* damage = VyrBalancingManager::sharedManager()->getActiveAbilityDamage(ability_);
    if (!damage) return;
    // Counted only once a stage, an enemy and a damage value are all there, so a call that returns
    // early is not a hit.
    ++hitCount_;
    enemy->doDamage(damage);
    battle->spawnDamageNumbers(damage, static_cast<ElementNS::Element>(element), engine::Point());
    battle->onDamage(this);
    battle->doShakeReaction(enemy, 1.0f, false, strongReaction_);
    battle->doScreenShake(screenShake_);
    if (spawnsTargets_) {
        battle->spawnTargets(this, !manyTargets_);
    } else {
        battle->spawnFeedback(this, feedbackKind_);
    }
    if (hitSound_ > 0) battle->playGameSound(static_cast<SoundTypeNS::SoundType>(hitSound_), false, 1.0f, 1.0f);
}

// The last frame ends the attack even when the clip has an "out_end" label that was jumped over.
bool AbstractPowerAttack::isFinished() const {
    if (hasRunTooLong()) return true;
    const int outEnd = getFrameByLabel("out_end");
    return (outEnd >= 1 && currentFrame() == outEnd) || currentFrame() >= totalFrames();
}

// The limit itself still passes: 1800 updates answer false, 1801 answer true.
bool AbstractPowerAttack::hasRunTooLong() const { return updatesRun_ > MAX_UPDATES; }

void AbstractPowerAttack::stopSoundLoop() {
    if (soundLoop_ == 0) return;
    VyrAudioManager::sharedManager()->stopEffect(static_cast<int>(soundLoop_));
    // Zero means no loop is playing, so a second stop or a later volume change does nothing.
    soundLoop_ = 0;
}

void AbstractPowerAttack::setSoundLoopEffectVolume(float volume) {
    if (soundLoop_ != 0) VyrAudioManager::sharedManager()->setVolumeForEffect(static_cast<int>(soundLoop_), volume);
}

unsigned AbstractPowerAttack::playSound(int sound, bool loop, float pitch, float volume) {
    ActorStage* battle = ActorStage::current();
    if (!battle) return 0;
    const int effect = battle->playGameSound(static_cast<SoundTypeNS::SoundType>(sound), loop, pitch, volume);
    // Folds zero and negative ids into 0, the value soundLoop_ uses for no sound.
    return effect > 0 ? static_cast<unsigned>(effect) : 0u;
}

// Skipped frames are included so that a label jumped over within one advance is still seen. The
// current frame's label comes last, and frames without a label add nothing.
std::vector<std::string> AbstractPowerAttack::passedLabels() const {
    std::vector<std::string> labels;
    for (int frame : getSkippedFrames()) {
        std::string label = getLabelByFrame(frame);
        if (!label.empty()) labels.push_back(std::move(label));
    }
    std::string current = currentFrameLabel();
    if (!current.empty()) labels.push_back(std::move(current));
    return labels;
}
