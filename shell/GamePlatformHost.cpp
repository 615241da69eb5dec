/*
 * Forwards the platform services' questions and orders to the game's managers, mostly one call for
 * one call. Calls on the key-value store go through store() and work before the player's state
 * exists. Calls on the player's progress, privacy choices, cloud save and achievements go through
 * player(), which may be null: getters then answer 0, false or an empty text or list, and setters
 * do nothing. A few answers come from rule managers or statics and need no player. installAll puts
 * the host in place and then connects the native callbacks.
 */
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
// Asks for the shared manager each time instead of keeping the pointer, because the plain store is
// replaced when the boot page makes the player's state; a cached pointer would still name the old
// one.
KUserManager* store() { return KUserManager::sharedManager(); }
// The player's state once the boot page made it; before that the platform gets neutral answers,
// and nothing here makes it early (that would drop the plain store others still hold).
VyrUserManager* player() { return dynamic_cast<VyrUserManager*>(KUserManager::peekInstance()); }
// Turns a null number into 0, so callers can pass a manager's result straight in.
std::int64_t whole(BigNumber* number) { return number ? number->getValueAsLongLong() : 0; }
}  // namespace

// The host goes in before the receivers are connected, so a native callback that arrives at once
// already finds the game's answers instead of the neutral ones.
void GamePlatformHost::installAll() {
    PlatformHost::install(std::make_unique<GamePlatformHost>());
    // The receivers capture nothing and look their manager up when called, so connecting them does
    // not create the purchase or cloud managers during start-up.
    VyrJniHelper::setTransactionReceiversJNI(
        [](const std::string& productId, const std::string& transactionId) {
            IAPManagerBridge::sharedManager()->addTransaction(productId, transactionId);
        },
        [](const std::string& productId) { IAPManagerBridge::sharedManager()->provideContentForProduct(productId); });
    VyrJniHelper::setCloudIDReceiverJNI([](const std::string& id) { VyrCloudSaveManager::sharedManager()->setCloudID(id); });
    // Registers the achievement callbacks, so that the natives find them whenever the service calls.
    GameCenterManager::getInstance();
}

// KIntroPage::createManagers raises this flag right after the player's firstRun, so a true answer
// also means that step is over.
bool GamePlatformHost::isStoreReady() { return KUserManager::READY; }

// The key-value calls have no null check and no neutral answer: they reach whichever store is
// current, the plain one early in the boot and the player's later.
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

// Asked of the store and not of player(), so it is answered by the manager even while the purchase
// records below still give neutral answers.
bool GamePlatformHost::getCanPurchaseProduct(const std::string& productId) {
    return store()->getCanPurchaseProduct(productId);
}

bool GamePlatformHost::pageTapBlocked() { return AbstractScene::IAM_TAP_BLOCKED; }

// The counter is a static shared by all pages, so the reset holds for whichever page is on screen.
void GamePlatformHost::resetMessagePolling() { AbstractScene::BRAZE_IAM_POLLING_FRAME = 0; }

// False has two meanings, "not handled" and "no player's state yet"; a caller that must tell them
// apart has to check readiness first.
bool GamePlatformHost::getHasTransactionAlreadyBeenHandled(const std::string& transactionId) {
    VyrUserManager* state = player();
    return state ? state->getHasTransactionAlreadyBeenHandled(transactionId) : false;
}

// Before the player's state exists this does nothing and does not report it, so the caller must
// wait until the state is there.
void GamePlatformHost::addIAP(const std::string& productId, const std::string& transactionId, int diamonds) {
    if (VyrUserManager* state = player()) state->addIAP(productId, transactionId, diamonds);
}

int GamePlatformHost::getFirstPurchaseBonusForIAP(const std::string& productId) {
    VyrUserManager* state = player();
    return state ? state->getFirstPurchaseBonusForIAP(productId) : 0;
}

int GamePlatformHost::getAB() {
    VyrUserManager* state = player();
    return state ? state->getAB() : 0;
}

// A static rule on the identifier alone, hence no player() check.
bool GamePlatformHost::getIsDailyPackIdentifier(const std::string& productId) {
    return VyrUserManager::getIsDailyPackIdentifier(productId);
}

