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
#include "foundation/ServerConfig.h"
#include "platform/VyrJniHelper.h"

namespace {

// The file layer's asynchronous writer: the Java writer thread. When the Java layer has no
// writer the file layer writes the file itself and sees whether that worked.
bool writeThroughJavaWriter(const std::string& path, const std::string& text) {
    return VyrJniHelper::writeFileThroughJava(path, text);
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
}
