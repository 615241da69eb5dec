/*
 * Runs the real desktop Java layer in a test virtual machine and checks both directions of the
 * bridge: C++ calls into Java, and the natives Java calls back. Results that come later, such as
 * purchases, sign-in, adverts and dialogs, arrive only while a test runs frames, and file writes
 * only after waitForWrites. Behaviour is steered by system properties, which are set before the
 * call they affect. Receivers are global function objects that refer to a test's local data, so
 * they are taken out again before that data goes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "engine/files/Files.h"
#include "engine/jni/JniHelper.h"
#include "foundation/FileUtil.h"
#include "platform/VyrJniHelper.h"
#include "tests/engine/jni/TestJvm.h"
#include "tests/foundation/FileTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

const char* kStarterPack = "com.halvard.solvane.starterpack";

std::string tempPath(const std::string& name) {
    // The process id keeps test programs that run at the same time from using each other's files.
    return ::testing::TempDir() + "solvane_" + name + "_" + std::to_string(getpid());
}

// Runs frames until the store's flow has ended; false when it never does.
bool finishPurchase(JNIEnv* env) {
    // The state is checked before each frame, so a flow that has already ended uses up no frames.
    // The check after the loop covers a flow that ends in the very last one.
    for (int frame = 0; frame < 200; ++frame) {
        if (!VyrJniHelper::isPurchasing()) return true;
        TestJvm::runFrames(env, 1);
    }
    return !VyrJniHelper::isPurchasing();
}

// Records what the store reports, in order, as "add" and "provide" lines, so a test can check the
// order as well as the content.
class JavaStoreJvm : public ::testing::Test {
protected:
    void SetUp() override {
        VyrJniHelper::setTransactionReceiversJNI(
            [this](const std::string& product, const std::string& transaction) {
                calls_.push_back("add " + product + " " + transaction);
            },
            [this](const std::string& product) { calls_.push_back("provide " + product); });
    }
    // The receivers capture this fixture, which is destroyed after the test; a later purchase
    // would call into a dead object.
    void TearDown() override { VyrJniHelper::setTransactionReceiversJNI(nullptr, nullptr); }

    std::vector<std::string> calls_;
};

// The order matters to the receiving side: a delivery whose transaction is not yet known grants
// nothing.
TEST_F(JavaStoreJvm, APurchaseReportsItsTransactionBeforeItsDelivery) {
    START_TEST_JVM(env, TestJvm::jarPath());
    // With a delay of three frames, the single frame run below is too early for any report.
    TestJvm::setProperty(env, "solvane.store.delayFrames", "3");
    VyrJniHelper::purchaseProductJNI(kStarterPack);
    EXPECT_TRUE(VyrJniHelper::isPurchasing());
    TestJvm::runFrames(env, 1);
    EXPECT_TRUE(calls_.empty());  // a few frames later, not at once
    ASSERT_TRUE(finishPurchase(env));
    ASSERT_EQ(calls_.size(), 2u);
    // rfind with position 0 can only match at the very start, so this tests for a prefix; the rest
    // of the transaction id is left open.
    EXPECT_EQ(calls_[0].rfind(std::string("add ") + kStarterPack + " GPA.", 0), 0u) << calls_[0];
    EXPECT_EQ(calls_[1], std::string("provide ") + kStarterPack);

    // A second purchase has a transaction of its own.
    VyrJniHelper::purchaseProductJNI(kStarterPack);
    ASSERT_TRUE(finishPurchase(env));
    ASSERT_EQ(calls_.size(), 4u);
    // Equal ids would make the second purchase look like a repeat of the first, and it would not
    // be granted.
    EXPECT_NE(calls_[2], calls_[0]);
}

TEST_F(JavaStoreJvm, FailedAndCancelledPurchasesEndWithoutDelivery) {
    START_TEST_JVM(env, TestJvm::jarPath());
    TestJvm::setProperty(env, "solvane.store.delayFrames", "2");
    // Both outcomes must also end the flow, or isPurchasing would stay true and the game would go
    // on waiting.
    for (const char* outcome : {"fail", "cancel"}) {
        TestJvm::setProperty(env, "solvane.store.outcome", outcome);
        VyrJniHelper::purchaseProductJNI(kStarterPack);
        EXPECT_TRUE(VyrJniHelper::isPurchasing());
        EXPECT_TRUE(finishPurchase(env)) << outcome;
    }
    // Removed first, so that the next purchase ends because of its unknown product and not because
    // of the configured outcome.
    TestJvm::setProperty(env, "solvane.store.outcome", nullptr);
    VyrJniHelper::purchaseProductJNI("com.halvard.solvane.nosuchproduct");
    EXPECT_TRUE(finishPurchase(env));
    // Covers all three attempts, since nothing clears the list in between.
    EXPECT_TRUE(calls_.empty());
}

TEST_F(JavaStoreJvm, ADebugPurchaseOnlyDeliversTheProduct) {
    START_TEST_JVM(env, TestJvm::jarPath());
    TestJvm::setProperty(env, "solvane.store.delayFrames", "1");
    VyrJniHelper::purchaseDebugProductJNI(kStarterPack);
    ASSERT_TRUE(finishPurchase(env));
    // No "add" line: a debug purchase brings no transaction id from the store.
    EXPECT_EQ(calls_, std::vector<std::string>{std::string("provide ") + kStarterPack});
}

TEST(JavaStorePricesJvm, TheSimulatedStoreKnowsThePricesAndNames) {
    START_TEST_JVM(env, TestJvm::jarPath());
    EXPECT_EQ(VyrJniHelper::getCostOfProductJNI(kStarterPack), "$6.98");
    EXPECT_DOUBLE_EQ(VyrJniHelper::getPriceOfProductJNI(kStarterPack), 6.98);
    EXPECT_EQ(VyrJniHelper::getNameOfProductJNI(kStarterPack), "Starter Pack");
    EXPECT_EQ(VyrJniHelper::getNameOfProductJNI("com.halvard.solvane.oceandiamondssale"), "Mega Bag!");
    EXPECT_EQ(VyrJniHelper::getCostOfProductJNI("com.halvard.solvane.unknown"), "");
    // An unknown product gives an empty price text but -2.0 as its number, so a failed lookup
    // cannot be taken for a free product.
    EXPECT_DOUBLE_EQ(VyrJniHelper::getPriceOfProductJNI("com.halvard.solvane.unknown"), -2.0);
}

TEST(JavaWriterJvm, ATextWithAnEmojiAndAZeroByteIsWrittenByteExact) {
    START_TEST_JVM(env, TestJvm::jarPath());
    std::string path = tempPath("emoji");
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // The 27 bytes are 21 for the JSON, with four for the emoji and two for the accented letter,
    // then the zero and the five of "after".
    std::string save("{\"name\":\"\xF0\x9F\x98\x80 caf\xC3\xA9\"}\0after", 27);
    VyrJniHelper::doWriteFileDataToDiskAsyncJava(path.c_str(), save.data(), static_cast<long>(save.size()));
    ASSERT_TRUE(TestJvm::waitForWrites(env));
    EXPECT_EQ(readWholeFile(path), save);
    // The length bounds what is written.
    VyrJniHelper::doWriteFileDataToDiskAsyncJava(path.c_str(), save.data(), 4);
    ASSERT_TRUE(TestJvm::waitForWrites(env));
    EXPECT_EQ(readWholeFile(path), "{\"na");
    ASSERT_TRUE(VyrJniHelper::writeFileThroughJava(path, "second"));
    ASSERT_TRUE(TestJvm::waitForWrites(env));
    EXPECT_EQ(readWholeFile(path), "second");
    std::remove(path.c_str());
}

TEST(JavaWriterJvm, WritesLandInOrderAndAReaderNeverSeesAPartialFile) {
    START_TEST_JVM(env, TestJvm::jarPath());
    std::string path = tempPath("atomic");
    const size_t size = 1 << 20;
    // The file is complete before the reader starts, so a missing or short file can only come from
    // a later write.
    ASSERT_TRUE(VyrJniHelper::writeFileAtomically(path, std::string(size, 'a')));
    std::atomic<bool> done{false};
    std::atomic<int> partial{0};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!done.load()) {
            std::string seen = readWholeFile(path);
            ++reads;
            // Each version is one letter repeated, so a file of the right size with a second
            // letter in it would be a mix of two versions. The size is compared first, which keeps
            // seen[0] away from an empty string.
            bool whole = seen.size() == size && seen.find_first_not_of(seen[0]) == std::string::npos;
            if (!whole) ++partial;
        }
    });
    // Twenty versions, b to u. The loop over the array also reaches its closing zero, which the
    // break below leaves out.
    const char versions[] = "bcdefghijklmnopqrstu";
    for (char c : versions) {
        if (!c) break;
        // Lives for one round only and may be gone before its write has run, so the loop relies on
        // the call keeping no pointer into it.
        std::string contents(size, c);
        VyrJniHelper::doWriteFileDataToDiskAsyncJava(path.c_str(), contents.data(), static_cast<long>(contents.size()));
    }
    ASSERT_TRUE(TestJvm::waitForWrites(env));
    // Set only after the last write has landed, so the reader is at work during all of them.
    done = true;
    reader.join();
    EXPECT_EQ(partial.load(), 0) << "of " << reads.load() << " reads";
    EXPECT_EQ(readWholeFile(path), std::string(size, 'u'));  // the last write wins: they ran in order
    std::remove(path.c_str());
}

TEST(JavaWriterJvm, AStopBetweenWriteAndRenameLeavesTheOldFile) {
    START_TEST_JVM(env, TestJvm::jarPath());
    // A folder of its own: the stopped write leaves its temporary file beside the save.
    const testenv::TempFolder folder("solvane-crash");
    const std::string path = folder.file("save");
    ASSERT_TRUE(VyrJniHelper::writeFileAtomically(path, "old save"));
    // Makes the writer stop after its temporary file is written and before it is renamed over the
    // save, as a crash at that moment would.
    TestJvm::setProperty(env, "solvane.test.writerStopsBeforeRename", "true");
    std::string next = "new save";
    VyrJniHelper::doWriteFileDataToDiskAsyncJava(path.c_str(), next.data(), static_cast<long>(next.size()));
    ASSERT_TRUE(TestJvm::waitForWrites(env));
    TestJvm::setProperty(env, "solvane.test.writerStopsBeforeRename", nullptr);
    EXPECT_EQ(readWholeFile(path), "old save");
    // With the property removed the same write goes through, which shows that an interrupted write
    // does not block later ones.
    VyrJniHelper::doWriteFileDataToDiskAsyncJava(path.c_str(), next.data(), static_cast<long>(next.size()));
    ASSERT_TRUE(TestJvm::waitForWrites(env));
    EXPECT_EQ(readWholeFile(path), "new save");
}

TEST(JavaWriterJvm, TheFirstWriteOfAFileRemovesTemporaryFilesEarlierRunsLeft) {
    START_TEST_JVM(env, TestJvm::jarPath());
    const std::string path = tempPath("leftovers");
    // The writer's temporary files are named after the target, with a dot, digits and ".tmp".
    const std::vector<std::string> leftovers = {path + ".8412391.tmp", path + ".17.tmp"};
    // Not of the writer's naming, or another file's: kept.
    const std::vector<std::string> others = {path + ".tmp", path + ".x1.tmp", path + "b.123.tmp"};
    for (const std::string& file : leftovers) writeWholeFile(file, "crashed");
    for (const std::string& file : others) writeWholeFile(file, "other");
    const std::string save = "save";
    VyrJniHelper::doWriteFileDataToDiskAsyncJava(path.c_str(), save.data(), static_cast<long>(save.size()));
    ASSERT_TRUE(TestJvm::waitForWrites(env));
    EXPECT_EQ(readWholeFile(path), "save");
    for (const std::string& file : leftovers) EXPECT_FALSE(fileExists(file)) << file;
    for (const std::string& file : others) {
        EXPECT_EQ(readWholeFile(file), "other") << file;
        std::remove(file.c_str());
    }
    std::remove(path.c_str());
}

TEST(JavaAccountJvm, TheAccountNativeFollowsTheStoreReadiness) {
    START_TEST_JVM(env, TestJvm::jarPath());
    // The store object calls back into these locals by reference, so the test can switch its
    // readiness and see what was stored.
    bool ready = false;
    std::string stored;
    std::string cloud;
    VyrJniHelper::UserStore store;
    store.isReady = [&] { return ready; };
    store.setGoogleUUID = [&](const std::string& id) { stored = id; };
    store.getGoogleUUID = [&] { return stored; };
    VyrJniHelper::setUserStoreJNI(store);
    VyrJniHelper::setCloudIDReceiverJNI([&](const std::string& id) { cloud = id; });

    TestJvm::setProperty(env, "solvane.gameService.account", "g0123456789abcdef0123456789abcde");  // 32
    // Having an account configured is not enough; the game has to ask for the sign-in first.
    EXPECT_FALSE(VyrJniHelper::isAuthenticatedJNI());
    VyrJniHelper::triggerGoodTimeToAuthenticateJNI();
    EXPECT_TRUE(VyrJniHelper::isAuthenticatedJNI());
    TestJvm::runFrames(env, 2);  // the sign-in reaches the game between frames
    // The store is not ready yet, so the id is held back as pending instead of being handed over
    // and lost.
    EXPECT_EQ(stored, "");
    EXPECT_EQ(VyrJniHelper::pendingUUID(), "g0123456789abcdef0123456789abcde");
    ready = true;
    // Hands over the pending id: the store receives it, and the cloud receiver gets the same one.
    VyrJniHelper::onReady();
    EXPECT_EQ(stored, "g0123456789abcdef0123456789abcde");
    EXPECT_EQ(cloud, stored);
    // The functions refer to this test's locals and must be gone before it returns.
    VyrJniHelper::setUserStoreJNI({});
    VyrJniHelper::setCloudIDReceiverJNI(nullptr);
}

TEST(JavaAdvertJvm, NoAdvertByDefaultAndASimulatedRewardedOne) {
    START_TEST_JVM(env, TestJvm::jarPath());
    EXPECT_TRUE(VyrJniHelper::fyber_isNoAdvert());
    VyrJniHelper::fyber_initFyberSDK();
    // Twenty frames are far more than the simulated advert needs further down, so a missing advert
    // here is not just a late one.
    TestJvm::runFrames(env, 20);
    EXPECT_FALSE(VyrJniHelper::fyber_isAdReadyToShow());
    EXPECT_FALSE(VyrJniHelper::fyber_showAd());

    TestJvm::setProperty(env, "solvane.advert", "rewarded");
    TestJvm::setProperty(env, "solvane.advert.frames", "5");
    EXPECT_FALSE(VyrJniHelper::fyber_isNoAdvert());
    // The property alone loads nothing; the poke starts the loading, and the frames after it let
    // it finish.
    VyrJniHelper::fyber_poke();
    TestJvm::runFrames(env, 20);
    ASSERT_TRUE(VyrJniHelper::fyber_isAdReadyToShow());
    ASSERT_TRUE(VyrJniHelper::fyber_showAd());
    // The advert is set to last five frames, so it is still running here and has ended after the
    // ten below.
    EXPECT_FALSE(VyrJniHelper::fyber_hasEndedAd());
    TestJvm::runFrames(env, 10);
    EXPECT_TRUE(VyrJniHelper::fyber_hasEndedAd());
    EXPECT_TRUE(VyrJniHelper::fyber_canRewardForWatchingAd());
    EXPECT_FALSE(VyrJniHelper::fyber_isErrorForAd());
    // Clears the result of the finished advert, so that its end and its reward are not read a
    // second time.
    VyrJniHelper::fyber_cancelAd();
    EXPECT_FALSE(VyrJniHelper::fyber_hasEndedAd());

    TestJvm::setProperty(env, "solvane.advert", "failed");
    VyrJniHelper::fyber_poke();
    TestJvm::runFrames(env, 20);
    // A failing advert still starts. The failure shows only at its end, as an error without a
    // reward, so callers have to check the error and not just hasEndedAd.
    ASSERT_TRUE(VyrJniHelper::fyber_showAd());
    TestJvm::runFrames(env, 10);
    EXPECT_TRUE(VyrJniHelper::fyber_hasEndedAd());
    EXPECT_FALSE(VyrJniHelper::fyber_canRewardForWatchingAd());
    EXPECT_TRUE(VyrJniHelper::fyber_isErrorForAd());
}

TEST(JavaDialogsJvm, AOneButtonDialogIsAnsweredAndClearsItsType) {
    START_TEST_JVM(env, TestJvm::jarPath());
    TestJvm::setProperty(env, "solvane.alert.delayFrames", "2");
    EXPECT_EQ(VyrJniHelper::getAlertDialogTypeJNI(), 0);
    // The number at the end is the dialog's type. It is readable as soon as the dialog is asked
    // for and stays until the answer arrives, two frames later; 0 means no dialog is open.
    VyrJniHelper::OKAlertDialogJNI("Cloud Save", "Please make sure you are connected to the Internet.", "OK", 4);
    EXPECT_EQ(VyrJniHelper::getAlertDialogTypeJNI(), 4);
    TestJvm::runFrames(env, 4);
    EXPECT_EQ(VyrJniHelper::getAlertDialogTypeJNI(), 0);
    // The type can also be set and cleared without any dialog being shown.
    VyrJniHelper::setAlertTypeOnScreenJNI(6);
    EXPECT_EQ(VyrJniHelper::getAlertDialogTypeJNI(), 6);
    VyrJniHelper::resetAlertTypeOnScreenJNI();
    EXPECT_EQ(VyrJniHelper::getAlertDialogTypeJNI(), 0);
}

TEST(JavaPlatformJvm, TheDesktopAnswersOfTheJavaLayer) {
    START_TEST_JVM(env, TestJvm::jarPath());
    EXPECT_TRUE(VyrJniHelper::hasUserGrantedPermissionJNI(1));
    EXPECT_FALSE(VyrJniHelper::hasUserGrantedPermissionJNI(7));
    EXPECT_EQ(VyrJniHelper::getApplicationVersionJNI(false), "1.0.0");
    EXPECT_EQ(VyrJniHelper::getApplicationVersionJNI(true), "1.0.0 (desktop)");
    EXPECT_GE(VyrJniHelper::getFreeMBJNI(), 0);
    EXPECT_FALSE(VyrJniHelper::getDeviceModelJNI().empty());
    EXPECT_EQ(VyrJniHelper::IAMRemainingOnStackJNI(), 0);
    // The values are compared with each other and not with fixed numbers, because callers need
    // only tell them apart. NOW must also differ from 0, so that a zero answer is not taken as
    // leave to show a message.
    int now = VyrJniHelper::getMessagePreference_NOW();
    int later = VyrJniHelper::getMessagePreference_LATER();
    int discard = VyrJniHelper::getMessagePreference_DISCARD();
    EXPECT_NE(now, later);
    EXPECT_NE(now, discard);
    EXPECT_NE(later, discard);
    EXPECT_NE(now, 0);
}

TEST(JavaAnalyticsJvm, EventsReachTheAnalyticsLogWithTheirParameterText) {
    START_TEST_JVM(env, TestJvm::jarPath());
    // The slash at the end is needed, because file names are appended directly to the folder.
    std::string folder = tempPath("analytics") + "/";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    engine::JniMethodInfo info;
    // On success the class comes back as a local reference, which the test deletes after use; info
    // is then filled again for the next method.
    ASSERT_TRUE(engine::JniHelper::findStaticMethod(info, "com/solvane/engine/EngineUtils", "configure",
                                                    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"));
    jstring text = env->NewStringUTF(folder.c_str());
    // The same folder is given for all four paths, so the writable and package paths checked below
    // must be equal to it.
    env->CallStaticVoidMethod(info.classID, info.methodID, text, text, text, text);
    ASSERT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(info.classID);
    // The path natives reach the file layer.
    ASSERT_TRUE(engine::JniHelper::findStaticMethod(info, "com/solvane/engine/EngineUtils", "start", "()V"));
    env->CallStaticVoidMethod(info.classID, info.methodID);
    ASSERT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(info.classID);
    EXPECT_EQ(FileUtil::getWritablePath(true), folder);
    EXPECT_EQ(FileUtil::getWritablePath(false), folder);
    EXPECT_EQ(engine::Files::packagePath(), folder);
    // Drops the paths learned here, which would otherwise point later tests at a folder that is
    // about to be removed.
    FileUtil::resetForTesting();

    // A parameter with an empty value is left out of the text, so only the item appears in the
    // log; with no parameters at all the text is an empty list.
    VyrJniHelper::trackAmplitudeEventWithParametersJNI("purchase_start", {{"item", "pack"}, {"price", ""}});
    VyrJniHelper::trackBrazeEventWithParametersJNI("game_close", {});
    VyrJniHelper::updateAmplitudeUserAttributeForKeyJNI(42, "number_of_purchases");
    std::string log = readWholeFile(folder + "analytics.log");
    // The parameters are JSON text stored as a string inside a JSON record, which is why their
    // quotes appear escaped.
    EXPECT_NE(log.find("\"event\":\"purchase_start\",\"parameters\":\"[{\\\"item\\\":\\\"pack\\\"}]\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"event\":\"game_close\",\"parameters\":\"[]\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"key\":\"number_of_purchases\",\"value\":42"), std::string::npos) << log;
    // The log has to go first, since rmdir removes only an empty folder.
    std::remove((folder + "analytics.log").c_str());
    ::rmdir(folder.c_str());
}

// Calls a static native the Java layer declares, as the Java layer would.
void callNative(JNIEnv* env, const char* javaClass, const char* name, const char* signature, jvalue* arguments) {
    jclass found = env->FindClass(javaClass);
    // A failed ASSERT leaves only this helper, not the test that called it, so the later calls
    // still run.
    ASSERT_NE(found, nullptr) << javaClass;
    jmethodID method = env->GetStaticMethodID(found, name, signature);
    ASSERT_NE(method, nullptr) << name;
    // This variant takes its arguments as an array, which lets one helper serve all signatures.
    // The signature decides how many entries are read and which member of each, so the caller must
    // have filled in the matching ones.
    env->CallStaticVoidMethodA(found, method, arguments);
    EXPECT_FALSE(env->ExceptionCheck()) << name;
    // A pending exception would disturb the JNI calls that follow, so it is cleared once it has
    // been reported.
    env->ExceptionClear();
    env->DeleteLocalRef(found);
}

TEST(JavaNativesJvm, EachNativeReachesItsReceiverAndTheEmptyOnesReachNone) {
    START_TEST_JVM(env, TestJvm::jarPath());
    std::vector<std::string> calls;
    // All receivers write to the same list, which therefore shows their order and any call that
    // reached the wrong one.
    VyrJniHelper::setGPUNameReceiverJNI([&](const std::string& name) { calls.push_back("gpu " + name); });
    VyrJniHelper::setLowMemoryReceiverJNI([&] { calls.push_back("low memory"); });
    VyrJniHelper::setTransactionReceiversJNI([&](const std::string& p, const std::string& t) { calls.push_back("add " + p + " " + t); },
                                             [&](const std::string& p) { calls.push_back("provide " + p); });
    VyrJniHelper::setOnAchievementLoadJNI([&](const std::string& id) { calls.push_back("achievement " + id); });
    VyrJniHelper::setOnAchievementLoadFinishedJNI([&] { calls.push_back("achievements loaded"); });

    jstring crate = env->NewStringUTF("crate_ready_reminder");
    jvalue text[1];
    text[0].l = crate;
    jvalue flag[1];
    // Both values are tried, so a native that acts on only one of them would be noticed too.
    for (jboolean value : {JNI_TRUE, JNI_FALSE}) {
        flag[0].z = value;
        callNative(env, "com/android/game/GameActivity", "nativeSetUseLargeScale", "(Z)V", flag);
        callNative(env, "com/android/game/IabManager", "nativeSetIabEnabled", "(Z)V", flag);
    }
    callNative(env, "com/android/game/GameActivity", "nativeHandleLocalNotification", "(Ljava/lang/String;)V", text);
    // Java may pass null for a string, and the native has to cope with that as well.
    text[0].l = nullptr;
    callNative(env, "com/android/game/GameActivity", "nativeHandleLocalNotification", "(Ljava/lang/String;)V", text);
    // The check comes before the other natives run, so an entry here can only stem from the ones
    // that should do nothing.
    EXPECT_TRUE(calls.empty());

    jstring gpu = env->NewStringUTF("llvmpipe (LLVM 15.0.6, 256 bits)");
    text[0].l = gpu;
    callNative(env, "com/android/game/GameActivity", "nativeSendVersion", "(Ljava/lang/String;)V", text);
    // The text passed along does not reach the receiver, which takes no argument; only the call
    // itself is recorded.
    callNative(env, "com/android/game/GameActivity", "nativeSendLowMemoryWarning", "(Ljava/lang/String;)V", text);
    jstring achievement = env->NewStringUTF("CgkIexample");
    text[0].l = achievement;
    callNative(env, "com/android/game/KGooglePlayManager", "onAchievementLoad", "(Ljava/lang/String;)V", text);
    callNative(env, "com/android/game/KGooglePlayManager", "onAchievementLoadFinished", "()V", nullptr);
    jvalue purchase[2];
    purchase[0].l = env->NewStringUTF(kStarterPack);
    purchase[1].l = env->NewStringUTF("GPA.1234");
    callNative(env, "com/android/game/IabManager", "nativeAddTransaction", "(Ljava/lang/String;Ljava/lang/String;)V", purchase);
    // The same array is passed again: this signature has one parameter, so only the product in the
    // first entry is read.
    callNative(env, "com/android/game/IabManager", "nativeProvideContentForProduct", "(Ljava/lang/String;)V", purchase);
    EXPECT_EQ(calls, (std::vector<std::string>{"gpu llvmpipe (LLVM 15.0.6, 256 bits)", "low memory", "achievement CgkIexample",
                                               "achievements loaded", std::string("add ") + kStarterPack + " GPA.1234",
                                               std::string("provide ") + kStarterPack}));
    // These references were made outside any call from Java, so no return to Java releases them.
    // The casts give the list a single element type.
    for (jobject made : {static_cast<jobject>(crate), static_cast<jobject>(gpu), static_cast<jobject>(achievement), purchase[0].l,
                         purchase[1].l}) {
        env->DeleteLocalRef(made);
    }
    // The receivers refer to the local list and must be removed before it is destroyed.
    VyrJniHelper::setGPUNameReceiverJNI(nullptr);
    VyrJniHelper::setLowMemoryReceiverJNI(nullptr);
    VyrJniHelper::setTransactionReceiversJNI(nullptr, nullptr);
    VyrJniHelper::setOnAchievementLoadJNI(nullptr);
    VyrJniHelper::setOnAchievementLoadFinishedJNI(nullptr);
}

}  // namespace