std::int64_t GamePlatformHost::getCarbonCount() {
    VyrUserManager* state = player();
    return state ? state->getCarbonCount() : 0;
}

std::int64_t GamePlatformHost::getTotalDiamonds() {
    VyrUserManager* state = player();
    return state ? state->getTotalDiamonds() : 0;
}

// Comes from the game manager, not the player, so unlike its neighbours it has no neutral answer
// and makes the manager if needed.
std::int64_t GamePlatformHost::getStage() { return VyrGameManager::sharedManager()->getStage(); }

void GamePlatformHost::disableFlush(int reason, bool on) {
    if (VyrUserManager* state = player()) state->disableFlush(reason, on);
}

// The state's answer is cast to int for the interface; 0 stands both for flushing allowed and for
// no player's state.
int GamePlatformHost::isFlushDisabled() {
    VyrUserManager* state = player();
    return state ? static_cast<int>(state->isFlushDisabled()) : 0;
}

std::int64_t GamePlatformHost::getProgressAmount() {
    VyrUserManager* state = player();
    return state ? state->getProgressAmount() : 0;
}

void GamePlatformHost::setProgressAmount(std::int64_t amount) {
    if (VyrUserManager* state = player()) state->setProgressAmount(amount);
}

// Works the amount out afresh from the rule managers and stores nothing; getProgressAmount and
// setProgressAmount deal with the saved figure.
std::int64_t GamePlatformHost::computeProgressAmount() {
    const std::int64_t runs = VyrBalancingManager::getPrestigeCount() + VyrBalancingManager::getMurkhulStage();
    const std::int64_t defeated =
        VyrObjectivesManager::sharedManager()->getLongValueForStat(StatTypeNS::ENEMIES_DEFEATED);
    // Weights the three parts 100, 10 and 1. With 2 prestiges, Murkhul stage 3, game stage 45 and
    // 1200 enemies defeated, it is 5 * 100 + 45 * 10 + 1200 = 2150.
    return runs * 100 + VyrGameManager::sharedManager()->getStage() * 10 + defeated;
}

// Refreshes the figures that the getters ending in Synced hand out. Without a player's state
// nothing is touched, not even the static prestige count, so the set stays consistent.
void GamePlatformHost::updateSyncedValues() {
    VyrUserManager* state = player();
    if (!state) return;
    VyrBalancingManager::updatePrestigeCountSynced();
    state->updateRankSynced();
    state->updateTotalDiamondsSynced();
    state->updateTotalCreditsSynced();
    state->updateTotalPrestigePointsSynced();
    // Stamped last, after the values the time belongs to have been updated.
    state->updateLastCloudSaveTimestamp();
}

// Credits are a BigNumber, so they cross this interface as text, not as an integer. A missing
// player's state and a missing number both give an empty text.
std::string GamePlatformHost::getTotalCreditsSyncedText() {
    VyrUserManager* state = player();
    BigNumber* credits = state ? state->getTotalCreditsSynced() : nullptr;
    return credits ? credits->toPrettyString() : std::string();
}

std::int64_t GamePlatformHost::getTotalDiamondsSynced() {
    VyrUserManager* state = player();
    return state ? state->getTotalDiamondsSynced() : 0;
}

std::int64_t GamePlatformHost::getTotalPrestigePointsSynced() {
    VyrUserManager* state = player();
    return state ? state->getTotalPrestigePointsSynced() : 0;
}

std::int64_t GamePlatformHost::getRankSynced() {
    VyrUserManager* state = player();
    return state ? state->getRankSynced() : 0;
}

std::int64_t GamePlatformHost::getPrestigeCountSynced() { return VyrBalancingManager::getPrestigeCountSynced(); }

// For this and the two privacy getters below, no player's state reads as false: consent that is
// not known counts as not given. Keep that default when changing them.
bool GamePlatformHost::isGDPROptedIn() {
    VyrUserManager* state = player();
    return state ? state->isGDPROptedIn() : false;
}

bool GamePlatformHost::acceptedPrivacyPerformance() {
    VyrUserManager* state = player();
    return state ? state->acceptedPrivacyPerformance() : false;
}

