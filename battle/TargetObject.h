#pragma once

#include "engine/base/Color3B.h"
#include "engine/core/Node.h"
#include "state/GameTypes.h"

namespace engine {
class RadialProgress;
class Sprite;
}  // namespace engine
class KSpriteNode;

/// A timed tap target of the battle's two tap games.
///
/// Hero targets (circle style) show a radial countdown that runs out over about 103 updates; a
/// tap grades the hit perfect, good or ok by how much time was left. Super-attack targets (ring
/// style, graded by ring) show a ring shrinking onto the target; a tap before it closes is
/// perfect. A target that runs out is missed.
///
/// Life cycle: appear delay -> shown (fades in) -> hit (graded; finished 15 or 40 updates later)
/// or missed -> finished; the battle removes finished targets. The battle updates it once a frame;
/// nothing schedules it.
class TargetObject : public engine::Node {
public:
    static constexpr float RING_START_SCALE = 2.5f;
    static constexpr float RING_START_SCALE_SMALL = 2.0f;
    static constexpr float RING_MIN_SCALE = 0.25f;
    static constexpr float DEFAULT_RING_SPEED = 1.0f / 15.0f;
    static constexpr float START_TIME_FRACTION = 1.02f;
    static constexpr float TIME_STEP = 0.01f;
    static constexpr int END_FRAMES_PERFECT = 40;
    static constexpr int END_FRAMES_OTHER = 15;

    /// A target of the style, initialised and autoreleased; the container scale is the battle's
    /// effective scale times the content scale factor.
    static TargetObject* create(bool circleStyle, float effectiveScale = 1.0f);

    bool init() override;
    void update(float dt) override;
    /// Marks the target hit and grades it; answers the grade ratio (0 when graded by the ring, or
    /// when the target was already hit or finished).
    float onTouch();
    void doSuccess(engine::Sprite* message, engine::Sprite* icon);
    void doMiss();
    void updateGraphics();
    void animateIn();
    void reset();
    void resetSmall();
    void setColor(const engine::Color3B& color);
    void setGladionType(GladionNS::Gladion hero) { hero_ = hero; }
    GladionNS::Gladion getGladionType() const { return hero_; }

    void setGradeByRing(bool byRing) { gradeByRing_ = byRing; }
    void setSuperAttackTarget(bool superAttack) { superAttackTarget_ = superAttack; }
    bool isSuperAttackTarget() const { return superAttackTarget_; }
    void setRingSpeed(float speed) { ringSpeed_ = speed; }
    void setLastTarget(bool last) { lastTarget_ = last; }
    bool isLastTarget() const { return lastTarget_; }
    void setAppearDelay(int frames) { appearDelay_ = frames; }
    int getAppearDelay() const { return appearDelay_; }
    bool isHit() const { return hit_; }
    bool isMissed() const { return missed_; }
    bool isFinished() const { return finished_; }
    bool isCircleStyle() const { return circleStyle_; }
    bool isGradedMiss() const { return gradeMiss_; }
    bool isGradedOk() const { return gradeOk_; }
    bool isGradedGood() const { return gradeGood_; }
    bool isGradedPerfect() const { return gradePerfect_; }
    float getRingScale() const { return ringScale_; }
    float getRingStartScale() const { return ringStartScale_; }
    float getTimeFraction() const { return timeFraction_; }
    int getEndCountdown() const { return endCountdown_; }
    KSpriteNode* getContainer() const { return container_; }
    engine::Sprite* getTargetSprite() const { return targetSprite_; }
    engine::Sprite* getRing() const { return ring_; }
    engine::RadialProgress* getCountdown() const { return countdown_; }
    /// The countdown's percentage for a time fraction: an eased 100..0 over the fraction 1..0.04.
    static float countdownPercentFor(float timeFraction);

protected:
    TargetObject() = default;

private:
    engine::Sprite* addGraphic(const char* image, float scale, bool visible);
    void markFinished() { finished_ = true; }

    bool gradeByRing_ = false;
    bool circleStyle_ = false;
    bool finished_ = false;
    bool missed_ = false;
    bool hit_ = false;
    bool superAttackTarget_ = false;
    float ringSpeed_ = DEFAULT_RING_SPEED;
    bool gradeMiss_ = false, gradeOk_ = false, gradeGood_ = false, gradePerfect_ = false;
    bool lastTarget_ = false;
    int appearDelay_ = 0;
    float effectiveScale_ = 1.0f;
    KSpriteNode* container_ = nullptr;
    engine::Sprite* targetSprite_ = nullptr;
    engine::Sprite* ring_ = nullptr;
    engine::Sprite* okMessage_ = nullptr;
    engine::Sprite* goodMessage_ = nullptr;
    engine::Sprite* perfectMessage_ = nullptr;
    engine::Sprite* missIcon_ = nullptr;
    engine::Sprite* okIcon_ = nullptr;
    engine::Sprite* goodIcon_ = nullptr;
    engine::Sprite* perfectIcon_ = nullptr;
    float ringScale_ = RING_START_SCALE;
    float ringStartScale_ = RING_START_SCALE;
    engine::RadialProgress* countdown_ = nullptr;
    GladionNS::Gladion hero_ = GladionNS::NONE;
    float timeFraction_ = START_TIME_FRACTION;
    int endCountdown_ = 0;
};
