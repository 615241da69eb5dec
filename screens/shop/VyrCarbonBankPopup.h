#pragma once

#include "scenes/pages/AbstractScene.h"
#include "screens/shop/KeptPopupScene.h"

namespace engine {
class Scene;
}

/// What the carbon bank holds, sold as one store product; buying empties the bank. The shop
/// opens it centred, the recycling plant high on the screen. It closes on the update after a
/// close without an out animation.
class VyrCarbonBankPopup : public AbstractScene {
public:
    /// True: the panel at half the page height; false: at 0.8. Kept as the last opener left it.
    static bool CENTERED;

    static constexpr const char* LAYOUT = "VyrCarbonBankPopup.zip";
    static constexpr int CARBON_TO_OPEN = 2500;
    static constexpr int CARBON_FOR_BONUS = 2020;

    static VyrCarbonBankPopup* create();
    static engine::Scene* scene();
    /// The bonus badge's percentage: carbon / 20 - 100.
    static int bonusPercent(int carbon) { return carbon / 20 - 100; }

    ~VyrCarbonBankPopup() override;
    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    void applyWrapper();
    void animateIn();
    void doClose();
    /// The shop's close when the carbon bank was bought while this popup was open.
    void closeExternally() { doClose(); }

    int getCloseState() const { return closeState; }
    engine::Node* getHolder() const { return holder; }
    const KeptPopupScene& getPleaseWait() const { return pleaseWait_; }

private:
    engine::Node* holder = nullptr;
    KeptPopupScene pleaseWait_;
    int frameCount = 0;
    int closeState = 0;
};
