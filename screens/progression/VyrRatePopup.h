#pragma once

#include <cstdint>
#include <string>

#include "scenes/pages/AbstractScene.h"
#include "screens/shop/PopupClosing.h"

namespace engine {
class Scene;
}

/// Asks the player to rate the game in the store; "maybe never" asks once more whether to stop
/// asking. The answer goes to the saved "rate_my_app" (0 ask later, 1 never, 2 rated), which the
/// popup timing rules read. Each question reports at most one rating event.
class VyrRatePopup : public AbstractScene {
public:
    static constexpr const char* LAYOUT = "VyrRatePopup.zip";
    static constexpr const char* RATE_KEY = "rate_my_app";
    enum Answer { LATER = 0, NEVER = 1, RATED = 2 };

    /// `VyrPopupManager::onRate()`, told when the popup shows; registered by its owner.

    static VyrRatePopup* create();
    static engine::Scene* scene();

    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    void doRate(int value);
    void trackRatingEvent(const std::string& event, const std::string& action);

    std::int64_t getAskTime() const { return askTime; }
    int getAskStep() const { return askStep; }
    bool isClosed() const { return closing_.isClosing(); }

private:
    std::int64_t askTime = 0;
    int askStep = 0;
    PopupClosing closing_{0};
};
