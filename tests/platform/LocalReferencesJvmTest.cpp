#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/jni/JavaRenderer.h"
#include "engine/jni/JniHelper.h"
#include "platform/VyrJniHelper.h"
#include "tests/engine/jni/TestJvm.h"

namespace {

// Runs the work inside one frame native, as game code runs, and answers what the VM's checked mode
// printed: it reports a native frame that holds more local references than it planned for.
std::string checkedModeReportOfAFrame(JNIEnv* env, std::function<void()> work) {
    engine::JavaRenderer::post(std::move(work));
    ::testing::internal::CaptureStdout();
    TestJvm::callStaticInt(env, "com/solvane/engine/EngineRenderer", "nativeRender");
    return ::testing::internal::GetCapturedStdout();
}

TEST(LocalReferencesJvm, AFrameThatKeepsItsReferencesIsReported) {
    START_TEST_JVM(env, TestJvm::jarPath());
    std::string report = checkedModeReportOfAFrame(env, [] {
        JNIEnv* frameEnv = engine::JniHelper::env();
        for (int i = 0; i < 40; ++i) frameEnv->NewStringUTF("kept");
    });
    EXPECT_NE(report.find("JNI local refs"), std::string::npos) << report;
}

TEST(LocalReferencesJvm, ManyWrapperCallsInOneFrameLeaveNoReferenceBehind) {
    START_TEST_JVM(env, TestJvm::jarPath());
    std::string report = checkedModeReportOfAFrame(env, [] {
        // More calls than the frame plans references for: one kept per call would be reported.
        for (int i = 0; i < 40; ++i) {
            VyrJniHelper::getCostOfProductJNI("com.halvard.solvane.starterpack");
            VyrJniHelper::getPriceOfProductJNI("com.halvard.solvane.starterpack");
            VyrJniHelper::getNameOfProductJNI("com.halvard.solvane.unknown");
            VyrJniHelper::getApplicationVersionJNI(true);
            VyrJniHelper::getDeviceModelJNI();
            VyrJniHelper::getFreeMBJNI();
            VyrJniHelper::fyber_isAdReadyToShow();
            VyrJniHelper::fyber_isNoAdvert();
            VyrJniHelper::getAlertDialogTypeJNI();
            VyrJniHelper::hasUserGrantedPermissionJNI(1);
            VyrJniHelper::updateBrazeStringUserAttributeJNI("key", "value");
            VyrJniHelper::updateAmplitudeStringUserAttributeForKeyJNI("value", "key");
            VyrJniHelper::trackBrazeEventWithParametersJNI("event", {{"a", "b"}, {"c", "d"}});
            VyrJniHelper::trackAmplitudeEventWithParametersJNI("event", {{"a", "b"}});
            VyrJniHelper::setAlertTypeOnScreenJNI(0);
        }
    });
    EXPECT_EQ(report.find("JNI local refs"), std::string::npos) << report;
}

}  // namespace
