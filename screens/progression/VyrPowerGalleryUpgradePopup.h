#pragma once

#include "scenes/pages/AbstractScene.h"

namespace engine {
class Scene;
}

/// One power card before and after an upgrade (level, effect now and after), the prestige-point
/// balance and the cost; its upgrade button raises the card one level for prestige points.
/// Opened by the power gallery over itself, with the gallery as its delegate.
class VyrPowerGalleryUpgradePopup : public AbstractScene {
public:
    static int ABILITY;
    static constexpr int TUTORIAL = 753;

    static VyrPowerGalleryUpgradePopup* create();
    static engine::Scene* scene();

    bool init() override;
    void update(float dt) override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    void doClose();
    void showTutorialIfNecessary();

    int getAbility() const { return ability; }
    int getUpgradeCost() const { return upgradeCost; }
    bool getIsUpgrading() const { return isUpgrading; }
    bool isClosed() const { return closed_; }

private:
    int ability = 0;
    int upgradeCost = 0;
    bool isUpgrading = false;
    int frameCount = 0;
    bool closed_ = false;
};
