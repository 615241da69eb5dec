/*
 * Puts a replaceable table of functions between the screens and the platform managers. The table
 * starts as defaults(), filled on first access, and setHooks swaps all of it, so changing one
 * entry means copying the current table, editing the copy and setting it back. Value-returning
 * wrappers go through answer(), which supplies the neutral value for an empty entry. Entries
 * without a wrapper are reached through hooks(); call() tests those that take and return nothing,
 * and callers must test the others themselves.
 */
#include "screens/progression/SystemScreenServices.h"

#include <cstdlib>
#include <utility>

#include "foundation/LanguageManager.h"
#include "foundation/VyrContentManager.h"
#include "platform/CloudSaveManager.h"
#include "platform/GameCenterManager.h"
#include "platform/PlatformUtils.h"
#include "platform/VyrAudioManager.h"
#include "platform/VyrCloudSaveManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "state/VyrUserManager.h"

namespace {
// Filling the table does not touch the managers: defaults() only stores lambdas, and each one asks
// for its manager when it is called.
SystemScreenServices::Hooks& current() {
    static SystemScreenServices::Hooks hooks = SystemScreenServices::defaults();
    return hooks;
}

// R is deduced from both arguments, so their types must match exactly. That is why cloudId()
// passes std::string("none"): a bare literal would deduce a different type and not compile.
template <class R>
R answer(const std::function<R()>& entry, R neutral) {
    return entry ? entry() : neutral;
}
}  // namespace

// Builds a fresh table on each call, so a test can undo its replacements with
// setHooks(defaults()).
SystemScreenServices::Hooks SystemScreenServices::defaults() {
    Hooks hooks;
    hooks.trackEvent = [](const std::string& name, const Parameters& parameters) {
        VyrEventTrackingManager::sharedManager()->trackEventWithParameters(name, parameters);
    };
    hooks.launchEmailTo = [](const std::string& address) { PlatformUtils::sharedUtils()->launchEmailTo(address); };
    hooks.linkToMoreGames = [] { PlatformUtils::sharedUtils()->triggerLinkToMoreGames(); };
    hooks.linkToPrivacyPolicy = [] { PlatformUtils::sharedUtils()->triggerLinkToPrivacyPolicy(); };
    hooks.linkToTermsOfUse = [] { PlatformUtils::sharedUtils()->triggerLinkToTermsOfUse(); };
    hooks.linkToRateMyApp = [] { PlatformUtils::sharedUtils()->triggerLinkToRateMyApp(); };
    hooks.showAchievementList = [] { GameCenterManager::getInstance().showAchievementList(); };
    hooks.askToSignIn = [] { GameCenterManager::getInstance().triggerGoodTimeToAuthenticate(); };
    // Two managers serve the cloud entries: dialogs, the device name and known ids come from
    // CloudSaveManager, while permissions, the current and master ids and the master steps come
    // from VyrCloudSaveManager.
    hooks.alertNotConnectedToInternet = [] { CloudSaveManager::sharedManager()->alertNotConnectedToInternet(); };
    hooks.alertOverwriteProgress = [] { CloudSaveManager::sharedManager()->alertOverwriteProgress(); };
    hooks.alertTypeOnScreen = [] { return CloudSaveManager::sharedManager()->alertTypeOnScreen(); };
    hooks.resetAlertTypeOnScreen = [] { CloudSaveManager::sharedManager()->resetAlertTypeOnScreen(); };
    hooks.cloudCanShowPopup = [] { return VyrCloudSaveManager::sharedManager()->getCanWeShowPopup(); };
    hooks.cloudCanSave = [] { return VyrCloudSaveManager::sharedManager()->getCanWeSave(); };
    hooks.cloudCanLoad = [] { return VyrCloudSaveManager::sharedManager()->getCanWeLoad(); };
    hooks.cloudCanNew = [] { return VyrCloudSaveManager::sharedManager()->getCanWeNew(); };
    hooks.cloudId = [] { return VyrCloudSaveManager::sharedManager()->getCloudID(); };
    hooks.cloudMasterId = [] { return VyrCloudSaveManager::sharedManager()->getMasterUUID(); };
    hooks.cloudResolveKeyInfo = [](bool force) { VyrCloudSaveManager::sharedManager()->attemptToResolveKeyInfo(force); };
    hooks.cloudCheckDeviceIsMaster = [] { VyrCloudSaveManager::sharedManager()->checkDeviceIsMaster(); };
    hooks.cloudPrepareToBecomeMaster = [] { VyrCloudSaveManager::sharedManager()->prepareToBecomeMaster(); };
    hooks.cloudPrepareToBecomeNew = [] { VyrCloudSaveManager::sharedManager()->prepareToBecomeNew(); };
    hooks.cloudCheckAndFinishNew = [] { return VyrCloudSaveManager::sharedManager()->checkAndFinishNew(); };
    hooks.deviceName = [] { return CloudSaveManager::sharedManager()->getCurrentDeviceName(); };
    hooks.knownCloudIds = [] { return CloudSaveManager::sharedManager()->getAllKnownIds(); };
    hooks.freeMB = [] { return PlatformUtils::sharedUtils()->getFreeMB(); };
    hooks.testConnection = [] { VyrContentManager::sharedManager()->testConnection(); };
    hooks.testConnectionImmediately = [] { VyrContentManager::sharedManager()->testConnectionImmediately(); };
    hooks.sendConsentReceipt = [] { VyrUserManager::sharedManager()->trustSetConsent(); };
    hooks.withdrawConsent = [] { VyrUserManager::sharedManager()->trustWithdrawConsent(); };
    hooks.isGDPRRegion = [] {
        LanguageManager* language = LanguageManager::sharedManager();
        // Without a language manager the answer is true, the same as isGDPRRegion() gives for an
        // empty entry, so both cases count as inside the region.
        return language ? language->isGDPRLocale("") : true;
    };
    hooks.musicVolume = [] { return VyrAudioManager::sharedManager()->getBackgroundMusicVolume(); };
    hooks.setMusicVolume = [](float volume) { VyrAudioManager::sharedManager()->setBackgroundMusicVolume(volume); };
    // std::exit does not return and does not unwind the stack, so no code after this call runs and
    // local objects are not destroyed. A test that reaches this entry must replace it, or the test
    // process ends too.
    hooks.endProcess = [] { std::exit(0); };
    return hooks;
}

