/*
 * Passes game-service calls on to VyrJniHelper and limits how often a sign-in is requested. The
 * time of the last request is a file-level variable, so it is shared by all callers and starts at
 * 0 in a new process.
 */
#include "platform/GameCenterManagerBridge.h"

#include "foundation/NumberUtil.h"
#include "platform/VyrJniHelper.h"

namespace {
std::int64_t g_lastSignInRequest = 0;
}  // namespace

GameCenterManagerBridge& GameCenterManagerBridge::getInstance() {
    static GameCenterManagerBridge bridge;
    return bridge;
}

bool GameCenterManagerBridge::isAuthenticated() { return VyrJniHelper::isAuthenticatedJNI(); }

void GameCenterManagerBridge::triggerGoodTimeToAuthenticate() {
    const std::int64_t now = NumberUtil::getCurrentTime();
    // With the last request at 100, a call at 105 is dropped (5 < 6) and one at 106 goes through.
    // A dropped call leaves the stored time alone, so repeated calls cannot push the next sign-in
    // further away.
    if (now - g_lastSignInRequest < SIGN_IN_INTERVAL_SECONDS) return;
    g_lastSignInRequest = now;
    VyrJniHelper::triggerGoodTimeToAuthenticateJNI();
}

void GameCenterManagerBridge::reportAchievement(const std::string& serviceId, bool showNotification) {
    VyrJniHelper::reportAchievementJNI(serviceId, showNotification);
}

void GameCenterManagerBridge::showAchievementList() { VyrJniHelper::showAchievementListJNI(); }

void GameCenterManagerBridge::setOnAchievementLoad(std::function<void(const std::string&)> callback) {
    VyrJniHelper::setOnAchievementLoadJNI(std::move(callback));
}

void GameCenterManagerBridge::setOnAchievementLoadFinished(std::function<void()> callback) {
    VyrJniHelper::setOnAchievementLoadFinishedJNI(std::move(callback));
}

void GameCenterManagerBridge::resetForTesting() { g_lastSignInRequest = 0; }
