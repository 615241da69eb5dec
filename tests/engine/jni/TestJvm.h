#pragma once

#include <gtest/gtest.h>

#include <jni.h>

#include <string>

#include "tests/support/MissingEnvironment.h"

/// The one Java VM of a test process, started with a given class path, with the library's natives
/// registered on the classes that the class path holds (the test binary carries the natives; no
/// library is loaded). The engine's bridge and VyrJniHelper are handed the VM as the load hook does.
class TestJvm {
public:
    /// The jar the build made.
    static std::string jarPath();
    /// Starts the VM on first use; null (with `why` set) when it cannot start or already runs with
    /// another class path.
    static JNIEnv* start(const std::string& classPath, std::string* why);
    /// The JNI local references the calling thread holds now, as the VM's tool interface reports
    /// its roots (the same on every VM); -1 when the VM offers no such report.
    static long localReferencesOfThisThread(JNIEnv* env);
    /// Whether the running test's suite name ends in "Jvm", so that CTest labels it jvm.
    static bool suiteIsLabelledJvm() {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string suite = test ? test->test_suite_name() : "";
        return suite.size() >= 3 && suite.compare(suite.size() - 3, 3, "Jvm") == 0;
    }

    /// Sets (or, for null, clears) a Java system property.
    static void setProperty(JNIEnv* env, const char* name, const char* value);
    /// Calls a static "()I", "()Z" or "()V" method; -1 when it is missing.
    static int callStaticInt(JNIEnv* env, const char* classPath, const char* method);
    /// RendererQueue.runDue() `frames` times: the frames of the activity's loop, as far as events go.
    static void runFrames(JNIEnv* env, int frames);
    /// PlatformUtils.waitForWrites: waits for the Java file writer.
    static bool waitForWrites(JNIEnv* env);
};

/// Starts the test JVM or skips the test.
// A test that starts a VM must carry the jvm label, which comes from its suite's name.
#define START_TEST_JVM(env, classPath)                                                               \
    EXPECT_TRUE(TestJvm::suiteIsLabelledJvm()) << "a test that starts a Java VM needs a suite named ...Jvm"; \
    std::string startWhy_;                                                                           \
    JNIEnv* env = TestJvm::start(classPath, &startWhy_);                                             \
    if (!env) SKIP_FOR_MISSING_ENVIRONMENT(startWhy_)
