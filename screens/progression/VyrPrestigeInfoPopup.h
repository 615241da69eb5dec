#pragma once

#include "scenes/pages/AbstractScene.h"

namespace engine {
class Scene;
}

/// The first step of a prestige: what the run has reached (stage, damage per second, credits
/// for prestiging) and a ready button that leads to the second step.
class VyrPrestigeInfoPopup : public AbstractScene {
public:
    /// When set, the popup fills its three values again on its next frame and clears it.
    static bool UPDATE;
    static constexpr int LOCATION = 10;

    static VyrPrestigeInfoPopup* create();
    static engine::Scene* scene();

    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    void updateLabels();
    void showTutorialIfNecessary() {}
    engine::Node* getPanel() const { return panel; }

private:
    engine::Node* panel = nullptr;
};
