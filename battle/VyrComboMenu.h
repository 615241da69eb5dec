#pragma once

#include "engine/base/Color3B.h"
#include "engine/base/Rect.h"
#include "foundation/BigNumber.h"
#include "scenes/timeline/QuillanMenuScene.h"

/// The combo and damage meter of the battle.
///
/// It counts combos (hero-target and super-attack hits), lets an idle count decay by one every
/// 481 frames, keeps the highest combo as statistic 10 once the count passes its running maximum
/// (22 at start), and follows the current damage against the best combo-bar damage (statistic
/// 24). Its bars are its two overlay sprites cropped from below. The normal state advances it
/// once a frame through `update`; it takes itself off the engine's scheduling.
class VyrComboMenu : public QuillanMenuScene {
public:
    static constexpr int START_COMBO_MAX = 22;
    /// A count left alone drops by one once the decay counter has stood this long.
    static constexpr int DECAY_FRAMES = 480;

    static VyrComboMenu* create();
    ~VyrComboMenu() override;

    bool init() override;
    void onEnter() override;
    void update(float dt) override;
    void updateGraphics();
    void addCombo();
    void subtractCombo();
    void addDPS(float amount);
    void updateComboColor();
    void universallyPosition() override;
    void onResize() { universallyPosition(); }

    int getComboCount() const { return comboCount_; }
    int getComboMax() const { return comboMax_; }
    int getDecayCounter() const { return decayCounter_; }
    float getDpsLevel() const { return dpsLevel_; }
    float getShownDpsLevel() const { return shownDpsLevel_; }
    float getShownComboFill() const { return shownComboFill_; }
    int getFlashFrames() const { return flashFrames_; }
    /// The colour of the combo sprites for a count.
    static engine::Color3B colorForCount(int count);
    /// The fraction of a bar shown for a fill level (and, for the combo bar, the frames since the
    /// last combo, which dip it slightly).
    static float comboBarFraction(float shownFill, int decayCounter);
    static float damageBarFraction(float shownLevel);

protected:
    VyrComboMenu() = default;

private:
    void cropFromBelow(const char* name, const engine::Rect& loaded, float fraction);
    void refreshHighestDamage();
    void playFlash();

    int comboCount_ = 0;
    int comboMax_ = START_COMBO_MAX;
    int decayCounter_ = 0;
    float dpsLevel_ = 0.0f;
    float shownDpsLevel_ = 0.0f;
    float shownComboFill_ = 0.0f;
    int frameCounter_ = 0;
    BigNumber* shownHighestDamage_ = nullptr;
    bool refresh_ = false;
    int flashFrames_ = 0;
    engine::Rect comboOverlayRect_;
    engine::Rect damageOverlayRect_;
};
