/*
 * Runs the installer with a real Java virtual machine behind it and checks that the signature it
 * records ends in the version string the Java layer reports.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/FileUtil.h"
#include "foundation/StringUtil.h"
#include "platform/VyrJniHelper.h"
#include "shell/AppLoader.h"
#include "tests/engine/jni/TestJvm.h"
#include "tests/foundation/FileTestSupport.h"

namespace {

TEST(AppLoaderJvm, ThePackageSignatureCarriesTheJavaLayersFullVersion) {
    START_TEST_JVM(env, TestJvm::jarPath());
    FreshFolders folders;
    const std::string package = folders.base + "package.apk";
    ASSERT_TRUE(writeMinizipArchive(package, {{"assets/alpha.json", "{}"}}));
    FileUtil::setPackagePath(package);
    // With no version query set, the installer has to take the version from the Java layer.
    AppLoader::setVersionQuery(nullptr);

    const std::string version = VyrJniHelper::getApplicationVersionJNI(true);
    EXPECT_NE(std::string::npos, version.find("(desktop)")) << version;
    AppLoader loader;
    loader.update();
    ASSERT_TRUE(loader.isReady());
    const std::string suffix = ", " + version;
    // A signature shorter than the suffix would make the unsigned subtraction below wrap round.
    ASSERT_GT(loader.getSignature().size(), suffix.size());
    EXPECT_EQ(suffix, loader.getSignature().substr(loader.getSignature().size() - suffix.size()));
    EXPECT_EQ(loader.getSignature(), StringUtil::getString(AppLoader::INSTALL_MARK_NAME));
}

}  // namespace
