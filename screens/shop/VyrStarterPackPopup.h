#pragma once

#include "scenes/pages/AbstractScene.h"
#include "screens/shop/KeptPopupScene.h"
#include "screens/shop/PopupClosing.h"

namespace engine {
class Scene;
}
class KSpriteNode;

/// Sells the one-time starter pack during the first two days of play. The battle shows it over
/// itself; the purchase grant delivers the contents, and the popup closes once the pack counts
/// as bought. Opened without a battle, it ends by going to the battle.
class VyrStarterPackPopup : public AbstractScene {
public:
    static constexpr const char* LAYOUT = "VyrStarterPack.zip";
    static constexpr int REMOVAL_FRAMES = 7;
    static constexpr int PURCHASE_DELAY = 3;
    static constexpr const char* SOFT_CURRENCY = "200T";

    static VyrStarterPackPopup* create();
    static engine::Scene* scene();

    ~VyrStarterPackPopup() override;
    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    void updateExpireTime();
    void doClose();
    void animateIn();
    void animateOut();

    int getCloseState() const { return closing_.closeState(); }
    bool getCanBuy() const { return canBuy; }
    int getPurchaseCountdown() const { return purchaseCountdown; }
    const KeptPopupScene& getPleaseWait() const { return pleaseWait_; }
    /// Whether a point on the screen lies on the pack's artwork.
    bool isOnArtwork(const engine::Point& worldPoint) const;

private:
    KSpriteNode* fader = nullptr;
    engine::Node* root_ = nullptr;
    KeptPopupScene pleaseWait_;
    int frameCount = 0;
    PopupClosing closing_{REMOVAL_FRAMES};
    int purchaseCountdown = 0;
    bool canBuy = true;
};
