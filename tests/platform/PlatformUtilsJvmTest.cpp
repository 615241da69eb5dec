#include "platform/PlatformUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/jni/JniHelper.h"
#include "foundation/FileUtil.h"
#include "tests/engine/jni/TestJvm.h"
#include "tests/foundation/FileTestSupport.h"

namespace {

// The Java layer records what it was asked in "platform.log" of the folder it is given.
class PlatformUtilsJvm : public ::testing::Test {
protected:
    void SetUp() override { PlatformUtils::destroyForTesting(); }
    void TearDown() override {
        PlatformUtils::sharedUtils()->clearNotifications();  // the Java list outlives the test
        PlatformUtils::destroyForTesting();
        if (folder_.empty()) return;
        std::remove((folder_ + "platform.log").c_str());
        ::rmdir(folder_.c_str());
    }

    // Points the Java layer's records at a fresh folder; empty when that fails.
    bool recordInto(JNIEnv* env) {
        folder_ = ::testing::TempDir() + "solvane_platform_" + std::to_string(getpid()) + "/";
        if (::mkdir(folder_.c_str(), 0755) != 0) return false;
        engine::JniMethodInfo info;
        if (!engine::JniHelper::findStaticMethod(info, "com/solvane/engine/EngineUtils", "configure",
                                                 "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V")) {
            return false;
        }
        jstring text = env->NewStringUTF(folder_.c_str());
        env->CallStaticVoidMethod(info.classID, info.methodID, text, text, text, text);
        env->DeleteLocalRef(text);
        env->DeleteLocalRef(info.classID);
        return !env->ExceptionCheck();
    }
    std::string records() const { return readWholeFile(folder_ + "platform.log"); }

    std::string folder_;
};

TEST_F(PlatformUtilsJvm, EachLinkOpensItsPage) {
    START_TEST_JVM(env, TestJvm::jarPath());
    ASSERT_TRUE(recordInto(env));
    PlatformUtils* utils = PlatformUtils::sharedUtils();
    utils->triggerLinkToRateMyApp();
    utils->triggerLinkToMoreGames();
    utils->triggerLinkToPrivacyPolicy();
    utils->triggerLinkToTermsOfUse();
    utils->launchEmailTo(PlatformUtils::SUPPORT_EMAIL);
    std::string log = records();
    size_t rate = log.find("\"url\":\"" + PlatformUtils::RATE_MY_APP_URL + "\"");
    size_t more = log.find("\"url\":\"" + PlatformUtils::MORE_GAMES_URL + "\"");
    size_t privacy = log.find("\"url\":\"" + PlatformUtils::PRIVACY_POLICY_URL + "\"");
    size_t terms = log.find("\"url\":\"" + PlatformUtils::TERMS_OF_USE_URL + "\"");
    size_t mail = log.find("\"address\":\"" + PlatformUtils::SUPPORT_EMAIL + "\"");
    ASSERT_NE(rate, std::string::npos) << log;
    ASSERT_NE(more, std::string::npos) << log;
    ASSERT_NE(privacy, std::string::npos) << log;
    ASSERT_NE(terms, std::string::npos) << log;
    ASSERT_NE(mail, std::string::npos) << log;
    EXPECT_LT(rate, more);
    EXPECT_LT(more, privacy);
    EXPECT_LT(privacy, terms);
    EXPECT_LT(terms, mail);
}

TEST_F(PlatformUtilsJvm, TheFirstVersionAnswerHoldsForTheProcess) {
    START_TEST_JVM(env, TestJvm::jarPath());
    PlatformUtils* utils = PlatformUtils::sharedUtils();
    EXPECT_EQ(utils->getApplicationVersion(false), "1.0.0");
    // The full form would add the desktop mark; the kept answer comes back instead.
    EXPECT_EQ(utils->getApplicationVersion(true), "1.0.0");
}

TEST_F(PlatformUtilsJvm, ANotificationIsScheduledWithItsTextIdAndDelay) {
    START_TEST_JVM(env, TestJvm::jarPath());
    ASSERT_TRUE(recordInto(env));
    PlatformUtils* utils = PlatformUtils::sharedUtils();
    utils->clearNotifications();
    utils->scheduleNotification("Your crate is ready!", "crate_ready_reminder", 259200L);
    utils->logNotifications();
    std::string log = records();
    EXPECT_NE(log.find("\"call\":\"scheduleNotification\",\"id\":\"crate_ready_reminder\",\"text\":\"Your crate is "
                       "ready!\",\"delaySeconds\":259200"),
              std::string::npos)
        << log;
    EXPECT_EQ(TestJvm::callStaticInt(env, "com/android/game/PlatformUtils", "getBadge"), 1);
}

TEST_F(PlatformUtilsJvm, ClearingNotificationsAlwaysClearsTheBadgeToo) {
    START_TEST_JVM(env, TestJvm::jarPath());
    ASSERT_TRUE(recordInto(env));
    PlatformUtils* utils = PlatformUtils::sharedUtils();
    utils->clearNotifications();
    utils->scheduleNotification("a", "reminder_1", 21600L);
    utils->scheduleNotification("b", "reminder_2", 259200L);
    ASSERT_EQ(TestJvm::callStaticInt(env, "com/android/game/PlatformUtils", "getBadge"), 2);
    utils->clearNotifications();
    EXPECT_EQ(TestJvm::callStaticInt(env, "com/android/game/PlatformUtils", "getBadge"), 0);
    std::string log = records();
    size_t cleared = log.find("\"call\":\"clearNotifications\"");
    size_t badge = log.find("\"call\":\"clearBadge\"");
    ASSERT_NE(cleared, std::string::npos) << log;
    ASSERT_NE(badge, std::string::npos) << log;
    EXPECT_LT(cleared, badge);
}

TEST_F(PlatformUtilsJvm, AMessageBoxAndTheFreeStorageComeFromTheJavaLayer) {
    START_TEST_JVM(env, TestJvm::jarPath());
    ASSERT_TRUE(recordInto(env));
    PlatformUtils* utils = PlatformUtils::sharedUtils();
    utils->showMessage("Deep link", "Opening the shop");
    EXPECT_NE(records().find("\"title\":\"Deep link\",\"text\":\"Opening the shop\""), std::string::npos) << records();
    EXPECT_GE(utils->getFreeMB(), 0);
}

// Without the Java class every call does nothing and the answers are the neutral ones.
TEST(PlatformUtilsMissingJvm, CallsDoNothingAndAnswerTheirNeutralValues) {
    START_TEST_JVM(env, ::testing::TempDir());
    PlatformUtils::destroyForTesting();
    PlatformUtils* utils = PlatformUtils::sharedUtils();
    EXPECT_EQ(utils->getApplicationVersion(true), "");
    EXPECT_EQ(utils->getFreeMB(), 0);
    utils->triggerLinkToRateMyApp();
    utils->launchEmailTo("support@example.org");
    utils->showMessage("t", "m");
    utils->scheduleNotification("t", "id", 60L);
    utils->logNotifications();
    utils->clearNotifications();
    EXPECT_FALSE(env->ExceptionCheck());
    PlatformUtils::destroyForTesting();
}

}  // namespace
