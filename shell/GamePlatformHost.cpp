#include "shell/GamePlatformHost.h"

#include <memory>

#include "foundation/VyrContentManager.h"
#include "platform/GameCenterManager.h"
#include "platform/IAPManagerBridge.h"
#include "platform/InAppMessageManager.h"
#include "platform/VyrAdvertisementManager.h"
#include "platform/VyrCloudSaveManager.h"
#include "platform/VyrJniHelper.h"
#include "scenes/pages/AbstractScene.h"
#include "foundation/BigNumber.h"
#include "foundation/JSONObject.h"
#include "state/KUserManager.h"
#include "state/VyrAchievementsManager.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrGameManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

namespace {
KUserManager* store() { return KUserManager::sharedManager(); }
VyrUserManager* player() { return VyrUserManager::sharedManager(); }
std::int64_t whole(BigNumber* number) { return number ? number->getValueAsLongLong() : 0; }
}  // namespace

void GamePlatformHost::installAll() {
    PlatformHost::install(std::make_unique<GamePlatformHost>());
    VyrJniHelper::setTransactionReceiversJNI(
        [](const std::string& productId, const std::string& transactionId) {
            IAPManagerBridge::sharedManager()->addTransaction(productId, transactionId);
        },
        [](const std::string& productId) { IAPManagerBridge::sharedManager()->provideContentForProduct(productId); });
    VyrJniHelper::setCloudIDReceiverJNI([](const std::string& id) { VyrCloudSaveManager::sharedManager()->setCloudID(id); });
    // Registers the achievement callbacks, so that the natives find them whenever the service calls.
    GameCenterManager::getInstance();
}

bool GamePlatformHost::isStoreReady() { return KUserManager::READY; }

int GamePlatformHost::getIntValueForKey(const std::string& key) { return store()->getIntValueForKey(key); }

void GamePlatformHost::setIntValueForKey(int value, const std::string& key) { store()->setIntValueForKey(value, key); }

std::int64_t GamePlatformHost::getLongValueForKey(const std::string& key) { return store()->getLongValueForKey(key); }

void GamePlatformHost::setLongValueForKey(std::int64_t value, const std::string& key) {
    store()->setLongValueForKey(value, key);
}

std::string GamePlatformHost::getStringValueForKey(const std::string& key) { return store()->getStringValueForKey(key); }

void GamePlatformHost::flushIfNecessary() { store()->flushIfNecessary(); }

std::string GamePlatformHost::getCloudUUID() { return store()->getCloudUUID(false); }

std::string GamePlatformHost::getUserFileUUID() { return store()->getUserFileUUID(); }

std::string GamePlatformHost::getGoogleUUID() { return store()->getGoogleUUID(); }

void GamePlatformHost::mergeGoogleAndUserUUID(bool allowed) { store()->mergeGoogleAndUserUUID(allowed); }

std::string GamePlatformHost::getUserFileJSONString() { return store()->getUserFileJSONString(); }

bool GamePlatformHost::restoreFromText(const std::string& text) { return store()->reloadFromText(text); }

bool GamePlatformHost::getCanPurchaseProduct(const std::string& productId) {
    return store()->getCanPurchaseProduct(productId);
}

bool GamePlatformHost::pageTapBlocked() { return AbstractScene::IAM_TAP_BLOCKED; }

void GamePlatformHost::resetMessagePolling() { AbstractScene::BRAZE_IAM_POLLING_FRAME = 0; }

bool GamePlatformHost::getHasTransactionAlreadyBeenHandled(const std::string& transactionId) {
    return player()->getHasTransactionAlreadyBeenHandled(transactionId);
}

void GamePlatformHost::addIAP(const std::string& productId, const std::string& transactionId, int diamonds) {
    player()->addIAP(productId, transactionId, diamonds);
}

int GamePlatformHost::getFirstPurchaseBonusForIAP(const std::string& productId) {
    return player()->getFirstPurchaseBonusForIAP(productId);
}

int GamePlatformHost::getAB() { return player()->getAB(); }

bool GamePlatformHost::getIsDailyPackIdentifier(const std::string& productId) {
    return VyrUserManager::getIsDailyPackIdentifier(productId);
}

std::int64_t GamePlatformHost::getCarbonCount() { return player()->getCarbonCount(); }

std::int64_t GamePlatformHost::getTotalDiamonds() { return player()->getTotalDiamonds(); }

std::int64_t GamePlatformHost::getStage() { return VyrGameManager::sharedManager()->getStage(); }

void GamePlatformHost::disableFlush(int reason, bool on) { player()->disableFlush(reason, on); }

int GamePlatformHost::isFlushDisabled() { return static_cast<int>(player()->isFlushDisabled()); }

