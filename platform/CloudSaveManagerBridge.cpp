/*
 * Shows the cloud save's alert dialogs through VyrJniHelper and supplies the device name. Each
 * alert looks up its texts through LanguageManager, with an English default, and passes a type
 * number along with them. The type on screen is not stored in this class: reading, setting and
 * resetting it all go to the Java side.
 */
#include "platform/CloudSaveManagerBridge.h"

#include "foundation/LanguageManager.h"
#include "platform/VyrJniHelper.h"

namespace {

std::string text(const char* key, const char* englishDefault) {
    return LanguageManager::sharedManager()->getText(key, englishDefault);
}

std::string okText() { return text("menus.cloud_save_manager.ok_txt", "OK"); }

}  // namespace

CloudSaveManagerBridge* CloudSaveManagerBridge::sharedManager() {
    static CloudSaveManagerBridge* bridge = new CloudSaveManagerBridge();
    return bridge;
}

int CloudSaveManagerBridge::alertTypeOnScreen() { return VyrJniHelper::getAlertDialogTypeJNI(); }

void CloudSaveManagerBridge::resetAlertTypeOnScreen() { VyrJniHelper::resetAlertTypeOnScreenJNI(); }

void CloudSaveManagerBridge::setAlertTypeOnScreen(int type) { VyrJniHelper::setAlertTypeOnScreenJNI(type); }

void CloudSaveManagerBridge::alertOverwriteProgress() {
    // The cancel form takes two button texts, OK first and then CANCEL; the other two alerts use
    // the OK form with one.
    VyrJniHelper::cancelAlertDialogJNI(
        text("menus.alertWarnOverwriteProgress.disabled_txt", "Overwriting Progress"),
        text("menus.alertWarnOverwriteProgress.sign_in_txt", "Warning: This will overwrite your save file on this device."),
        okText(), text("menus.cloud_save_manager.cancel_txt", "CANCEL"), ALERT_OVERWRITE_PROGRESS);
}

void CloudSaveManagerBridge::alertNotConnectedToInternet() {
    VyrJniHelper::OKAlertDialogJNI(text("menus.alertNotConnectedToInternet.disabled_txt", "Cloud Save"),
                                   text("menus.alertNotConnectedToInternet.sign_in_txt",
                                        "Please make sure you are connected to the Internet."),
                                   okText(), ALERT_NOT_CONNECTED_TO_INTERNET);
}

void CloudSaveManagerBridge::alertCloudSaveCorrupt() {
    VyrJniHelper::OKAlertDialogJNI(text("menus.alertCloudSaveCorrupt.disabled_txt", "Cloud Save Error"),
                                   text("menus.alertCloudSaveCorrupt.sign_in_txt", "ERROR code 106"), okText(),
                                   ALERT_CLOUD_SAVE_CORRUPT);
}

std::string CloudSaveManagerBridge::getCurrentDeviceName() {
    // An empty answer is not kept, so the next call asks Java again. A one-character model such as
    // "X" is kept but still returned as "android".
    if (deviceName_.empty()) deviceName_ = VyrJniHelper::getDeviceModelJNI();
    return deviceName_.size() < 2 ? std::string("android") : deviceName_;
}
