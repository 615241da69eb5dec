#pragma once

#include <cstdint>
#include <string>

#include "battle/PageRequests.h"
#include "engine/base/Object.h"
#include "scenes/pages/AbstractScene.h"
#include "screens/shop/VyrBuyWithIAPPopup.h"

namespace engine {
class Scene;
}
class KSpriteNode;

/// The drone crate's prize: the player decodes a scrambled message for two seconds; a scripted
/// draw decides success (credits, or diamonds in the diamond variant) or failure, after which a
/// rewarded video (or, on some requests, a public-service announcement) or 5 diamonds retry.
class VyrDroneCratePopup : public AbstractScene, public DroneCrateOffer {
public:
    static constexpr const char* LAYOUT = "VyrDroneCratePopup.zip";
    static constexpr int DECODE_FRAMES = 120;
    static constexpr int RETRY_COST = 5;
    /// `DroneRewardTypeNS`: 1 credits, 2 diamonds.
    static constexpr int REWARD_SOFT = 1;
    static constexpr int REWARD_HARD = 2;

    static VyrDroneCratePopup* create();
    /// Over the location background when a page is pushed or no battle exists.
    static engine::Scene* scene();
    ~VyrDroneCratePopup() override;

    bool init() override;
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    int getDroneCountByPeriodHrs(int kind, int hours) override;
    void setVideoDiamondReward(std::int64_t diamonds) override;
    void setVideoDPSReward(const std::string& value, float amount);
    void updateVideo();
    void doClose();
    void animateIn();
    void animateOut();

    /// The scripted outcome of an attempt, before the overrides: the user file's first four bytes
    /// and the attempts so far seed a shuffle of three failures and six successes.
    static bool scriptedSuccess(const std::string& userFileId, std::int64_t attempted, int attemptIndex);

    int getDecodeFrames() const { return decodeFrames; }
    int getDecodeAttempts() const { return decodeAttempts; }
    int getVideosFinished() const { return videosFinished; }
    bool getIsDiamondOffer() const { return isDiamondOffer; }
    bool getVideoRequested() const { return videoRequested; }
    bool getPsaShown() const { return psaShown; }
    const std::string& getRewardValue() const { return rewardValue; }
    VyrBuyWithIAPPopup* getBuyPopup() const { return buyPopup.get(); }
    bool isClosed() const { return closed_; }

private:
    void startDecoding();
    void decodeFrame();
    void drawOutcome();
    void requestVideo();
    void retryWithDiamonds();
    void startLoopSound();
    void stopLoopSound();
    void updateDevHold();

    KSpriteNode* fader = nullptr;
    engine::Node* layoutRoot_ = nullptr;
    int decodeFrames = 0;
    int videosFinished = 0;
    int decodeAttempts = 0;
    int hardDronesRewarded = 0;
    int softDronesRewarded = 0;
    std::string rewardValue;
    int loopSoundId = 0;
    std::int64_t retryCost = RETRY_COST;
    std::int64_t diamondReward = 0;
    float dpsRewardAmount = 0.0f;
    engine::RefPtr<VyrBuyWithIAPPopup> buyPopup;
    bool psaInProgress = false;
    bool isDiamondOffer = false;
    bool psaShown = false;
    bool videoRequested = false;
    int enterCount_ = 0;
    int watchHeldFrames_ = 0;
    bool closed_ = false;
};