std::int64_t GamePlatformHost::getProgressAmount() { return player()->getProgressAmount(); }

void GamePlatformHost::setProgressAmount(std::int64_t amount) { player()->setProgressAmount(amount); }

std::int64_t GamePlatformHost::computeProgressAmount() {
    const std::int64_t runs = VyrBalancingManager::getPrestigeCount() + VyrBalancingManager::getMurkhulStage();
    const std::int64_t defeated =
        VyrObjectivesManager::sharedManager()->getLongValueForStat(StatTypeNS::ENEMIES_DEFEATED);
    return runs * 100 + VyrGameManager::sharedManager()->getStage() * 10 + defeated;
}

void GamePlatformHost::updateSyncedValues() {
    VyrBalancingManager::updatePrestigeCountSynced();
    VyrUserManager* state = player();
    state->updateRankSynced();
    state->updateTotalDiamondsSynced();
    state->updateTotalCreditsSynced();
    state->updateTotalPrestigePointsSynced();
    state->updateLastCloudSaveTimestamp();
}

std::string GamePlatformHost::getTotalCreditsSyncedText() {
    BigNumber* credits = player()->getTotalCreditsSynced();
    return credits ? credits->toPrettyString() : std::string();
}

std::int64_t GamePlatformHost::getTotalDiamondsSynced() { return player()->getTotalDiamondsSynced(); }

std::int64_t GamePlatformHost::getTotalPrestigePointsSynced() { return player()->getTotalPrestigePointsSynced(); }

std::int64_t GamePlatformHost::getRankSynced() { return player()->getRankSynced(); }

std::int64_t GamePlatformHost::getPrestigeCountSynced() { return VyrBalancingManager::getPrestigeCountSynced(); }

bool GamePlatformHost::isGDPROptedIn() { return player()->isGDPROptedIn(); }

bool GamePlatformHost::acceptedPrivacyPerformance() { return player()->acceptedPrivacyPerformance(); }

bool GamePlatformHost::acceptedPrivacyTargetedAds() { return player()->acceptedPrivacyTargetedAds(); }

void GamePlatformHost::setGDPROptedIn(bool optedIn) { player()->setGDPROptedIn(optedIn); }

void GamePlatformHost::setPrivacySettingPerformance(bool accepted) { player()->setPrivacySettingPerformance(accepted); }

void GamePlatformHost::setPrivacySettingTargetedAds(bool accepted) { player()->setPrivacySettingTargetedAds(accepted); }

void GamePlatformHost::setPrivacyPopupTriggered() { player()->setPrivacyPopupTriggered(); }

bool GamePlatformHost::hasPrivacyPopupTriggered() { return player()->hasPrivacyPopupTriggered(); }

void GamePlatformHost::setCloudSaveAccepted() { player()->setCloudSaveAccepted(); }

void GamePlatformHost::setCloudSaveEnabled(bool enabled) { player()->setCloudSaveEnabled(enabled); }

void GamePlatformHost::triggerCloudSave() { player()->triggerCloudSave(); }

std::int64_t GamePlatformHost::getIAMRewardedByPeriodHrs(int rewardType, int hours) {
    return whole(player()->getIAMRewardedByPeriodHrs(rewardType, hours));
}

void GamePlatformHost::addToTotalDiamonds(int amount, const std::string& source) {
    player()->addToTotalDiamonds(amount, source);
}

void GamePlatformHost::addToTotalPrestigePoints(int amount, int trackingSource) {
    player()->addToTotalPrestigePoints(amount, trackingSource);
}

void GamePlatformHost::addToTotalCredits(const std::string& amountText, const std::string& source) {
    BigNumber* amount = BigNumber::createWithString(amountText);
    if (amount) player()->addToTotalCredits(amount, source);
}

std::string GamePlatformHost::getAchievementLocalIDFromServerID(const std::string& serverId) {
    return VyrAchievementsManager::sharedManager()->getAchievementLocalIDFromServerIDAndroid(serverId);
}

std::string GamePlatformHost::getAchievementServerIDFromLocalID(const std::string& localId) {
    return VyrAchievementsManager::sharedManager()->getAchievementServerIDFromLocalIDAndroid(localId);
}

bool GamePlatformHost::hasAchievement(const std::string& localId) { return player()->hasAchievement(localId); }

void GamePlatformHost::addAchievement(const std::string& localId) { player()->addAchievement(localId); }

std::vector<std::string> GamePlatformHost::getAchievementKeys() {
    std::vector<std::string> keys;
    const JSONObject achievements = player()->getAchievements();
    for (const auto& entry : achievements) keys.push_back(entry.first);
    return keys;
}
