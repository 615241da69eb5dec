#pragma once

#include <string>
#include <vector>

/// The platform's own cloud features on this platform: the Java alert dialogs of the cloud save
/// and the device name. What exists only for another platform's cloud service does nothing.
class CloudSaveManagerBridge {
public:
    static CloudSaveManagerBridge* sharedManager();

    bool isUsingCloudSave() const { return true; }
    void setNeedsSync() {}
    void tryReconnecting() {}
    void alertIfNecessary() {}
    void setiCloudID(const std::string&, bool) {}
    void alertNotConnectedToiCloud() {}
    void init() {}
    void reload() {}

    /// The type of the dialog on screen, 0 when none.
    int alertTypeOnScreen();
    void resetAlertTypeOnScreen();
    void setAlertTypeOnScreen(int type);
    /// The two-button overwrite warning (type 2).
    void alertOverwriteProgress();
    /// Type 4.
    void alertNotConnectedToInternet();
    /// Type 6.
    void alertCloudSaveCorrupt();
    /// The device model, fetched once and kept while non-empty; "android" when shorter than 2.
    std::string getCurrentDeviceName();
    std::vector<std::string> getAllKnownIds() const { return {}; }

    static constexpr int ALERT_OVERWRITE_PROGRESS = 2;
    static constexpr int ALERT_NOT_CONNECTED_TO_INTERNET = 4;
    static constexpr int ALERT_CLOUD_SAVE_CORRUPT = 6;

private:
    std::string deviceName_;
};
