#include "shell/LibraryStartup.h"

#include <clocale>
#include <string>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/files/Files.h"
#include "engine/jni/JavaRenderer.h"
#include "engine/jni/JavaUtils.h"
#include "engine/jni/JniHelper.h"
#include "foundation/ApplicationUtil.h"
#include "foundation/FileUtil.h"
#include "foundation/GameFiles.h"
#include "foundation/ServerConfig.h"
#include "platform/VyrJniHelper.h"
#include "scenes/AbstractScene.h"
#include "scenes/PageRegistry.h"
#include "screens/progression/VyrReloadScenePage.h"
#include "shell/GameApplication.h"
#include "shell/KIntroPage.h"

namespace {

// The file layer's asynchronous writer: the Java writer thread, or a native atomic write when the
// Java layer has no writer. Either way the write is taken, so the file layer never writes it twice.
bool writeThroughJavaWriter(const std::string& path, const std::string& text) {
    VyrJniHelper::doWriteFileDataToDiskAsyncJava(path.c_str(), text.data(), static_cast<long>(text.size()));
    return true;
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
    engine::JavaRenderer::setInitHandler(&GameApplication::rendererInit);
    registerPages();
}

void LibraryStartup::registerPages() {
    PageRegistry::bindClass("KIntroPage", &createAbstractScene<KIntroPage>);
    PageRegistry::bindClass("VyrReloadScenePage", &createAbstractScene<VyrReloadScenePage>);

    AbstractScene::Peers peers;
    peers.setLastKnownLocation = &VyrReloadScenePage::setLastKnownLocation;
    peers.lastKnownPage = [] { return VyrReloadScenePage::LAST_KNOWN_PAGE; };
    AbstractScene::setPeers(std::move(peers));
}
