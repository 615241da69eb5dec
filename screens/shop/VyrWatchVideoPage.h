#pragma once

#include <string>

#include "engine/base/Object.h"
#include "scenes/pages/AbstractScene.h"

namespace engine {
class Scene;
class TouchSet;
}  // namespace engine

/// Plays one rewarded video over whatever shows and reports the outcome to its opener. The
/// opener checks `attemptToShowAdvert`, sets the two inputs, pushes the page "watchVideo" and,
/// once it has popped, reads and clears the outputs. A public-service announcement played in
/// place of a video reports itself through the same outputs.
class VyrWatchVideoPage : public AbstractScene {
public:
    /// Set when the shown video (or announcement) ran to its end and earns its reward.
    static bool DID_FINISH;
    /// Set when the shown video (or announcement) has ended.
    static bool HAS_ENDED;
    /// Set when no video could start; the page base shows the connection warning and clears it.
    static bool DID_FAIL_TO_START;
    /// The reward as the opener wants it reported; the placement (1 to 4). Reset by init.
    static std::string VIDEO_REWARD_AMOUNT;
    static int VIDEO_PLACEMENT_TYPE;

    static constexpr int CLOSE_FRAMES = 7200;
    static constexpr int SPINNER_FRAMES = 60;
    static constexpr int START_FRAMES = 360;
    /// A tap cancels the wait from this frame on.
    static constexpr int TAP_CANCEL_FRAMES = 121;
    static constexpr float SPINNER_DEGREES = 1.1f;

    static VyrWatchVideoPage* create();
    static engine::Scene* scene();

    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onTouchesEnded(engine::TouchSet* touches) override;
    void keyBackClicked() override;

    void trackVideoEvent(const std::string& eventName);
    void doClose();

    int getFrameCount() const { return frameCount; }
    bool isVideoStarted() const { return videoStarted; }
    bool isClosed() const { return closed_; }
    QuillanMenuScene* getSpinner() const { return spinner_.get(); }
    int getPlacementType() const { return placementType; }
    const std::string& getRewardAmount() const { return rewardAmount; }

private:
    int frameCount = 0;
    int closeCountdown = CLOSE_FRAMES;
    bool videoStarted = false;
    int placementType = 0;
    std::string rewardAmount;
    bool wasVideoReadyOnEnter = false;
    engine::RefPtr<QuillanMenuScene> spinner_;
    bool closed_ = false;
};
