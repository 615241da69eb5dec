/*
 * Forwards each cloud-save call from platform-neutral code to the one CloudSaveManagerBridge,
 * which is looked up anew per call through the local bridge() helper. No state is kept here, so
 * results and dialog types are whatever the bridge returns at that moment, and this layer imposes
 * no order of calls.
 */
#include "platform/CloudSaveManager.h"

#include "platform/CloudSaveManagerBridge.h"

namespace {
CloudSaveManagerBridge* bridge() { return CloudSaveManagerBridge::sharedManager(); }
}  // namespace

CloudSaveManager* CloudSaveManager::sharedManager() {
    static CloudSaveManager* manager = new CloudSaveManager();
    return manager;
}

bool CloudSaveManager::isUsingCloudSave() { return bridge()->isUsingCloudSave(); }
void CloudSaveManager::setNeedsSync() { bridge()->setNeedsSync(); }
void CloudSaveManager::tryReconnecting() { bridge()->tryReconnecting(); }
void CloudSaveManager::alertIfNecessary() { bridge()->alertIfNecessary(); }
// A false flag drops the call here, so the bridge's own flag argument is true whenever this method
// passes it on.
void CloudSaveManager::setiCloudID(const std::string& id, bool flag) {
    if (flag) bridge()->setiCloudID(id, flag);
}
void CloudSaveManager::alertNotConnectedToiCloud() { bridge()->alertNotConnectedToiCloud(); }
void CloudSaveManager::init() { bridge()->init(); }
void CloudSaveManager::reload() { bridge()->reload(); }
int CloudSaveManager::alertTypeOnScreen() { return bridge()->alertTypeOnScreen(); }
void CloudSaveManager::resetAlertTypeOnScreen() { bridge()->resetAlertTypeOnScreen(); }
void CloudSaveManager::alertOverwriteProgress() { bridge()->alertOverwriteProgress(); }
void CloudSaveManager::alertNotConnectedToInternet() { bridge()->alertNotConnectedToInternet(); }
void CloudSaveManager::alertCloudSaveCorrupt() { bridge()->alertCloudSaveCorrupt(); }
std::string CloudSaveManager::getCurrentDeviceName() { return bridge()->getCurrentDeviceName(); }
std::vector<std::string> CloudSaveManager::getAllKnownIds() { return bridge()->getAllKnownIds(); }
