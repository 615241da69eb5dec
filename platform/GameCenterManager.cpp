/*
 * Merges the achievements held by the game service with the locally saved ones. The constructor
 * registers two callbacks at the bridge: the first runs per loaded service id and fills both the
 * host's record and loaded_, the second then compares that list with the saved keys. Sign-in,
 * reports and the achievement list pass straight to the bridge.
 */
#include "platform/GameCenterManager.h"

#include <algorithm>

#include "platform/GameCenterManagerBridge.h"
#include "platform/PlatformHost.h"

GameCenterManager& GameCenterManager::getInstance() {
    static GameCenterManager manager;
    return manager;
}

GameCenterManager::GameCenterManager() { registerCallbacks(); }

void GameCenterManager::registerCallbacks() {
    GameCenterManagerBridge& bridge = GameCenterManagerBridge::getInstance();
    // The lambdas may hold this because the instance is a function-local static that lives until
    // program exit.
    bridge.setOnAchievementLoad([this](const std::string& id) { onAchievementLoad(id); });
    bridge.setOnAchievementLoadFinished([this] { onAchievementLoadFinished(); });
}

bool GameCenterManager::isAuthenticated() { return GameCenterManagerBridge::getInstance().isAuthenticated(); }

void GameCenterManager::triggerGoodTimeToAuthenticate() {
    GameCenterManagerBridge::getInstance().triggerGoodTimeToAuthenticate();
}

void GameCenterManager::reportAchievement(const std::string& serviceId, bool showNotification) {
    GameCenterManagerBridge::getInstance().reportAchievement(serviceId, showNotification);
}

void GameCenterManager::showAchievementList() { GameCenterManagerBridge::getInstance().showAchievementList(); }

void GameCenterManager::onAchievementLoad(const std::string& serviceId) {
    PlatformHost& host = PlatformHost::get();
    const std::string localId = host.getAchievementLocalIDFromServerID(serviceId);
    // An id with no local counterpart is ignored, so loaded_ holds no empty ids.
    if (localId.empty()) return;
    if (!host.hasAchievement(localId)) host.addAchievement(localId);
    if (std::find(loaded_.begin(), loaded_.end(), localId) == loaded_.end()) loaded_.push_back(localId);
}

void GameCenterManager::onAchievementLoadFinished() {
    PlatformHost& host = PlatformHost::get();
    for (const std::string& localId : loaded_) {
        const std::vector<std::string> saved = host.getAchievementKeys();
        // onAchievementLoad has already added each listed id to the host, so a report goes out
        // just for an id the saved keys still lack, and without a notification.
        if (std::find(saved.begin(), saved.end(), localId) == saved.end()) {
            reportAchievement(host.getAchievementServerIDFromLocalID(localId), false);
        }
    }
}

void GameCenterManager::resetForTesting() {
    loaded_.clear();
    registerCallbacks();
}
