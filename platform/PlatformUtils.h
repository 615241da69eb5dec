#pragma once

#include <memory>
#include <string>

/// The small platform facilities that screens and services need from the Java layer: web links
/// and the mail composer, the application version, free storage, a message box, the hooks of local
/// notifications and the reaction to memory pressure. Most are one call into the Java class
/// PlatformUtils through `VyrJniHelper`; the rest are fixed answers, so that callers written for
/// every platform need no conditions. A missing Java method does nothing or answers its neutral
/// value (an empty text, 0). Main thread only.
class PlatformUtils {
public:
    // The build's links and addresses (hosts are settings of the build).
    static const std::string APP_PACKAGE_NAME;
    static const std::string RATE_MY_APP_URL;
    static const std::string MORE_GAMES_URL;
    static const std::string PRIVACY_POLICY_URL;
    static const std::string TERMS_OF_USE_URL;
    /// What the settings page hands to `launchEmailTo`.
    static const std::string SUPPORT_EMAIL;

    /// Made on first use and never freed. Its creation makes it the receiver of the Java layer's
    /// low-memory warning.
    static PlatformUtils* sharedUtils();
    /// Drops the utilities so that the next `sharedUtils()` makes fresh ones (tests only).
    static void destroyForTesting();

    PlatformUtils(const PlatformUtils&) = delete;
    PlatformUtils& operator=(const PlatformUtils&) = delete;

    void triggerLinkToRateMyApp();
    void triggerLinkToMoreGames();
    void triggerLinkToPrivacyPolicy();
    void triggerLinkToTermsOfUse();
    void launchEmailTo(const std::string& address);

    /// The first non-empty answer of the Java layer, kept for the process whatever later flags ask.
    std::string getApplicationVersion(bool flag);
    /// Free storage in whole megabytes; 0 when the Java layer cannot tell.
    int getFreeMB();
    void showMessage(const std::string& title, const std::string& message);
    /// Purges the engine's cached data (unused textures, sprite frames, fonts).
    void handleLowMemoryWarning();
    /// Development builds log the live textures (count, GPU bytes, kept CPU bytes) and the
    /// process's resident and peak memory; release builds log nothing.
    void logMemory();
    /// Sets the title of the game's window; nothing without a window.
    void setTitle(const std::string& title);

    // Local notifications: permission is the system's on this platform.
    bool hasPermissionForLocalNotifications() const { return true; }
    void registerForLocalNotifications() {}
    bool getHasSeenPermissions() const { return false; }
    void scheduleNotification(const std::string& shownText, const std::string& id, long delaySeconds);
    void logNotifications();
    /// Clears the scheduled notifications and the badge.
    void clearNotifications();

private:
    PlatformUtils();

    std::string applicationVersion;

    static std::unique_ptr<PlatformUtils> _instance;
};
