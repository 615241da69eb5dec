#pragma once

#include <cstdint>
#include <functional>
#include <string>

/// The layer below `GameCenterManager` that calls the Java `KGooglePlayManager` through
/// `VyrJniHelper` and throttles sign-in requests to one per 6 seconds.
class GameCenterManagerBridge {
public:
    static constexpr std::int64_t SIGN_IN_INTERVAL_SECONDS = 6;

    static GameCenterManagerBridge& getInstance();

    bool isAuthenticated();
    /// Dropped silently within 6 seconds of the previous request.
    void triggerGoodTimeToAuthenticate();
    void reportAchievement(const std::string& serviceId, bool showNotification);
    void showAchievementList();
    void setOnAchievementLoad(std::function<void(const std::string&)> callback);
    void setOnAchievementLoadFinished(std::function<void()> callback);

    /// Forgets the last sign-in request (tests only).
    static void resetForTesting();
};
