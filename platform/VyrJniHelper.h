#pragma once

#include <jni.h>

#include <functional>
#include <map>
#include <string>

/// The one place where the game calls the app's Java layer (package com/android/game and the
/// engine's utility class), and the state behind the Java natives that call back into the game.
///
/// Every wrapper looks its static Java method up on each call (nothing is cached), returns the
/// default of its row when the class or method is missing, and releases every local reference it
/// made before it returns. A Java exception thrown by a call is cleared and counts as a missing
/// answer. Texts cross as Java strings decoded from UTF-8 (zero bytes and 4-byte sequences kept);
/// Java strings come back as UTF-8. All wrappers run on the renderer thread.
///
/// The wrappers of each Java class have their own source, VyrJniHelper<Class>.cpp; set-up and the
/// callbacks are in VyrJniHelper.cpp, and the calls of the common shapes in `VyrJavaCall`.
class VyrJniHelper {
public:
    /// The VM handed over by the library's load hook; null before.
    static JavaVM* m_psJavaVM;

    /// What the key-value store offers the game-service account id (its owner registers it).
    struct UserStore {
        std::function<bool()> isReady;
        std::function<void(const std::string&)> setGoogleUUID;
        std::function<std::string()> getGoogleUUID;
    };

    static void setJavaVM(JavaVM* vm);
    /// UTF-8 copy of a Java string of the calling thread; "" for null or without a VM.
    static std::string jstring2string(jstring text);

    static void setOnAchievementLoadJNI(std::function<void(const std::string&)> callback);
    static void setOnAchievementLoadFinishedJNI(std::function<void()> callback);

    // Receivers of the Java natives, registered by the game's services that own the state.
    static void setTransactionReceiversJNI(std::function<void(const std::string& productId, const std::string& transactionId)> add,
                                           std::function<void(const std::string& productId)> provide);
    static void setUserStoreJNI(UserStore store);
    static void setCloudIDReceiverJNI(std::function<void(const std::string&)> receiver);
    static void setGPUNameReceiverJNI(std::function<void(const std::string&)> receiver);
    static void setLowMemoryReceiverJNI(std::function<void()> receiver);

    // What the natives do (the exported natives forward here).
    static void onAchievementLoad(const std::string& record);
    static void onAchievementLoadFinished();
    static void addTransaction(const std::string& productId, const std::string& transactionId);
    static void provideContentForProduct(const std::string& productId);
    static void sendVersion(const std::string& gpuName);
    static void sendLowMemoryWarning();

    /// A game-service account id: fewer than 32 characters are ignored; before the store is ready
    /// it waits in the pending slot (a later id replaces it); otherwise it is stored and the stored
    /// id, when it has at least 32 characters, becomes the cloud id.
    static void setUUID(const std::string& id);
    /// The boot page's call once the store is ready: a pending id of 2 characters or more is taken
    /// and handed to `setUUID`.
    static void onReady();
    static const std::string& pendingUUID();

    // VyrAlertDialog
    static int getAlertDialogTypeJNI();
    static void resetAlertTypeOnScreenJNI();
    static void setAlertTypeOnScreenJNI(int type);
    static void cancelAlertDialogJNI(const std::string& title, const std::string& message, const std::string& okText,
                                     const std::string& cancelText, int type);
    static void OKAlertDialogJNI(const std::string& title, const std::string& message, const std::string& okText, int type);

    // The engine's utility class
    static std::string getDeviceModelJNI();

    // The engine's sound helper (com/solvane/engine/EngineHelper), for `SoundEngineUtil`. Without
    // the helper the answering calls give 0 (stream and sound ids) or -1.0 (offset, volume).
    static int playEffectJNI(const std::string& path, bool loop, float pitch, float pan, float gain, bool flag);
    static float getBackgroundMusicOffsetJNI();
    static void setBackgroundMusicOffsetJNI(float position);
    static void lockSourceIndexForSoundIdJNI(int streamId);
    static void unlockSourceIndexForSoundIdJNI(int streamId);
    static void unlockAllSourcesJNI();
    static int getSoundIdForFileJNI(const std::string& path);
    static void unsetSoundSourceIndexForSoundIdJNI(int streamId);
    static void setPitchForEffectJNI(int streamId, float pitch);
    static float getVolumeForEffectJNI(int streamId);
    static void setVolumeForEffectJNI(int streamId, float volume);

