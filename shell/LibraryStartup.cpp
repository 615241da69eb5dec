#include "shell/LibraryStartup.h"

#include <clocale>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/files/Files.h"
#include "engine/jni/JavaUtils.h"
#include "engine/jni/JniHelper.h"
#include "foundation/ApplicationUtil.h"
#include "foundation/FileUtil.h"
#include "foundation/GameFiles.h"
#include "foundation/LanguageManager.h"
#include "foundation/ServerConfig.h"
#include "foundation/VyrContentManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "platform/VyrJniHelper.h"
#include "scenes/AbstractScene.h"
#include "shell/DebugStats.h"
#include "state/VyrGameManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"
#include "state/VyrCrateManager.h"
#include "state/VyrEventManager.h"

namespace {

// The file layer's asynchronous writer: the Java writer thread, or a native atomic write when the
// Java layer has no writer. Either way the write is taken, so the file layer never writes it twice.
bool writeThroughJavaWriter(const std::string& path, const std::string& text) {
    VyrJniHelper::doWriteFileDataToDiskAsyncJava(path.c_str(), text.data(), static_cast<long>(text.size()));
    return true;
}

// What the content service tells the rules when a new copy has been stored.
void connectContentReceivers() {
    VyrContentManager::Receivers receivers;
    receivers.reloadDropRates = [] { VyrCrateManager::sharedManager()->reloadDropRates(); };
    receivers.eventFileDownloaded = [] { VyrEventManager::sharedManager()->onFileDownloaded(); };
    VyrContentManager::setReceivers(receivers);
}

// The player state exists once the boot page made it; nothing below makes it early, before the
// folders are known, and so loads the save from the wrong place.
VyrUserManager* existingPlayer() { return dynamic_cast<VyrUserManager*>(KUserManager::peekInstance()); }

void forwardCountry(const std::string& country) {
    if (VyrUserManager* player = existingPlayer()) player->setLastDetectedCountry(country);
}

// What the game state calls in the layers above it, and what the lower services read of it.
void linkGameState() {
    VyrUserManager::Links player;
    player.creditsEarned = &DebugStats::addCreditsEarned;
    player.creditsSpent = &DebugStats::addCreditsSpent;
    player.purchaseComplete = &AbstractScene::purchaseComplete;
    VyrUserManager::setLinks(player);

    LanguageManager::setCountryListener(&forwardCountry);

    VyrEventTrackingManager::PlayerFacts facts;
    facts.statisticText = [](int stat) {
        return VyrObjectivesManager::sharedManager()->getValueForStat(static_cast<StatTypeNS::StatType>(stat))->toString();
    };
    facts.setStatisticText = [](int stat, const std::string& text) {
        VyrObjectivesManager::sharedManager()->setCurrentValueForStat(BigNumber::createWithString(text),
                                                                      static_cast<StatTypeNS::StatType>(stat));
    };
    facts.rank = [] { return static_cast<int>(VyrUserManager::sharedManager()->getRank()); };
    facts.carbonDiamonds = [] { return static_cast<std::int64_t>(VyrUserManager::sharedManager()->getCarbonDiamonds()); };
    facts.stage = [] { return VyrGameManager::sharedManager()->getStage(); };
    facts.iamRewardedByPeriodHrs = [](int rewardType, int hours) {
        return static_cast<int>(
            VyrUserManager::sharedManager()->getIAMRewardedByPeriodHrs(rewardType, hours)->getValueAsLongLong());
    };
    facts.crateInternalName = [](int type) { return VyrCrateManager::sharedManager()->getInternalNameByType(type); };
    facts.dropRatesSimulated = [] { return VyrCrateManager::DROP_RATES_SIMULATED; };
    VyrEventTrackingManager::setPlayerFacts(facts);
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
    FileUtil::setAsyncWriter(&writeThroughJavaWriter);
    ServerConfig::configureFromBuildSettings();
    connectContentReceivers();
    linkGameState();
}