// Must not be called from inside one of the table's own entries, because the assignment destroys
// the function that is still running.
void SystemScreenServices::setHooks(Hooks hooks) { current() = std::move(hooks); }

const SystemScreenServices::Hooks& SystemScreenServices::hooks() { return current(); }

void SystemScreenServices::trackEvent(const std::string& name, const Parameters& parameters) {
    // Tested here rather than through answer(), which only accepts entries without arguments.
    if (current().trackEvent) current().trackEvent(name, parameters);
}

int SystemScreenServices::alertTypeOnScreen() { return answer(current().alertTypeOnScreen, 0); }
// With an empty entry the cloud permissions answer false, so a screen sees the action as not
// available instead of calling into nothing.
bool SystemScreenServices::cloudCanShowPopup() { return answer(current().cloudCanShowPopup, false); }
bool SystemScreenServices::cloudCanSave() { return answer(current().cloudCanSave, false); }
bool SystemScreenServices::cloudCanLoad() { return answer(current().cloudCanLoad, false); }
bool SystemScreenServices::cloudCanNew() { return answer(current().cloudCanNew, false); }
std::string SystemScreenServices::cloudId() { return answer(current().cloudId, std::string("none")); }
std::string SystemScreenServices::cloudMasterId() { return answer(current().cloudMasterId, std::string()); }
bool SystemScreenServices::isGDPRRegion() { return answer(current().isGDPRRegion, true); }
float SystemScreenServices::musicVolume() { return answer(current().musicVolume, 1.0f); }
