#pragma once

#include <string>
#include <vector>

/// The platform-neutral facade of the platform's own cloud features; every call goes to
/// `CloudSaveManagerBridge`.
class CloudSaveManager {
public:
    static CloudSaveManager* sharedManager();

    bool isAllowed() const { return true; }
    bool isUsingCloudSave();
    void setNeedsSync();
    void tryReconnecting();
    void alertIfNecessary();
    /// Forwarded only when `flag` is true.
    void setiCloudID(const std::string& id, bool flag);
    void alertNotConnectedToiCloud();
    void init();
    void reload();
    void forceCloudSyncForAndroid() {}
    int alertTypeOnScreen();
    void resetAlertTypeOnScreen();
    void alertOverwriteProgress();
    void alertNotConnectedToInternet();
    void alertCloudSaveCorrupt();
    std::string getCurrentDeviceName();
    std::vector<std::string> getAllKnownIds();
};
