/*
 * Starts the library with a real Java VM and checks what passes between the native side and the
 * Java classes: folders, file writes, device codes and the step into the background. Each test
 * takes the VM from its JNIEnv and gives it to LibraryStartup::onLoad; the tests that need folders
 * then call the Java configure and start methods, as the activity does. A file write needs its
 * folders set first. Start-up leaves process-wide state behind, so each test ends by taking it
 * back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/NotificationCenter.h"
#include "engine/files/Files.h"
#include "engine/jni/JniHelper.h"
#include "foundation/ApplicationUtil.h"
#include "foundation/FileUtil.h"
#include "platform/InAppMessageManager.h"
#include "shell/GameApplication.h"
#include "shell/LibraryStartup.h"
#include "tests/engine/jni/TestJvm.h"
#include "tests/foundation/FileTestSupport.h"
#include "tests/platform/FakePlatformHost.h"

namespace {

void callStatic(JNIEnv* env, const char* method, const char* signature, jstring a = nullptr, jstring b = nullptr,
                jstring c = nullptr, jstring d = nullptr) {
    engine::JniMethodInfo info;
    ASSERT_TRUE(engine::JniHelper::findStaticMethod(info, "com/solvane/engine/EngineUtils", method, signature)) << method;
    // The first string chooses the form of the call: with it all four strings are passed, without
    // it none. The signature given must match, since JNI does not check the arguments against it.
    if (a) env->CallStaticVoidMethod(info.classID, info.methodID, a, b, c, d);
    else env->CallStaticVoidMethod(info.classID, info.methodID);
    // A pending Java exception has to be noticed here, because most JNI functions must not be
    // called while one is waiting.
    EXPECT_FALSE(env->ExceptionCheck()) << method;
    // The look-up hands over a local reference to the class, which is released once the call is
    // done.
    env->DeleteLocalRef(info.classID);
}

// The folders the activity hands over: writable, cache and expansion folder of one data folder.
class LibraryStartupJvm : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run side by side out of each
        // other's folders.
        root_ = ::testing::TempDir() + "solvane_startup_" + std::to_string(getpid());
        ASSERT_EQ(std::system(("mkdir -p '" + root_ + "/files' '" + root_ + "/cache'").c_str()), 0);
        // Folders set by an earlier test are forgotten, so that foldersAreSet() starts out false.
        FileUtil::resetForTesting();
    }
    void TearDown() override {
        // The file layer, the folders and the device queries are shared by the whole process and
        // would otherwise reach into the next test.
        engine::Files::setShared(nullptr);
        FileUtil::resetForTesting();
        ApplicationUtil::setQueries(nullptr, nullptr);
        ApplicationUtil::resetForTesting();
        EXPECT_EQ(std::system(("rm -rf '" + root_ + "'").c_str()), 0);
    }

    // What the activity does after the library has loaded: EngineUtils.configure, then start.
    void handOverFolders(JNIEnv* env, const std::string& obb) {
        jstring writable = env->NewStringUTF((root_ + "/files/").c_str());
        jstring cache = env->NewStringUTF((root_ + "/cache/").c_str());
        jstring expansion = env->NewStringUTF(obb.c_str());
        jstring package = env->NewStringUTF((root_ + "/package.zip").c_str());
        callStatic(env, "configure", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                   writable, cache, expansion, package);
        callStatic(env, "start", "()V");
        // The strings are local references, and they are needed until both calls are over.
        for (jstring text : {writable, cache, expansion, package}) env->DeleteLocalRef(text);
    }

    std::string root_;
};

TEST_F(LibraryStartupJvm, ThePathNativesSetTheFoldersOfTheFileLayer) {
    START_TEST_JVM(env, TestJvm::jarPath());
    JavaVM* vm = nullptr;
    ASSERT_EQ(env->GetJavaVM(&vm), JNI_OK);
    LibraryStartup::onLoad(vm);
    // Loading the library sets no folders by itself; they come only with the call from Java below.
    EXPECT_FALSE(FileUtil::foldersAreSet());
    // The expansion path comes without its slash: it is stored as passed and read with one.
    handOverFolders(env, root_ + "/obb");
    EXPECT_TRUE(FileUtil::foldersAreSet());
    EXPECT_EQ(FileUtil::getWritablePath(true), root_ + "/files/");
    EXPECT_EQ(FileUtil::getWritablePath(false), root_ + "/cache/");
    // Passed as /obb and read back as /obb/. The folder is never created here, as only the text of
    // the path is checked.
    EXPECT_EQ(FileUtil::getObbPath(false), root_ + "/obb/");
    EXPECT_EQ(FileUtil::getPackagePath(), root_ + "/package.zip");
}

TEST_F(LibraryStartupJvm, AWriteHandedToTheFileLayerReachesTheDiskThroughTheJavaWriter) {
    START_TEST_JVM(env, TestJvm::jarPath());
    JavaVM* vm = nullptr;
    ASSERT_EQ(env->GetJavaVM(&vm), JNI_OK);
    LibraryStartup::onLoad(vm);
    handOverFolders(env, root_ + "/files/");
    std::string path = FileUtil::getWritablePath(true) + "_user.json";
    // An old file is put in place first, so that a write which stops halfway can be told from one
    // that lands.
    ASSERT_TRUE(FileUtil::writeFileDataToDisk(path.c_str(), "old", 3));

    // The Java writer told to stop before its rename keeps the old file: only it took the write.
    TestJvm::setProperty(env, "solvane.test.writerStopsBeforeRename", "true");
    // The text holds a four-byte and a two-byte UTF-8 character, 21 bytes in all. Java's modified
    // UTF-8 writes the four-byte one differently, so the save comes back unchanged only if it
    // crosses as plain bytes.
    std::string save = "{\"name\":\"\xF0\x9F\x98\x80 caf\xC3\xA9\"}";
    FileUtil::writeFileDataToDiskAsync(path, save.data(), static_cast<long>(save.size()));
    // The write ends on the Java side after the call has returned, so the file is read only after
    // this wait.
    ASSERT_TRUE(TestJvm::waitForWrites(env));
    // With the property cleared, the same write runs to its end and replaces the old file.
    TestJvm::setProperty(env, "solvane.test.writerStopsBeforeRename", nullptr);
    EXPECT_EQ(readWholeFile(path), "old");

    FileUtil::writeFileDataToDiskAsync(path, save.data(), static_cast<long>(save.size()));
    ASSERT_TRUE(TestJvm::waitForWrites(env));
    EXPECT_EQ(readWholeFile(path), save);
    // Read a second time through the file layer, which must give the same bytes as the plain read.
    EXPECT_EQ(FileUtil::getFileData(path.c_str(), "rb").toString(), save);
}

TEST_F(LibraryStartupJvm, TheDeviceCodesComeFromTheJavaUtilityClass) {
    START_TEST_JVM(env, TestJvm::jarPath());
    JavaVM* vm = nullptr;
    ASSERT_EQ(env->GetJavaVM(&vm), JNI_OK);
    // The properties are set before the codes are first asked for, and remembered codes are
    // dropped, so the answers must come from these values.
    TestJvm::setProperty(env, "solvane.language", "zh");
    TestJvm::setProperty(env, "solvane.country", "DE");
    ApplicationUtil::resetForTesting();
    LibraryStartup::onLoad(vm);
    // The language code zh becomes zhs, while the country code passes through unchanged.
    EXPECT_EQ(ApplicationUtil::getCurrentLanguageCode(), "zhs");
    EXPECT_EQ(ApplicationUtil::getCurrentCountryCode(), "DE");
    TestJvm::setProperty(env, "solvane.language", nullptr);
    TestJvm::setProperty(env, "solvane.country", nullptr);
}

// A class path without the Java layer: the write is still taken, and lands natively.
TEST(LibraryStartupWithoutJavaJvm, AWriteOfTheFileLayerLandsNativelyWithoutTheJavaWriter) {
    // The class path is the temporary folder, so the VM runs but the game's Java classes cannot be
    // found.
    START_TEST_JVM(env, ::testing::TempDir());
    JavaVM* vm = nullptr;
    ASSERT_EQ(env->GetJavaVM(&vm), JNI_OK);
    LibraryStartup::onLoad(vm);
    std::string folder = ::testing::TempDir() + "solvane_startup_native_" + std::to_string(getpid()) + "/";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    FileUtil::resetForTesting();
    // Without the Java classes there is no configure call, so the folders are set directly.
    FileUtil::setWriteablePath(folder);
    FileUtil::setCachePath(folder);
    std::string path = folder + "_user.json";
    // The length is given in bytes: the text has 7.
    FileUtil::writeFileDataToDiskAsync(path, "{\"k\":2}", 7);
    EXPECT_EQ(readWholeFile(path), "{\"k\":2}");  // written before the call returned
    std::remove(path.c_str());
    ::rmdir(folder.c_str());
    engine::Files::setShared(nullptr);
    FileUtil::resetForTesting();
    ApplicationUtil::setQueries(nullptr, nullptr);
}

}  // namespace

namespace {

TEST(LibraryStartupBackgroundJvm, GoingToTheBackgroundCreditsAWaitingMessageRewardAndSaves) {
    START_TEST_JVM(env, TestJvm::jarPath());
    JavaVM* vm = nullptr;
    ASSERT_EQ(env->GetJavaVM(&vm), JNI_OK);
    LibraryStartup::onLoad(vm);
    LibraryStartup::onLoad(vm);  // a second set-up credits once, not twice
    // Installed after the start-up, so the reward and the flush below reach this host and can be
    // counted.
    FakePlatformHost* host = FakePlatformHost::install();
    InAppMessageManager::destroyForTesting();
    // Set after the manager has been destroyed, so the reward is waiting when the application goes
    // to the background.
    InAppMessageManager::REWARD.diamonds = 30;
    GameApplication app;
    app.onEnteredBackground();
    // If both set-ups had credited the reward, this would be 60.
    EXPECT_EQ(host->diamonds, 30);
    EXPECT_EQ(host->flushes, 1);
    EXPECT_EQ(InAppMessageManager::REWARD_COUNT_FOR_SESSION, 1);
    InAppMessageManager::destroyForTesting();
    PlatformHost::install(nullptr);
    engine::Files::setShared(nullptr);
    FileUtil::resetForTesting();
    ApplicationUtil::setQueries(nullptr, nullptr);
    ApplicationUtil::resetForTesting();
}

}  // namespace
