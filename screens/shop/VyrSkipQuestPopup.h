#pragma once

#include "engine/base/Object.h"
#include "engine/base/Point.h"
#include "scenes/pages/AbstractScene.h"

namespace engine {
class Scene;
}
class KSpriteNode;
class VyrBuyWithIAPPopup;

/// Finishes one open quest at once, for diamonds or for a rewarded video. A shortfall hands over
/// to the buy-with-diamonds-pack popup and waits for it.
class VyrSkipQuestPopup : public AbstractScene {
public:
    /// The quest slot (1 to 3) to skip.
    static int QUEST_SLOT;

    static constexpr const char* LAYOUT = "VyrSkipQuestPopup.zip";
    static constexpr int REMOVAL_FRAMES = 6;

    static VyrSkipQuestPopup* create();
    static engine::Scene* scene();

    bool init() override;
    void update(float dt) override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    void animateIn();
    void animateOut();
    void doClose();
    /// Raises the panel and lays a dark backdrop under it; nothing calls it.
    void nudgeUp();

    int getSkipCost() const { return skipCost; }
    bool isClosing() const { return closeCountdown > 0 || closed_; }
    bool isWaitingForVideo() const { return waitingForVideo; }
    VyrBuyWithIAPPopup* getBuyPopup() const { return buyPopup_.get(); }

private:
    KSpriteNode* fader = nullptr;
    engine::Node* root_ = nullptr;
    engine::RefPtr<VyrBuyWithIAPPopup> buyPopup_;
    engine::Point panelPosition;
    int questSlot = 0;
    int skipCost = 0;
    int closeCountdown = 0;
    bool waitingForVideo = false;
    bool closed_ = false;
};
