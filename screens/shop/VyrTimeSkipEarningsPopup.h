#pragma once

#include <string>

#include "scenes/pages/AbstractScene.h"
#include "screens/shop/PopupClosing.h"

namespace engine {
class Scene;
}
class KSpriteNode;

/// Shows the credits a bought time skip earned. It pays nothing itself and is reachable only
/// by its page id.
class VyrTimeSkipEarningsPopup : public AbstractScene {
public:
    /// Read at init and emptied.
    static std::string TIME_SKIP_CREDITS_EARNED;

    static constexpr const char* LAYOUT = "VyrTimeSkipEarningsPopup.zip";
    static constexpr int REMOVAL_FRAMES = 7;

    static VyrTimeSkipEarningsPopup* create();
    static engine::Scene* scene();

    bool init() override;
    void update(float dt) override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    void animateIn();
    void animateOut();
    void doClose();
    int getCloseState() const { return closing_.closeState(); }

private:
    PopupClosing closing_{REMOVAL_FRAMES};
    KSpriteNode* fader = nullptr;
    engine::Node* root_ = nullptr;
    float blacknessScaleY_ = 1.0f;
};
