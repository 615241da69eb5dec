#pragma once

#include <cstdint>

#include "engine/base/Object.h"
#include "scenes/pages/AbstractScene.h"
#include "screens/shop/VyrBuyWithIAPPopup.h"
#include "state/CrateReward.h"

namespace engine {
class Scene;
}

/// The last step before a prestige: the planet spirit Orvena explains what stays with the player,
/// and because the collected crates go with the run, the page offers to open them all at once for
/// diamonds before continuing. Continuing applies the prestige to the saved state and hands over
/// to the villain battle.
class VyrPrestigeInfoPopup2 : public AbstractScene {
public:
    static constexpr int LOCATION = 10;
    static constexpr int REFRESH_FRAMES = 30;
    /// The crate kind that the combined prize of all opened crates is shown as (elite).
    static constexpr int COMBINED_CRATE_TYPE = 10;
    /// The crate that stands in when no slot holds one (steel).
    static constexpr int STAND_IN_CRATE_TYPE = 2;
    /// Diamonds added when the opened crates hold only credits.
    static constexpr int CONSOLATION_DIAMONDS = 10;

    static VyrPrestigeInfoPopup2* create();
    static engine::Scene* scene();

    /// The prestige computation and the run's reset of the saved state.
    static void applyPrestigeToUserFile();
    /// Prestige points paid for reaching the stage: the sum of 0.15 x s^1.03 for every stage
    /// passed (each term in single precision), truncated.
    static int computeStagePoints(std::int64_t stage);
    /// The points one boss stage pays: 5 below 30, 10 below 55, else 15.
    static int bossStageValue(std::int64_t stage);
    /// Prestige points paid for bosses: the boss stages after `paidUpTo` and before `stage`, and
    /// again, multiplied, those from the villain stage on (the overkill bosses).
    static int computeBossPoints(std::int64_t paidUpTo, std::int64_t stage, std::int64_t murkhulStage,
                                 float (*random)());

    bool init() override;
    void update(float dt) override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    void applyWrapper();
    void animateIn();
    void updateUnlockAllCratesUI();
    void openAllCollectedCrates(bool unused);
    void doPrestige();

    engine::Node* getPanel() const { return panel; }
    int getExitCountdown() const { return exitCountdown; }
    VyrBuyWithIAPPopup* getBuyPopup() const { return buyPopup.get(); }
    bool hasPrestiged() const { return prestiged_; }

private:
    engine::Node* panel = nullptr;
    engine::Node* hud = nullptr;
    int exitCountdown = 0;
    engine::RefPtr<VyrBuyWithIAPPopup> buyPopup;
    int frameCount = 0;
    bool prestiged_ = false;
};
