#pragma once

#include "scenes/pages/AbstractScene.h"

namespace engine {
class Scene;
}

/// The details of one power card (picture, element, stars, level, duration, effect,
/// description) with a button to the shop for a locked card or to the upgrade popup for an
/// unlocked one. Opened by the power gallery over itself, with the gallery as its delegate.
class VyrPowerGalleryInfoPopup : public AbstractScene {
public:
    static int ABILITY;

    static VyrPowerGalleryInfoPopup* create();
    static engine::Scene* scene();

    bool init() override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    void doClose();
    int getAbility() const { return ability; }
    bool isClosed() const { return closed_; }

private:
    int ability = 0;
    bool closed_ = false;
};
