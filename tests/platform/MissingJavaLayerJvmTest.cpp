/*
 * Runs the JNI wrappers in a VM whose class path lacks the Java layer, so that their lookups of
 * its classes cannot succeed. Wrappers with a result must give a fixed default, those without must
 * simply return, and no Java exception may be left pending. The last test covers saving, where the
 * native writer has to take over from the Java one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "platform/VyrJniHelper.h"
#include "tests/engine/jni/TestJvm.h"
#include "tests/foundation/FileTestSupport.h"

namespace {

// A class path that holds none of the Java layer's classes.
std::string emptyClassPath() { return ::testing::TempDir(); }

TEST(MissingJavaLayerJvm, EveryWrapperAnswersItsDefault) {
    START_TEST_JVM(env, emptyClassPath());
    EXPECT_EQ(VyrJniHelper::getAlertDialogTypeJNI(), 0);
    EXPECT_EQ(VyrJniHelper::getDeviceModelJNI(), "");
    EXPECT_EQ(VyrJniHelper::getFreeMBJNI(), 0);
    EXPECT_EQ(VyrJniHelper::getApplicationVersionJNI(true), "");
    EXPECT_EQ(VyrJniHelper::getCostOfProductJNI("com.halvard.solvane.starterpack"), "0");
    // The price falls back to -1, which cannot be mistaken for a real price or for a free product,
    // while the cost text above falls back to "0".
    EXPECT_DOUBLE_EQ(VyrJniHelper::getPriceOfProductJNI("com.halvard.solvane.starterpack"), -1.0);
    EXPECT_FALSE(VyrJniHelper::isPurchasing());
    EXPECT_EQ(VyrJniHelper::getNameOfProductJNI("com.halvard.solvane.starterpack"), "");
    EXPECT_FALSE(VyrJniHelper::isAuthenticatedJNI());
    EXPECT_FALSE(VyrJniHelper::hasUserGrantedPermissionJNI(1));
    EXPECT_FALSE(VyrJniHelper::fyber_showAd());
    EXPECT_FALSE(VyrJniHelper::fyber_isAdReadyToShow());
    // The one flag here whose default is true: with no Java layer there is no advert to show, so
    // the negative answer is the fitting one.
    EXPECT_TRUE(VyrJniHelper::fyber_isNoAdvert());
    EXPECT_FALSE(VyrJniHelper::fyber_hasEndedAd());
    EXPECT_FALSE(VyrJniHelper::fyber_canRewardForWatchingAd());
    EXPECT_FALSE(VyrJniHelper::fyber_isErrorForAd());
    EXPECT_EQ(VyrJniHelper::IAMRemainingOnStackJNI(), 0);
    EXPECT_EQ(VyrJniHelper::getMessagePreference_NOW(), 0);
    EXPECT_EQ(VyrJniHelper::getMessagePreference_LATER(), 0);
    EXPECT_EQ(VyrJniHelper::getMessagePreference_DISCARD(), 0);
    // A failed class lookup raises a Java exception. If one were still pending, most further JNI
    // calls would not be allowed, so the wrappers have to clear it.
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST(MissingJavaLayerJvm, CallsWithoutAnswerDoNothingAndLeaveNoException) {
    START_TEST_JVM(env, emptyClassPath());
    VyrJniHelper::resetAlertTypeOnScreenJNI();
    VyrJniHelper::setAlertTypeOnScreenJNI(2);
    VyrJniHelper::cancelAlertDialogJNI("t", "m", "OK", "CANCEL", 2);
    VyrJniHelper::OKAlertDialogJNI("t", "m", "OK", 4);
    VyrJniHelper::doFreeSpaceCheckJNI();
    VyrJniHelper::doLowMemoryCheck();
    // The null text here, and the null arguments further down, check that a missing string does
    // not crash the wrapper on this path.
    VyrJniHelper::showMessageJNI("Braze", nullptr);
    VyrJniHelper::scheduleNotificationJNI("text", "crate_ready_reminder", 3600);
    VyrJniHelper::logNotificationsJNI();
    VyrJniHelper::clearNotificationsJNI();
    VyrJniHelper::clearBadgeJNI();
    VyrJniHelper::navigateToURLJNI("https://example.org/");
    VyrJniHelper::launchEmailToJNI(nullptr);
    VyrJniHelper::purchaseProductJNI("p");
    VyrJniHelper::purchaseDebugProductJNI("p");
    VyrJniHelper::trackPurchase("p", 3.99f);
    VyrJniHelper::triggerGoodTimeToAuthenticateJNI();
    VyrJniHelper::reportAchievementJNI("CgkI", true);
    VyrJniHelper::showAchievementListJNI();
    VyrJniHelper::confirmPermissionsJNI();
    VyrJniHelper::onPermissionsAcceptedJNI();
    VyrJniHelper::setTargetedAdsOptedIn(1);
    VyrJniHelper::setPerformanceOptedIn(0);
    VyrJniHelper::setGDPROptedIn(0);
    VyrJniHelper::fyber_initFyberSDK();
    VyrJniHelper::fyber_poke();
    VyrJniHelper::fyber_cancelAd();
    VyrJniHelper::showNextIAMJNI();
    VyrJniHelper::updateBrazeBoolUserAttributeJNI("k", true);
    // 1LL << 40 is 1099511627776, too large for 32 bits, in line with the long that the Java
    // method takes.
    VyrJniHelper::updateBrazeIntegerUserAttributeJNI("k", 1LL << 40);
    VyrJniHelper::updateBrazeFloatUserAttributeJNI("k", 1.5f);
    VyrJniHelper::updateBrazeStringUserAttributeJNI("k", "v");
    VyrJniHelper::trackBrazePurchaseEventJNI("item");
    VyrJniHelper::trackBrazeEventWithParametersJNI("e", {{"a", "b"}});
    VyrJniHelper::updateAmplitudeUserAttributeForKeyJNI(1, "k");
    VyrJniHelper::updateAmplitudeDoubleUserAttributeForKeyJNI(0.5, "k");
    VyrJniHelper::updateAmplitudeBoolUserAttributeForKeyJNI(true, nullptr);
    VyrJniHelper::updateAmplitudeStringUserAttributeForKeyJNI("v", "k");
    VyrJniHelper::trackAmplitudeEventWithParametersJNI("e", {});
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST(MissingJavaLayerJvm, WithoutTheJavaWriterTheSaveIsWrittenNatively) {
    START_TEST_JVM(env, emptyClassPath());
    // The process ID keeps test processes that run at the same time from sharing one file.
    std::string path = ::testing::TempDir() + "solvane_fallback_" + std::to_string(getpid());
    // The length is given because the text holds a zero byte, at which a plain C string would end
    // after 12 bytes instead of 16. Both that byte and the four-byte UTF-8 character are encoded
    // differently in JNI's modified UTF-8, so a detour through a Java string could change them.
    std::string save("{\"k\":\"\xF0\x9F\x98\x80\"}\0end", 16);
    VyrJniHelper::doWriteFileDataToDiskAsyncJava(path.c_str(), save.data(), static_cast<long>(save.size()));
    // Read straight after the call, so despite the name of the wrapper the fallback must have
    // finished writing by the time it returns.
    EXPECT_EQ(readWholeFile(path), save);
    // The file has to go first, or the last check would find the one written above.
    std::remove(path.c_str());
    // False tells the caller that Java did not take the data.
    EXPECT_FALSE(VyrJniHelper::writeFileThroughJava(path, save));
    EXPECT_FALSE(std::ifstream(path).good());  // the hook itself writes nothing
}

}  // namespace
