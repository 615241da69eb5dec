#pragma once

#include <map>
#include <string>

#include "actors/powers/AbstractPowerAttack.h"
#include "engine/base/Point.h"

namespace engine {
class Sprite;
class Touch;
class TouchSet;
}  // namespace engine
class ParticleSystem;

/// The heart power (501): three birds wait on screen, a hint arrow shows where to swipe, and a
/// swipe longer than 100 points sends the bird whose direction is closest to it. The first aim
/// opens a window of further swipes; when it closes the birds leave and the clip ends. Nobody
/// aiming for a while sends bird 1 by itself.
///
/// Clip labels: "flappy_start".."flappy_end" (the waiting loop), "attack1".."attack3" (each
/// bird's segment, holding a label beginning "hit" and a later one beginning "end"), "end3"
/// (before the closing part). The damage-over-time powers derive from it and change its numbers.
class VyrPowerAttackHeartBirds : public AbstractPowerAttack {
public:
    ~VyrPowerAttackHeartBirds() override;

    bool init() override;
    void update(float dt) override;
    void doLoopStartLogic() override { thing1(); }
    int getPreferredDepth() const override { return 1; }
    virtual std::string getZipName() const { return "VyrPowerAttackHeartBirds.zip"; }
    void doShowArrow();

    void onTouchesBegan(engine::TouchSet* touches) override;
    void onTouchesMoved(engine::TouchSet* touches) override;
    void onTouchesEnded(engine::TouchSet* touches) override;
    void onTouchesCancelled(engine::TouchSet* touches) override;

    /// The attacker (1 to 3) whose aim angle lies closest to the direction, the lower on a tie.
    int pickAttacker(float direction) const;
    int getAimWindow() const { return aimWindow_; }
    int getArrowIndex() const { return arrowIndex_; }
    int getIdleFrames() const { return idleFrames_; }
    bool isAttackRunning() const { return attackRunning_; }
    bool isLeaving() const { return leaving_; }
    engine::Sprite* getArrow() const { return arrow_; }
    engine::Touch* getTrackedTouch() const { return trackedTouch_; }

protected:
    struct Attacker {
        engine::Point arrowPosition;
        float arrowRotation;
        float aimAngle;
    };
    /// Sets the three attackers' hint places and aim angles.
    void setAttackers(const Attacker& first, const Attacker& second, const Attacker& third);
    /// A new hint arrow of the image, hidden, with the pulsing shader; replaces an old one.
    void makeArrow(const std::string& image);
    void track(engine::Touch* touch);
    void untrack();

    engine::Sprite* arrow_ = nullptr;
    ParticleSystem* feathers_ = nullptr;
    engine::Touch* trackedTouch_ = nullptr;
    std::map<int, engine::Point> arrowPositions_;
    std::map<int, float> arrowRotations_;
    std::map<int, float> aimAngles_;
    engine::Point touchStart_;
    engine::Point touchCurrent_;
    int frameCount_ = 0;
    int arrowIndex_ = 0;
    int idleFrames_ = 0;
    int pulseFrames_ = 0;
    int aimWindow_ = -1;
    int firstArrowFrame_ = 50;
    int idleArrowFrames_ = 50;
    int autoAttackFrames_ = 300;
    bool inHitLabel_ = false;
    bool inEndLabel_ = false;
    bool attackRunning_ = false;
    bool leaving_ = false;
    float feathersRate_ = 0.0f;
    int attackerSounds_[3] = {48, 49, 50};
    float loopFadeTime_ = 0.0f;
    bool loopFadingOut_ = false;

private:
    void aim();
    void sendAttacker(int index, int sound, float volume);
};