bool GamePlatformHost::acceptedPrivacyTargetedAds() {
    VyrUserManager* state = player();
    return state ? state->acceptedPrivacyTargetedAds() : false;
}

// A choice made before the player's state exists is not kept for later, here and in the two
// setters below.
void GamePlatformHost::setGDPROptedIn(bool optedIn) {
    if (VyrUserManager* state = player()) state->setGDPROptedIn(optedIn);
}

void GamePlatformHost::setPrivacySettingPerformance(bool accepted) {
    if (VyrUserManager* state = player()) state->setPrivacySettingPerformance(accepted);
}

void GamePlatformHost::setPrivacySettingTargetedAds(bool accepted) {
    if (VyrUserManager* state = player()) state->setPrivacySettingTargetedAds(accepted);
}

void GamePlatformHost::setPrivacyPopupTriggered() {
    if (VyrUserManager* state = player()) state->setPrivacyPopupTriggered();
}

// Before the player's state exists this reads as "not triggered yet", matching
// setPrivacyPopupTriggered, which records nothing then.
bool GamePlatformHost::hasPrivacyPopupTriggered() {
    VyrUserManager* state = player();
    return state ? state->hasPrivacyPopupTriggered() : false;
}

void GamePlatformHost::setCloudSaveAccepted() {
    if (VyrUserManager* state = player()) state->setCloudSaveAccepted();
}

void GamePlatformHost::setCloudSaveEnabled(bool enabled) {
    if (VyrUserManager* state = player()) state->setCloudSaveEnabled(enabled);
}

// No request is queued: without a player's state the call has no effect and must be made again.
void GamePlatformHost::triggerCloudSave() {
    if (VyrUserManager* state = player()) state->triggerCloudSave();
}

// The state answers with a BigNumber that may be null; whole() makes it a 64-bit integer, with
// null as 0.
std::int64_t GamePlatformHost::getIAMRewardedByPeriodHrs(int rewardType, int hours) {
    VyrUserManager* state = player();
    return state ? whole(state->getIAMRewardedByPeriodHrs(rewardType, hours)) : 0;
}

void GamePlatformHost::addToTotalDiamonds(int amount, const std::string& source) {
    if (VyrUserManager* state = player()) state->addToTotalDiamonds(amount, source);
}

void GamePlatformHost::addToTotalPrestigePoints(int amount, int trackingSource) {
    if (VyrUserManager* state = player()) state->addToTotalPrestigePoints(amount, trackingSource);
}

// The text is parsed before the player is looked up; if either gives null, nothing is added.
void GamePlatformHost::addToTotalCredits(const std::string& amountText, const std::string& source) {
    BigNumber* amount = BigNumber::createWithString(amountText);
    VyrUserManager* state = player();
    if (state && amount) state->addToTotalCredits(amount, source);
}

// The identifier mapping is the achievements manager's Android one and does not depend on the
// player, so both directions work before the player's state exists.
std::string GamePlatformHost::getAchievementLocalIDFromServerID(const std::string& serverId) {
    return VyrAchievementsManager::sharedManager()->getAchievementLocalIDFromServerIDAndroid(serverId);
}

std::string GamePlatformHost::getAchievementServerIDFromLocalID(const std::string& localId) {
    return VyrAchievementsManager::sharedManager()->getAchievementServerIDFromLocalIDAndroid(localId);
}

bool GamePlatformHost::hasAchievement(const std::string& localId) {
    VyrUserManager* state = player();
    return state ? state->hasAchievement(localId) : false;
}

void GamePlatformHost::addAchievement(const std::string& localId) {
    if (VyrUserManager* state = player()) state->addAchievement(localId);
}

// Collects only the keys of the achievements object, in its own iteration order, and ignores the
// values.
std::vector<std::string> GamePlatformHost::getAchievementKeys() {
    std::vector<std::string> keys;
    VyrUserManager* state = player();
    if (!state) return keys;
    const JSONObject achievements = state->getAchievements();
    for (const auto& entry : achievements) keys.push_back(entry.first);
    return keys;
}
