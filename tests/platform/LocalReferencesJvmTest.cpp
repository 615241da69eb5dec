/*
 * Measures whether the JNI wrappers leave local references behind within a single frame. The work
 * is posted to the renderer, run by one nativeRender call, and the references of the thread are
 * counted just before and after it. One test leaks on purpose to prove that the count notices, the
 * other expects the wrappers to leave none.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/jni/JavaRenderer.h"
#include "engine/jni/JniHelper.h"
#include "platform/VyrJniHelper.h"
#include "tests/engine/jni/TestJvm.h"

namespace {

// Runs the work inside one frame native, as game code runs, and answers how many more local
// references the frame holds after it than before, as the VM's tool interface counts them.
long referencesKeptByAFrame(JNIEnv* env, std::function<void()> work) {
    // Stays at -1 if the work never runs or a count comes back negative, so a failed measurement
    // cannot pass for a clean 0.
    long kept = -1;
    // kept is captured by reference, so the posted work has to run before this function returns;
    // the nativeRender call below is there for that.
    engine::JavaRenderer::post([&kept, work] {
        JNIEnv* frameEnv = engine::JniHelper::env();
        const long before = TestJvm::localReferencesOfThisThread(frameEnv);
        work();
        // Counted before the native returns, because the VM frees a native's local references on
        // return to Java.
        const long after = TestJvm::localReferencesOfThisThread(frameEnv);
        if (before >= 0 && after >= 0) kept = after - before;
    });
    TestJvm::callStaticInt(env, "com/solvane/engine/EngineRenderer", "nativeRender");
    return kept;
}

TEST(LocalReferencesJvm, AFrameThatKeepsItsReferencesIsReported) {
    START_TEST_JVM(env, TestJvm::jarPath());
    const long kept = referencesKeptByAFrame(env, [] {
        JNIEnv* frameEnv = engine::JniHelper::env();
        // Each call creates a new local reference that is never deleted, so 40 rounds must count
        // as 40.
        for (int i = 0; i < 40; ++i) frameEnv->NewStringUTF("kept");
    });
    EXPECT_EQ(kept, 40);
}

TEST(LocalReferencesJvm, ManyWrapperCallsInOneFrameLeaveNoReferenceBehind) {
    START_TEST_JVM(env, TestJvm::jarPath());
    const long kept = referencesKeptByAFrame(env, [] {
        // Many calls: one reference kept by any of them would show.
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
    EXPECT_EQ(kept, 0);
}

}  // namespace
