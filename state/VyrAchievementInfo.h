#pragma once

#include <string>

class VyrAchievementsManager;

/// One achievement of "achievements.json", bound to its built-in check (none for an id without a
/// check: such an achievement is never earned). Copied by value.
struct VyrAchievementInfo {
    using Check = void (VyrAchievementsManager::*)();

    std::string title;
    std::string description;
    std::string localId;
    std::string androidId;
    std::string iosId;
    bool showNotification = false;
    Check check = nullptr;
};
