#pragma once

#include <cstdint>

#include "battle/IdleEarningsReward.h"
#include "battle/PageRequests.h"
#include "engine/base/Object.h"
#include "scenes/pages/AbstractScene.h"

namespace engine {
class Scene;
}
class BigNumber;
class KSpriteNode;
class VyrBuyWithIAPPopup;

/// Pays what the heroes earned while the player was away, and offers to double the credits by a
/// rewarded video or for diamonds. Closing pays, saves and reports. The battle shows it over
/// itself and keeps it until it shows the next one.
class VyrIdleEarningsPopup : public AbstractScene, public IdleEarningsRequest {
public:
    /// Read at init and emptied.
    /// The popup belongs to the idle-earnings tutorial; read at init and cleared.
    static bool TUTORIAL;
    /// Cleared by the battle before it shows the popup over the fast-forward clip; not read here.
    static bool BACKGROUND;
    /// When a popup that had asked for a video went away (seconds since the epoch).
    static std::int64_t LAST_VIDEO_POPUP_CLOSED_AT;

    static constexpr const char* LAYOUT = "VyrIdleEarningsPopup.zip";
    static constexpr int DOUBLE_COST = 5;
    static constexpr int MAX_JUNK = 1024;
    static constexpr int REMOVAL_FRAMES = 6;
    /// A replacement within this many seconds still takes the earlier popup's video.
    static constexpr int VIDEO_GRACE_SECONDS = 10;
    static constexpr const char* TUTORIAL_CREDITS = "15497";
    static constexpr int TUTORIAL_JUNK = 197;
    static constexpr int TUTORIAL_TYPE = 51;

    static VyrIdleEarningsPopup* create();
    static engine::Scene* scene();
    /// Tests: the statics back to their start values.
    static void resetStaticsForTesting();

    ~VyrIdleEarningsPopup() override;
    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    void animateIn();
    void animateOut();
    void updateVideo();
    void doClose();

    BigNumber* getCredits() const { return credits_.get(); }
    bool isDoubled() const { return doubled; }
    int getDoubleMethod() const { return doubleMethod; }
    int getJunkCount() const { return junkCount; }
    bool isClosing() const { return closeCountdown > 0 || closed_; }
    bool isTutorial() const { return isTutorial_; }
    bool isVideoStarted() const { return videoStarted; }
    VyrBuyWithIAPPopup* getBuyPopup() const { return buyPopup_.get(); }
    int getSecondsAway() const { return secondsAway; }

private:
    void doubleNow(int method, bool charge, const std::string& source);

    KSpriteNode* fader = nullptr;
    engine::Node* root_ = nullptr;
    engine::RefPtr<VyrBuyWithIAPPopup> buyPopup_;
    engine::RefPtr<BigNumber> credits_;
    bool doubled = false;
    bool isTutorial_ = false;
    bool videoStarted = false;
    int doubleCost = DOUBLE_COST;
    int junkCount = 0;
    int doubleMethod = 0;
    int closeCountdown = 0;
    int frameCount = 0;
    int devHoldFrames = 0;
    int secondsAway = 0;
    bool closed_ = false;
};
