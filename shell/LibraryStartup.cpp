#include "shell/LibraryStartup.h"

#include <clocale>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/NotificationCenter.h"
#include "engine/files/Files.h"
#include "engine/jni/JavaUtils.h"
#include "engine/jni/JniHelper.h"
#include "foundation/ApplicationUtil.h"
#include "foundation/FileUtil.h"
#include "foundation/GameFiles.h"
#include "foundation/ServerConfig.h"
#include "platform/InAppMessageManager.h"
#include "platform/VyrAudioManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "platform/VyrJniHelper.h"
#include "scenes/kit/KGraphicsKit.h"
#include "shell/GamePlatformHost.h"
#include "shell/Preloader.h"
#include "state/KUserManager.h"

namespace {

// Event tracking reads the saved store through its facts; the other facts arrive with the
// subsystems that own them.
VyrEventTrackingManager::PlayerFacts playerFacts() {
    VyrEventTrackingManager::PlayerFacts facts;
    facts.storedText = [](const std::string& key) {
        KUserManager* store = KUserManager::sharedManager();
        return store ? store->getStringValueForKey(key) : std::string();
    };
    facts.storedLong = [](const std::string& key) {
        KUserManager* store = KUserManager::sharedManager();
        return store ? store->getLongValueForKey(key) : std::int64_t{0};
    };
    facts.storedInt = [](const std::string& key) {
        KUserManager* store = KUserManager::sharedManager();
        return store ? store->getIntValueForKey(key) : 0;
    };
    facts.setStoredLong = [](const std::string& key, std::int64_t value) {
        if (KUserManager* store = KUserManager::sharedManager()) store->setLongValueForKey(value, key);
    };
    return facts;
}

// Going to the background credits a waiting in-app-message reward and saves, so that a process
// ended in the background loses neither.
void observeBackground() {
    static engine::Object* observer = new engine::Object();
    engine::NotificationCenter::shared().removeObserver(observer, engine::Application::kComeToBackground);
    engine::NotificationCenter::shared().addObserver(
        observer, [](engine::Object*) { InAppMessageManager::sharedManager()->onEnteredBackground(); },
        engine::Application::kComeToBackground);
}

}  // namespace

void LibraryStartup::onLoad(JavaVM* vm) {
    // The VM sets the process locale from the environment; number texts must not follow it.
    std::setlocale(LC_NUMERIC, "C");
    engine::setLogTag("Solvane");
    engine::JniHelper::setJavaVM(vm);
    VyrJniHelper::setJavaVM(vm);
    engine::Application::setDeviceLanguageProvider(&engine::JavaUtils::deviceLanguage);
    ApplicationUtil::setQueries(&engine::JavaUtils::deviceLanguage, &engine::JavaUtils::currentCountry);
    // Before any native runs, so that no engine loader ever reads through the plain utilities.
    GameFiles::install();
    engine::Files::shared().setMissingFilePopup(false);
    ServerConfig::configureFromBuildSettings();
    wireLayers();
}

void LibraryStartup::wireLayers() {
    // Saves go to the Java writer thread; when Java cannot take one, the file layer writes it here.
    FileUtil::setAsyncWriter(&VyrJniHelper::writeFileThroughJava);
    // Effects the preloader warms must be known to the audio manager, or they would never play.
    Preloader::setEffectPreloader(&VyrAudioManager::preloadForPreloader);
    Preloader::setParticleFactory(&KGraphicsKit::makeParticles);
    KGraphicsKit::install();
    VyrEventTrackingManager::setPlayerFacts(playerFacts());
    // The Java layer's account-id callback reaches the store through these.
    VyrJniHelper::UserStore store;
    store.isReady = [] { return KUserManager::READY; };
    store.setGoogleUUID = [](const std::string& id) { KUserManager::sharedManager()->setGoogleUUID(id); };
    store.getGoogleUUID = [] { return KUserManager::sharedManager()->getGoogleUUID(); };
    VyrJniHelper::setUserStoreJNI(std::move(store));
    GamePlatformHost::installAll();
    observeBackground();
}
