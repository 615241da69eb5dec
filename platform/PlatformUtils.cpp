/*
 * Gives the game one process-wide object for small system services, most of them a direct call
 * into Java through VyrJniHelper. sharedUtils() makes the object on first use, and its constructor
 * registers the low-memory callback, so that a warning from Java comes back into
 * handleLowMemoryWarning() and goes on to the engine's caches. The web links are built at start-up
 * from settings that the build may override. Apart from the cached application version the object
 * holds no state.
 */
#include "platform/PlatformUtils.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/GLView.h"
#include "engine/render/Texture.h"
#include "platform/VyrJniHelper.h"

#ifndef SOLVANE_APP_PACKAGE
// A build that overrides the package or a host must pass a quoted literal, since the links below
// are joined from adjacent literals.
#define SOLVANE_APP_PACKAGE "com.halvard.solvane"
#endif
#ifndef SOLVANE_STORE_HOST
#define SOLVANE_STORE_HOST "play.google.com"
#endif
#ifndef SOLVANE_PUBLISHER_HOST
#define SOLVANE_PUBLISHER_HOST "www.halvard.invalid"
#endif
#ifndef SOLVANE_SUPPORT_EMAIL
#define SOLVANE_SUPPORT_EMAIL "support@halvard.invalid"
#endif

const std::string PlatformUtils::APP_PACKAGE_NAME = SOLVANE_APP_PACKAGE;
// Joined from the macros and not from APP_PACKAGE_NAME, so it does not depend on another object
// being constructed first.
const std::string PlatformUtils::RATE_MY_APP_URL =
    "https://" SOLVANE_STORE_HOST "/store/apps/details?id=" SOLVANE_APP_PACKAGE;
const std::string PlatformUtils::MORE_GAMES_URL = "http://" SOLVANE_PUBLISHER_HOST "/games/mobile/";
const std::string PlatformUtils::PRIVACY_POLICY_URL = "https://" SOLVANE_PUBLISHER_HOST "/footer/legal/privacy.html";
const std::string PlatformUtils::TERMS_OF_USE_URL = "https://" SOLVANE_PUBLISHER_HOST "/footer/legal/terms-of-use.html";
const std::string PlatformUtils::SUPPORT_EMAIL = SOLVANE_SUPPORT_EMAIL;

std::unique_ptr<PlatformUtils> PlatformUtils::_instance;

PlatformUtils* PlatformUtils::sharedUtils() {
    if (!_instance) _instance.reset(new PlatformUtils());
    return _instance.get();
}

void PlatformUtils::destroyForTesting() {
    _instance.reset();
    // The callback calls sharedUtils(), so one left registered would make a new object at the next
    // warning.
    VyrJniHelper::setLowMemoryReceiverJNI(nullptr);
}

PlatformUtils::PlatformUtils() {
    // Looks the object up at the time of the warning instead of capturing this, so the callback
    // holds no pointer that destroyForTesting() could leave dangling.
    VyrJniHelper::setLowMemoryReceiverJNI([] { PlatformUtils::sharedUtils()->handleLowMemoryWarning(); });
}

void PlatformUtils::triggerLinkToRateMyApp() { VyrJniHelper::navigateToURLJNI(RATE_MY_APP_URL.c_str()); }

void PlatformUtils::triggerLinkToMoreGames() { VyrJniHelper::navigateToURLJNI(MORE_GAMES_URL.c_str()); }

void PlatformUtils::triggerLinkToPrivacyPolicy() { VyrJniHelper::navigateToURLJNI(PRIVACY_POLICY_URL.c_str()); }

void PlatformUtils::triggerLinkToTermsOfUse() { VyrJniHelper::navigateToURLJNI(TERMS_OF_USE_URL.c_str()); }

void PlatformUtils::launchEmailTo(const std::string& address) { VyrJniHelper::launchEmailToJNI(address.c_str()); }

std::string PlatformUtils::getApplicationVersion(bool flag) {
    // An empty answer is not kept, so the next call asks again.
    if (applicationVersion.empty()) applicationVersion = VyrJniHelper::getApplicationVersionJNI(flag);
    return applicationVersion;
}

int PlatformUtils::getFreeMB() { return VyrJniHelper::getFreeMBJNI(); }

void PlatformUtils::showMessage(const std::string& title, const std::string& message) {
    VyrJniHelper::showMessageJNI(title.c_str(), message.c_str());
}

namespace {
// A "VmRSS:"-style line of /proc/self/status in megabytes; 0 where there is none.
double statusMegabytes(const char* key) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = key;
    for (std::string line; std::getline(status, line);) {
        // The key is matched only at the start of a line. strtod skips the blanks after it and
        // stops at the unit: "VmRSS:   204800 kB" gives 204800, which is 200 MB.
        if (line.rfind(prefix, 0) == 0) return std::strtod(line.c_str() + prefix.size(), nullptr) / 1024.0;
    }
    return 0.0;
}
}  // namespace

void PlatformUtils::logMemory() {
#if SOLVANE_DEVELOPMENT
    constexpr double kMegabyte = 1024.0 * 1024.0;
    engine::log(engine::LogPriority::Info, "memory: %zu textures, %.1f MB on the GPU, %.1f MB kept; resident %.0f MB, peak %.0f MB",
                engine::Texture::liveCount(), static_cast<double>(engine::Texture::liveBytes()) / kMegabyte,
                static_cast<double>(engine::Texture::keptBytes()) / kMegabyte, statusMegabytes("VmRSS:"),
                statusMegabytes("VmHWM:"));
#endif
}

void PlatformUtils::handleLowMemoryWarning() { engine::Director::shared().purgeCachedData(); }

void PlatformUtils::setTitle(const std::string& title) {
    if (engine::GLView* view = engine::GLView::current()) view->setTitle(title);
}

void PlatformUtils::scheduleNotification(const std::string& shownText, const std::string& id, long delaySeconds) {
    // long has 32 bits on 32-bit Android, so the cast gives the call the same 64-bit width on each
    // ABI.
    VyrJniHelper::scheduleNotificationJNI(shownText.c_str(), id.c_str(), static_cast<long long>(delaySeconds));
}

void PlatformUtils::logNotifications() { VyrJniHelper::logNotificationsJNI(); }

void PlatformUtils::clearNotifications() {
    VyrJniHelper::clearNotificationsJNI();
    VyrJniHelper::clearBadgeJNI();
}
