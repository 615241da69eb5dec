#pragma once

#include <string>
#include <vector>

/// The game's achievements on the platform's game service: sign-in, reports, the service's list,
/// and the achievements the service already holds for the player, which are recorded locally
/// without being reported back. Built on first use, which registers the two callbacks of the
/// Java layer. Main (renderer) thread only.
class GameCenterManager {
public:
    static GameCenterManager& getInstance();

    bool isAuthenticated();
    void triggerGoodTimeToAuthenticate();
    void reportAchievement(const std::string& serviceId, bool showNotification);
    void showAchievementList();

    /// One Google Play id the service holds: recorded in the saved state and listed once.
    void onAchievementLoad(const std::string& serviceId);
    /// Reports each listed achievement that the saved record lacks.
    void onAchievementLoadFinished();
    const std::vector<std::string>& loadedList() const { return loaded_; }
    /// Empties the list and registers the callbacks again (tests only).
    void resetForTesting();

private:
    GameCenterManager();
    void registerCallbacks();

    std::vector<std::string> loaded_;
};