    // PlatformUtils
    static void doFreeSpaceCheckJNI();
    static void doLowMemoryCheck();
    static void showMessageJNI(const char* title, const char* text);
    static void scheduleNotificationJNI(const char* text1, const char* text2, long long time);
    static void logNotificationsJNI();
    static void clearNotificationsJNI();
    static void clearBadgeJNI();
    static void navigateToURLJNI(const char* url);
    static void launchEmailToJNI(const char* address);
    /// Free storage in megabytes: the Java text's leading decimal number; 0 without one.
    static int getFreeMBJNI();
    static std::string getApplicationVersionJNI(bool flag);
    /// Hands `length` bytes (zero bytes included: a save must reach the disk whole) to the Java
    /// writer, which writes them atomically off the renderer thread. Without the Java method (or a
    /// VM) the file is written here instead, through a temporary file renamed over the target. A
    /// null path does nothing; null data writes an empty file.
    static void doWriteFileDataToDiskAsyncJava(const char* path, const char* data, long length);
    /// Hands a whole file to the Java writer; false when the Java method is missing (nothing was
    /// written then). The shape of the file layer's asynchronous-writer hook.
    static bool writeFileThroughJava(const std::string& path, const std::string& contents);

    // IabManager
    static void purchaseProductJNI(const std::string& productId);
    static void purchaseDebugProductJNI(const std::string& productId);
    static std::string getCostOfProductJNI(const std::string& productId);
    /// The store's price text as a number: leading non-digits skipped, "," read as the decimal mark
    /// when the text has no "."; -2.0 for an empty text, -1.0 without the store.
    static double getPriceOfProductJNI(const std::string& productId);
    static bool isPurchasing();
    static std::string getNameOfProductJNI(const std::string& productId);

    // RevenueManager
    static void trackPurchase(const std::string& productId, float price);

    // KGooglePlayManager
    static bool isAuthenticatedJNI();
    static void triggerGoodTimeToAuthenticateJNI();
    static void reportAchievementJNI(const std::string& achievementId, bool flag);
    static void showAchievementListJNI();

    // PermissionsManager
    static bool hasUserGrantedPermissionJNI(int permissionId);
    static void confirmPermissionsJNI();
    static void onPermissionsAcceptedJNI();

    // GameActivity (consent)
    static void setTargetedAdsOptedIn(int value);
    static void setPerformanceOptedIn(int value);
    static void setGDPROptedIn(int value);

    // FyberManagerJNI
    static void fyber_initFyberSDK();
    static void fyber_poke();
    static bool fyber_showAd();
    static void fyber_cancelAd();
    static bool fyber_isAdReadyToShow();
    static bool fyber_isNoAdvert();
    static bool fyber_hasEndedAd();
    static bool fyber_canRewardForWatchingAd();
    static bool fyber_isErrorForAd();

    // BrazeManager
    static void showNextIAMJNI();
    static int IAMRemainingOnStackJNI();
    static int getMessagePreference_NOW();
    static int getMessagePreference_LATER();
    static int getMessagePreference_DISCARD();
    static void updateBrazeBoolUserAttributeJNI(const std::string& key, bool value);
    static void updateBrazeIntegerUserAttributeJNI(const std::string& key, long long value);
    static void updateBrazeFloatUserAttributeJNI(const std::string& key, float value);
    static void updateBrazeStringUserAttributeJNI(const std::string& key, const std::string& value);
    static void trackBrazePurchaseEventJNI(const std::string& item);
    static void trackBrazeEventWithParametersJNI(const std::string& event, const std::map<std::string, std::string>& parameters);

    // AmplitudeManager
    static void updateAmplitudeUserAttributeForKeyJNI(long long value, const char* key);
    static void updateAmplitudeDoubleUserAttributeForKeyJNI(double value, const char* key);
    static void updateAmplitudeBoolUserAttributeForKeyJNI(bool value, const char* key);
    static void updateAmplitudeStringUserAttributeForKeyJNI(const char* value, const char* key);
    static void trackAmplitudeEventWithParametersJNI(const std::string& event,
                                                     const std::map<std::string, std::string>& parameters);

    /// The parameter text of an event: a JSON array holding, in ascending order of the names, one
    /// single-member object per pair whose name and value are both non-empty; "[]" when none is left.
    static std::string eventParametersJSON(const std::map<std::string, std::string>& parameters);
    /// A price text read as `getPriceOfProductJNI` reads it (-2.0 for an empty text).
    static double readPriceText(const std::string& text);
    /// Writes a whole file through a temporary file in its folder, flushed and renamed over it;
    /// false (logged) on failure, with the old file left as it was.
    static bool writeFileAtomically(const std::string& path, const std::string& contents);

private:
    static std::function<void(const std::string&)> _onAchievementLoad;
    static std::function<void()> _onAchievementLoadFinished;
    static std::string _pendingUUID;
};
