#pragma once

#include <cstdint>

#include "engine/base/Color3B.h"
#include "engine/base/Object.h"
#include "scenes/pages/AbstractScene.h"

namespace engine {
class BitmapFontLabel;
class ColorLayer;
class RadialProgress;
class Scene;
}  // namespace engine
class AnimatedMenuScene;
class BigNumber;
class TextLabel;
class VyrInfoPopup;

/// The villain battle that closes every prestige. After the fight's info popup and a scripted
/// intro, the player taps as fast as possible during a window marked in the timeline to charge
/// the hero's attack: the charge fills a bonus from 0 to 100 % and unlocks up to three reward
/// tiers. The outro plays, the page pays a share of the prestige's stage points by the tier
/// reached and leaves through the post-prestige announcement.
///
/// The timeline runs at 40 frames a second while the code runs at 60.
class VyrPrestigePage : public AbstractScene {
public:
    static constexpr float TIMELINE_SPEED = 40.0f;
    static constexpr int FULL_BONUS_TAPS = 135;

    static VyrPrestigePage* create();
    static engine::Scene* scene();

    /// The charge bonus of a number of counted taps: floor(sin(pi/2 x taps/135) x 100).
    static int bonusForTaps(int taps);
    /// The reward tier after one step from `tier` at a bonus (at most one step per update).
    static int nextTier(int tier, int bonusPercent);
    /// Prestige points the villain battle pays: ceil(max(2, stage points) x the tier's share).
    static int pointsFor(int stagePoints, int tier);

    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;
    void onTouchesBegan(engine::TouchSet* touches) override;

    void setState(int state);
    void updateStateTutty(float dt);
    void updateStateIntro(float dt);
    void updateStateTappy(float dt);
    void updateStateOutro(float dt);
    void updateGraphics();
    void resetTapHint();
    void showTapHint();
    void updateTapHint();
    void doExit();

    int getState() const { return state; }
    int getTaps() const { return taps; }
    int getBonusPercent() const { return bonusPercent; }
    int getRewardTier() const { return rewardTier; }
    int getFramesSinceTouch() const { return framesSinceTouch; }
    bool hasExited() const { return exited_; }
    VyrInfoPopup* getInfoPopup() const { return infoPopup.get(); }
    QuillanMenuScene* getTotalizer() const { return totalizer.get(); }
    TextLabel* getTapHintLabel() const { return tapHintLabel; }
    engine::BitmapFontLabel* getTimerLabel() const { return timerLabel.get(); }

private:
    void addTierEffects(int tier);

    engine::RefPtr<engine::BitmapFontLabel> timerLabel;
    TextLabel* tapHintLabel = nullptr;
    engine::RefPtr<engine::RadialProgress> chargePie;
    engine::Node* heroWrapper = nullptr;
    engine::RefPtr<AnimatedMenuScene> heroClip;
    engine::RefPtr<AnimatedMenuScene> chargeClip;
    engine::RefPtr<QuillanMenuScene> totalizer;
    engine::ColorLayer* tapFlash = nullptr;
    engine::RefPtr<BigNumber> reward;
    engine::RefPtr<VyrInfoPopup> infoPopup;
    engine::Color3B bonusColour;
    float timelineSpeed = TIMELINE_SPEED;
    float timelineAccumulator = 0.0f;
    float shake = 0.0f;
    bool popLabelActive = false;
    bool tapHintDone = true;
    int state = 0;
    int stateFrames = 0;
    int framesSinceTouch = 999;
    int taps = 0;
    int bonusPercent = 0;
    int tapClips = 0;
    int hoverFrames = 0;
    int chargeSoundId = 0;
    int rewardTier = 0;
    int tapHintFrame = 0;
    bool exited_ = false;
};
