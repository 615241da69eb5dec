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
#include "state/KUserManager.h"

namespace {
KUserManager* store() { return KUserManager::sharedManager(); }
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
