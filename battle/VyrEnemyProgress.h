#pragma once

#include "scenes/timeline/QuillanMenuScene.h"

class AbstractEnemy;

/// The HUD widget above the battle naming the current enemy with its health bar and remaining
/// health; in a boss fight it adds the boss timer and, when the fight goes badly, a forfeit
/// button. The HUD places it; the battle drives its visibility and compact mode.
class VyrEnemyProgress : public QuillanMenuScene {
public:
    /// The live widget, or null.
    static VyrEnemyProgress* INSTANCE;
    static constexpr int SAMPLE_FRAMES = 120;
    static constexpr int HIDE_AFTER_FRAMES = 30;

    static VyrEnemyProgress* create();
    /// Releases the live widget's own reference (tests, teardown).
    static void releaseInstance();
    ~VyrEnemyProgress() override;

    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    /// The bar jumps to the enemy's ratio and the texts refresh now.
    void updateImmediately();
    void setCompact(bool compact);

    /// Whether a boss fight going this badly offers the forfeit button.
    static bool shouldOfferForfeit(float timeRatio, float healthRatio, float healthDrop, long prestigeCount);
    /// Time left over time allowed; 0 when no time is allowed.
    static float timeRatio(int framesLeft, int framesAllowed);

    bool isBossMode() const { return bossMode_; }
    bool isForfeitShown() const { return forfeitShown_; }
    float getHealthRatio() const { return healthRatio_; }
    float getHealthDrop() const { return healthDrop_; }
    int getFramesAtZeroHealth() const { return framesAtZero_; }

private:
    void refreshTexts();
    void introduce(AbstractEnemy* enemy);

    AbstractEnemy* lastEnemy_ = nullptr;
    int framesAtZero_ = 0;
    int frameCounter_ = 0;
    bool refreshNow_ = false;
    bool bossMode_ = false;
    bool forfeitShown_ = false;
    float healthRatio_ = 0.0f;
    float healthSample_ = 0.0f;
    float healthDrop_ = 0.0f;
};
