#include "platform/VyrJniHelper.h"


#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/jni/JavaUtils.h"
#include "engine/jni/JniHelper.h"
#include "foundation/FileUtil.h"
#include "foundation/JSONObject.h"
#include "foundation/JSONValue.h"

using engine::JniHelper;

JavaVM* VyrJniHelper::m_psJavaVM = nullptr;
std::function<void(const std::string&)> VyrJniHelper::_onAchievementLoad;
std::function<void()> VyrJniHelper::_onAchievementLoadFinished;
std::string VyrJniHelper::_pendingUUID;

namespace {

constexpr const char* kAlertDialog = "com/android/game/VyrAlertDialog";
constexpr const char* kPlatformUtils = "com/android/game/PlatformUtils";
constexpr const char* kIabManager = "com/android/game/IabManager";
constexpr const char* kRevenueManager = "com/android/game/RevenueManager";
constexpr const char* kGooglePlay = "com/android/game/KGooglePlayManager";
constexpr const char* kPermissions = "com/android/game/PermissionsManager";
constexpr const char* kGameActivity = "com/android/game/GameActivity";
constexpr const char* kFyber = "com/android/game/FyberManagerJNI";
constexpr const char* kBraze = "com/android/game/BrazeManager";
constexpr const char* kAmplitude = "com/android/game/AmplitudeManager";

std::function<void(const std::string&, const std::string&)> g_addTransaction;
std::function<void(const std::string&)> g_provideContent;
VyrJniHelper::UserStore g_userStore;
std::function<void(const std::string&)> g_cloudID;
std::function<void(const std::string&)> g_gpuName;
std::function<void()> g_lowMemory;

// One call into Java: the lookup, the text arguments and the release of every local reference.
class JavaCall {
public:
    JavaCall(const char* classPath, const char* method, const char* signature)
        : found_(JniHelper::findStaticMethod(info_, classPath, method, signature)) {}
    ~JavaCall() {
        if (!found_) return;
        for (jstring text : texts_) info_.env->DeleteLocalRef(text);
        info_.env->DeleteLocalRef(info_.classID);
    }
    JavaCall(const JavaCall&) = delete;
    JavaCall& operator=(const JavaCall&) = delete;

    /// False when the method is missing or a text argument could not be made.
    bool ready() const { return found_ && textsMade_; }

    jstring text(const std::string& value) {
        if (!found_) return nullptr;
        jstring made = JniHelper::newStringUTF8(info_.env, value);
        if (made) texts_.push_back(made);
        else textsMade_ = false;
        return made;
    }
    jstring text(const char* value) { return text(std::string(value ? value : "")); }

    template <class... Args>
    void callVoid(Args... args) {
        if (!ready()) return;
        info_.env->CallStaticVoidMethod(info_.classID, info_.methodID, args...);
        JniHelper::clearException(info_.env);
    }

    template <class... Args>
    bool callBool(bool fallback, Args... args) {
        if (!ready()) return fallback;
        jboolean answer = info_.env->CallStaticBooleanMethod(info_.classID, info_.methodID, args...);
        if (JniHelper::clearException(info_.env)) return fallback;
        return answer != JNI_FALSE;
    }

    template <class... Args>
    int callInt(int fallback, Args... args) {
        if (!ready()) return fallback;
        jint answer = info_.env->CallStaticIntMethod(info_.classID, info_.methodID, args...);
        if (JniHelper::clearException(info_.env)) return fallback;
        return answer;
    }

    /// The answer as UTF-8; false (and `out` untouched) when there is none.
    template <class... Args>
    bool callString(std::string& out, Args... args) {
        if (!ready()) return false;
        auto answer = static_cast<jstring>(info_.env->CallStaticObjectMethod(info_.classID, info_.methodID, args...));
        if (JniHelper::clearException(info_.env)) {
            if (answer) info_.env->DeleteLocalRef(answer);
            return false;
        }
        if (!answer) return false;
        out = JniHelper::jstringToString(info_.env, answer);
        info_.env->DeleteLocalRef(answer);
        return true;
    }

private:
    engine::JniMethodInfo info_;
    bool found_;
    bool textsMade_ = true;
    std::vector<jstring> texts_;
};

void callVoid(const char* classPath, const char* method) {
    JavaCall call(classPath, method, "()V");
    call.callVoid();
}

bool callBool(const char* classPath, const char* method, bool fallback) {
    JavaCall call(classPath, method, "()Z");
    return call.callBool(fallback);
}

int callInt(const char* classPath, const char* method, int fallback) {
    JavaCall call(classPath, method, "()I");
    return call.callInt(fallback);
}

void callWithText(const char* classPath, const char* method, const std::string& value) {
    JavaCall call(classPath, method, "(Ljava/lang/String;)V");
    jstring text = call.text(value);
    call.callVoid(text);
}

void callWithTwoTexts(const char* classPath, const char* method, const std::string& first, const std::string& second) {
    JavaCall call(classPath, method, "(Ljava/lang/String;Ljava/lang/String;)V");
    jstring a = call.text(first);
    jstring b = call.text(second);
    call.callVoid(a, b);
}

std::string textOrDefault(const char* classPath, const char* method, const std::string& productId,
                          const std::string& fallback) {
    JavaCall call(classPath, method, "(Ljava/lang/String;)Ljava/lang/String;");
    jstring id = call.text(productId);
    std::string answer = fallback;
    call.callString(answer, id);
    return answer;
}

}  // namespace

