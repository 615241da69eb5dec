#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

/// What the settings, cloud-save, privacy, rate and developer screens ask of the platform
/// services: analytics, web links and mail, the game service, the cloud-save manager and its
/// dialogs, the connection test, consent receipts, the audio volume and the end of the process.
///
/// `defaults()` answers through the real services. Tests replace single entries to watch or steer
/// a screen. A missing entry answers the neutral value beside it.
class SystemScreenServices {
public:
    using Parameters = std::map<std::string, std::string>;

    struct Hooks {
        /// Analytics event; missing: nothing.
        std::function<void(const std::string&, const Parameters&)> trackEvent;
        /// Mail composer and links; missing: nothing.
        std::function<void(const std::string&)> launchEmailTo;
        std::function<void()> linkToMoreGames;
        std::function<void()> linkToPrivacyPolicy;
        std::function<void()> linkToTermsOfUse;
        std::function<void()> linkToRateMyApp;
        /// The game service; missing: nothing.
        std::function<void()> showAchievementList;
        std::function<void()> askToSignIn;
        /// The platform's cloud dialogs; missing: nothing, and no dialog on screen (0).
        std::function<void()> alertNotConnectedToInternet;
        std::function<void()> alertOverwriteProgress;
        std::function<int()> alertTypeOnScreen;
        std::function<void()> resetAlertTypeOnScreen;
        /// The cloud-save manager; missing: false, "none" / empty ids, nothing.
        std::function<bool()> cloudCanShowPopup;
        std::function<bool()> cloudCanSave;
        std::function<bool()> cloudCanLoad;
        std::function<bool()> cloudCanNew;
        std::function<std::string()> cloudId;
        std::function<std::string()> cloudMasterId;
        std::function<void(bool)> cloudResolveKeyInfo;
        std::function<void()> cloudCheckDeviceIsMaster;
        std::function<void()> cloudPrepareToBecomeMaster;
        std::function<void()> cloudPrepareToBecomeNew;
        std::function<bool()> cloudCheckAndFinishNew;
        /// The device and its known cloud ids; missing: empty.
        std::function<std::string()> deviceName;
        std::function<std::vector<std::string>()> knownCloudIds;
        /// Free storage in megabytes; missing: 0.
        std::function<int()> freeMB;
        /// The content service's connection tests; missing: nothing.
        std::function<void()> testConnection;
        std::function<void()> testConnectionImmediately;
        /// `VyrUserManager::trustSetConsent` and `trustWithdrawConsent`; missing: nothing.
        std::function<void()> sendConsentReceipt;
        std::function<void()> withdrawConsent;
        /// Whether the detected country is in the GDPR region; missing: true (the placeholder
        /// country counts as inside).
        std::function<bool()> isGDPRRegion;
        /// Background music volume; missing: 1 and nothing.
        std::function<float()> musicVolume;
        std::function<void(float)> setMusicVolume;
        /// Ends the process (the development reset); missing: nothing.
        std::function<void()> endProcess;
    };

    /// Every entry answering through the real platform services.
    static Hooks defaults();
    static void setHooks(Hooks hooks);
    static const Hooks& hooks();

    static void trackEvent(const std::string& name, const Parameters& parameters);
    static int alertTypeOnScreen();
    static bool cloudCanShowPopup();
    static bool cloudCanSave();
    static bool cloudCanLoad();
    static bool cloudCanNew();
    static std::string cloudId();
    static std::string cloudMasterId();
    static bool isGDPRRegion();
    static float musicVolume();
    /// Runs the entry when it is set.
    static void call(const std::function<void()>& entry) {
        if (entry) entry();
    }
};
