#pragma once

#include "battle/PageRequests.h"
#include "scenes/pages/AbstractScene.h"

namespace engine {
class Scene;
}

/// Tells the player the game needs a connection while the country (for the privacy rules)
/// cannot be detected. Closes by itself once a country is found, or on retry.
class VyrInternetNoticePopup : public AbstractScene, public InternetNoticeRequest {
public:

    static constexpr const char* LAYOUT = "VyrInternetNoticePopup.zip";
    static constexpr float ANIMATE_IN_PERIOD = 0.375f;
    /// The country is asked on frames 3, 33, 63 ...
    static constexpr int COUNTRY_POLL_FRAMES = 30;

    static VyrInternetNoticePopup* create();
    static engine::Scene* scene();
    /// Tests: the statics back to their start values.
    static void resetStaticsForTesting();

    bool init() override;
    void update(float dt) override;
    void onMenuItemPressed(engine::Node* sender) override;
    /// The notice cannot be dismissed with the back key.
    void keyBackClicked() override {}

    void doContinue();
    bool isClosed() const { return closed_; }
    engine::Node* getLayoutRoot() const { return root_; }

private:
    int frameCount = 0;
    engine::Node* root_ = nullptr;
    bool closed_ = false;
};