// ----- set-up and callbacks -----

void VyrJniHelper::setJavaVM(JavaVM* vm) { m_psJavaVM = vm; }

std::string VyrJniHelper::jstring2string(jstring text) { return JniHelper::jstringToString(JniHelper::env(), text); }

void VyrJniHelper::setOnAchievementLoadJNI(std::function<void(const std::string&)> callback) {
    _onAchievementLoad = std::move(callback);
}

void VyrJniHelper::setOnAchievementLoadFinishedJNI(std::function<void()> callback) {
    _onAchievementLoadFinished = std::move(callback);
}

void VyrJniHelper::setTransactionReceiversJNI(std::function<void(const std::string&, const std::string&)> add,
                                              std::function<void(const std::string&)> provide) {
    g_addTransaction = std::move(add);
    g_provideContent = std::move(provide);
}

void VyrJniHelper::setUserStoreJNI(UserStore store) { g_userStore = std::move(store); }

void VyrJniHelper::setCloudIDReceiverJNI(std::function<void(const std::string&)> receiver) { g_cloudID = std::move(receiver); }

void VyrJniHelper::setGPUNameReceiverJNI(std::function<void(const std::string&)> receiver) { g_gpuName = std::move(receiver); }

void VyrJniHelper::setLowMemoryReceiverJNI(std::function<void()> receiver) { g_lowMemory = std::move(receiver); }

void VyrJniHelper::onAchievementLoad(const std::string& record) {
    if (_onAchievementLoad) _onAchievementLoad(record);
}

void VyrJniHelper::onAchievementLoadFinished() {
    if (_onAchievementLoadFinished) _onAchievementLoadFinished();
}

void VyrJniHelper::addTransaction(const std::string& productId, const std::string& transactionId) {
    if (g_addTransaction) g_addTransaction(productId, transactionId);
}

void VyrJniHelper::provideContentForProduct(const std::string& productId) {
    if (g_provideContent) g_provideContent(productId);
}

void VyrJniHelper::sendVersion(const std::string& gpuName) {
    if (g_gpuName) g_gpuName(gpuName);
}

void VyrJniHelper::sendLowMemoryWarning() {
    if (g_lowMemory) g_lowMemory();
}

void VyrJniHelper::setUUID(const std::string& id) {
    if (id.size() < 32) return;
    if (!g_userStore.isReady || !g_userStore.isReady()) {
        _pendingUUID = id;
        return;
    }
    if (g_userStore.setGoogleUUID) g_userStore.setGoogleUUID(id);
    std::string stored = g_userStore.getGoogleUUID ? g_userStore.getGoogleUUID() : std::string();
    if (stored.size() >= 32 && g_cloudID) g_cloudID(stored);
}

void VyrJniHelper::onReady() {
    if (_pendingUUID.size() < 2) return;
    std::string id;
    id.swap(_pendingUUID);
    setUUID(id);
}

const std::string& VyrJniHelper::pendingUUID() { return _pendingUUID; }

// ----- VyrAlertDialog -----

int VyrJniHelper::getAlertDialogTypeJNI() { return callInt(kAlertDialog, "getAlertType", 0); }

void VyrJniHelper::resetAlertTypeOnScreenJNI() { callVoid(kAlertDialog, "resetAlertType"); }

void VyrJniHelper::setAlertTypeOnScreenJNI(int type) {
    JavaCall call(kAlertDialog, "setAlertType", "(I)V");
    call.callVoid(static_cast<jint>(type));
}

void VyrJniHelper::cancelAlertDialogJNI(const std::string& title, const std::string& message, const std::string& okText,
                                        const std::string& cancelText, int type) {
    JavaCall call(kAlertDialog, "showAlertCancel",
                  "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V");
    jstring a = call.text(title);
    jstring b = call.text(message);
    jstring c = call.text(okText);
    jstring d = call.text(cancelText);
    call.callVoid(a, b, c, d, static_cast<jint>(type));
}

void VyrJniHelper::OKAlertDialogJNI(const std::string& title, const std::string& message, const std::string& okText,
                                    int type) {
    JavaCall call(kAlertDialog, "showAlertOK", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V");
    jstring a = call.text(title);
    jstring b = call.text(message);
    jstring c = call.text(okText);
    call.callVoid(a, b, c, static_cast<jint>(type));
}

// ----- the engine's utility class -----

std::string VyrJniHelper::getDeviceModelJNI() { return engine::JavaUtils::deviceModel(); }

// ----- PlatformUtils -----

void VyrJniHelper::doFreeSpaceCheckJNI() { callVoid(kPlatformUtils, "doFreeSpaceCheck"); }

void VyrJniHelper::doLowMemoryCheck() { callVoid(kPlatformUtils, "doLowMemoryCheck"); }

void VyrJniHelper::showMessageJNI(const char* title, const char* text) {
    callWithTwoTexts(kPlatformUtils, "showMessage", title ? title : "", text ? text : "");
}

void VyrJniHelper::scheduleNotificationJNI(const char* text1, const char* text2, long long time) {
    JavaCall call(kPlatformUtils, "scheduleNotification", "(Ljava/lang/String;Ljava/lang/String;J)V");
    jstring a = call.text(text1);
    jstring b = call.text(text2);
    call.callVoid(a, b, static_cast<jlong>(time));
}

void VyrJniHelper::logNotificationsJNI() { callVoid(kPlatformUtils, "logNotifications"); }

void VyrJniHelper::clearNotificationsJNI() { callVoid(kPlatformUtils, "clearNotifications"); }

void VyrJniHelper::clearBadgeJNI() { callVoid(kPlatformUtils, "clearBadge"); }

void VyrJniHelper::navigateToURLJNI(const char* url) { callWithText(kPlatformUtils, "navigateToURL", url ? url : ""); }

void VyrJniHelper::launchEmailToJNI(const char* address) {
    callWithText(kPlatformUtils, "launchEmailTo", address ? address : "");
}

int VyrJniHelper::getFreeMBJNI() {
    JavaCall call(kPlatformUtils, "getFreeMB", "()Ljava/lang/String;");
    std::string text;
    if (!call.callString(text)) return 0;
    errno = 0;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::string VyrJniHelper::getApplicationVersionJNI(bool flag) {
    JavaCall call(kPlatformUtils, "getApplicationVersion", "(Z)Ljava/lang/String;");
    std::string version;
    call.callString(version, static_cast<jboolean>(flag ? JNI_TRUE : JNI_FALSE));
    return version;
}

void VyrJniHelper::doWriteFileDataToDiskAsyncJava(const char* path, const char* data, long length) {
    if (!path) return;
    std::string contents;
    if (data && length > 0) contents.assign(data, static_cast<size_t>(length));
    // Without the Java writer the save must still reach the disk.
    if (!writeFileThroughJava(path, contents)) writeFileAtomically(path, contents);
}

bool VyrJniHelper::writeFileThroughJava(const std::string& path, const std::string& contents) {
    JavaCall call(kPlatformUtils, "writeFileDataToDiskAsyncJava", "(Ljava/lang/String;Ljava/lang/String;)V");
    jstring a = call.text(path);
    jstring b = call.text(contents);
    if (!call.ready()) return false;
    if (!JniHelper::isValidUtf8(contents)) {
        engine::log(engine::LogPriority::Warn, "'%s' holds bytes that are not UTF-8; they are written as U+FFFD",
                    path.c_str());
    }
    call.callVoid(a, b);
    return true;
}

bool VyrJniHelper::writeFileAtomically(const std::string& path, const std::string& contents) {
    if (path.empty() || path.back() == '/') {
        engine::log(engine::LogPriority::Error, "write of '%s' refused: not a file path", path.c_str());
        return false;
    }
    if (!FileUtil::replaceFileDurably(path, contents.data(), static_cast<long>(contents.size()))) {
        engine::log(engine::LogPriority::Error, "write of '%s' failed: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

// ----- IabManager -----

void VyrJniHelper::purchaseProductJNI(const std::string& productId) { callWithText(kIabManager, "purchaseProduct", productId); }

void VyrJniHelper::purchaseDebugProductJNI(const std::string& productId) {
    callWithText(kIabManager, "purchaseDebugProduct", productId);
}

std::string VyrJniHelper::getCostOfProductJNI(const std::string& productId) {
    return textOrDefault(kIabManager, "getCostOfProduct", productId, "0");
}

double VyrJniHelper::readPriceText(const std::string& text) {
    if (text.empty()) return -2.0;
    size_t i = 0;
    while (i < text.size() && !(text[i] >= '0' && text[i] <= '9')) ++i;
    const bool commaIsDecimal = text.find('.') == std::string::npos;
    std::string number;
    bool decimal = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            number += c;
        } else if ((c == '.' || (c == ',' && commaIsDecimal)) && !decimal) {
            number += '.';
            decimal = true;
        } else if (c == ',' && !commaIsDecimal) {
            continue;  // a grouping mark, as in 1,299.00
        } else {
            break;
        }
    }
    return number.empty() ? 0.0 : std::strtod(number.c_str(), nullptr);
}

double VyrJniHelper::getPriceOfProductJNI(const std::string& productId) {
    JavaCall call(kIabManager, "getCostOfProduct", "(Ljava/lang/String;)Ljava/lang/String;");
    jstring id = call.text(productId);
    std::string text;
    if (!call.callString(text, id)) return -1.0;
    return readPriceText(text);
}

bool VyrJniHelper::isPurchasing() { return callBool(kIabManager, "isPurchasing", false); }

std::string VyrJniHelper::getNameOfProductJNI(const std::string& productId) {
    return textOrDefault(kIabManager, "getNameOfProduct", productId, "");
}

// ----- RevenueManager -----

void VyrJniHelper::trackPurchase(const std::string& productId, float price) {
    JavaCall call(kRevenueManager, "trackPurchase", "(Ljava/lang/String;F)V");
    jstring id = call.text(productId);
    call.callVoid(id, static_cast<jfloat>(price));
}

// ----- KGooglePlayManager -----

bool VyrJniHelper::isAuthenticatedJNI() { return callBool(kGooglePlay, "isAuthenticated", false); }

void VyrJniHelper::triggerGoodTimeToAuthenticateJNI() { callVoid(kGooglePlay, "triggerGoodTimeToAuthenticate"); }

void VyrJniHelper::reportAchievementJNI(const std::string& achievementId, bool flag) {
    JavaCall call(kGooglePlay, "reportAchievement", "(Ljava/lang/String;Z)V");
    jstring id = call.text(achievementId);
    call.callVoid(id, static_cast<jboolean>(flag ? JNI_TRUE : JNI_FALSE));
}

void VyrJniHelper::showAchievementListJNI() { callVoid(kGooglePlay, "showAchievementList"); }

// ----- PermissionsManager -----

bool VyrJniHelper::hasUserGrantedPermissionJNI(int permissionId) {
    JavaCall call(kPermissions, "hasUserGrantedPermission", "(I)Z");
    return call.callBool(false, static_cast<jint>(permissionId));
}

void VyrJniHelper::confirmPermissionsJNI() { callVoid(kPermissions, "confirmPermissions"); }

void VyrJniHelper::onPermissionsAcceptedJNI() { callVoid(kPermissions, "onPermissionsAccepted"); }

// ----- GameActivity -----

void VyrJniHelper::setTargetedAdsOptedIn(int value) {
    JavaCall call(kGameActivity, "setTargetedAdsOptedIn", "(I)V");
    call.callVoid(static_cast<jint>(value));
}

void VyrJniHelper::setPerformanceOptedIn(int value) {
    JavaCall call(kGameActivity, "setPerformanceOptedIn", "(I)V");
    call.callVoid(static_cast<jint>(value));
}

void VyrJniHelper::setGDPROptedIn(int value) {
    JavaCall call(kGameActivity, "setGDPROptedIn", "(I)V");
    call.callVoid(static_cast<jint>(value));
}

// ----- FyberManagerJNI -----

void VyrJniHelper::fyber_initFyberSDK() { callVoid(kFyber, "initFyberSDK"); }
void VyrJniHelper::fyber_poke() { callVoid(kFyber, "poke"); }
bool VyrJniHelper::fyber_showAd() { return callBool(kFyber, "showAd", false); }
void VyrJniHelper::fyber_cancelAd() { callVoid(kFyber, "cancelAd"); }
bool VyrJniHelper::fyber_isAdReadyToShow() { return callBool(kFyber, "isAdReadyToShow", false); }
// A missing advert service has no advert to offer.
bool VyrJniHelper::fyber_isNoAdvert() { return callBool(kFyber, "isNoAdvert", true); }
bool VyrJniHelper::fyber_hasEndedAd() { return callBool(kFyber, "hasEndedAd", false); }
bool VyrJniHelper::fyber_canRewardForWatchingAd() { return callBool(kFyber, "canRewardForWatchingAd", false); }
bool VyrJniHelper::fyber_isErrorForAd() { return callBool(kFyber, "isErrorForAd", false); }

// ----- BrazeManager -----

void VyrJniHelper::showNextIAMJNI() { callVoid(kBraze, "showNextIAM"); }
int VyrJniHelper::IAMRemainingOnStackJNI() { return callInt(kBraze, "getIAMRemainingOnStack", 0); }
int VyrJniHelper::getMessagePreference_NOW() { return callInt(kBraze, "getPreferenceNow", 0); }
int VyrJniHelper::getMessagePreference_LATER() { return callInt(kBraze, "getPreferenceLater", 0); }
int VyrJniHelper::getMessagePreference_DISCARD() { return callInt(kBraze, "getPreferenceDiscard", 0); }

void VyrJniHelper::updateBrazeBoolUserAttributeJNI(const std::string& key, bool value) {
    JavaCall call(kBraze, "updateBrazeBoolUserAttribute", "(Ljava/lang/String;Z)V");
    jstring name = call.text(key);
    call.callVoid(name, static_cast<jboolean>(value ? JNI_TRUE : JNI_FALSE));
}

void VyrJniHelper::updateBrazeIntegerUserAttributeJNI(const std::string& key, long long value) {
    JavaCall call(kBraze, "updateBrazeIntegerUserAttribute", "(Ljava/lang/String;J)V");
    jstring name = call.text(key);
    call.callVoid(name, static_cast<jlong>(value));
}

void VyrJniHelper::updateBrazeFloatUserAttributeJNI(const std::string& key, float value) {
    JavaCall call(kBraze, "updateBrazeFloatUserAttribute", "(Ljava/lang/String;F)V");
    jstring name = call.text(key);
    call.callVoid(name, static_cast<jfloat>(value));
}

void VyrJniHelper::updateBrazeStringUserAttributeJNI(const std::string& key, const std::string& value) {
    callWithTwoTexts(kBraze, "updateBrazeStringUserAttribute", key, value);
}

void VyrJniHelper::trackBrazePurchaseEventJNI(const std::string& item) {
    callWithText(kBraze, "trackBrazePurchaseEvent", item);
}

void VyrJniHelper::trackBrazeEventWithParametersJNI(const std::string& event,
                                                    const std::map<std::string, std::string>& parameters) {
    callWithTwoTexts(kBraze, "trackBrazeEventWithParameters", event, eventParametersJSON(parameters));
}

// ----- AmplitudeManager -----

void VyrJniHelper::updateAmplitudeUserAttributeForKeyJNI(long long value, const char* key) {
    JavaCall call(kAmplitude, "updateUserAttributeForKey", "(JLjava/lang/String;)V");
    jstring name = call.text(key);
    call.callVoid(static_cast<jlong>(value), name);
}

void VyrJniHelper::updateAmplitudeDoubleUserAttributeForKeyJNI(double value, const char* key) {
    JavaCall call(kAmplitude, "updateDoubleUserAttributeForKey", "(DLjava/lang/String;)V");
    jstring name = call.text(key);
    call.callVoid(static_cast<jdouble>(value), name);
}

void VyrJniHelper::updateAmplitudeBoolUserAttributeForKeyJNI(bool value, const char* key) {
    JavaCall call(kAmplitude, "updateBoolUserAttributeForKey", "(ZLjava/lang/String;)V");
    jstring name = call.text(key);
    call.callVoid(static_cast<jboolean>(value ? JNI_TRUE : JNI_FALSE), name);
}

void VyrJniHelper::updateAmplitudeStringUserAttributeForKeyJNI(const char* value, const char* key) {
    callWithTwoTexts(kAmplitude, "updateStringUserAttributeForKey", value ? value : "", key ? key : "");
}

void VyrJniHelper::trackAmplitudeEventWithParametersJNI(const std::string& event,
                                                        const std::map<std::string, std::string>& parameters) {
    callWithTwoTexts(kAmplitude, "trackAmplitudeEventWithParameters", event, eventParametersJSON(parameters));
}

std::string VyrJniHelper::eventParametersJSON(const std::map<std::string, std::string>& parameters) {
    std::vector<JSONValue*> items;
    for (const auto& [name, value] : parameters) {
        if (name.empty() || value.empty()) continue;
        JSONObject entry;
        entry.setStringValueForKey(value, name);
        items.push_back(new JSONValue(entry));
    }
    // The array owns its objects and destroys them with itself.
    JSONValue array(std::move(items));
    return array.Stringify();
}
