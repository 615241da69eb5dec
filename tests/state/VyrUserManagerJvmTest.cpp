#include <gtest/gtest.h>

#include <string>

#include "platform/VyrJniHelper.h"
#include "tests/engine/jni/TestJvm.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace {

// The player state's saves through the Java layer's writer thread, as on the device.
class PlayerStateJvm : public PlayerStateFixture {
protected:
    void SetUp() override {
        PlayerStateFixture::SetUp();
        FileUtil::setAsyncWriter(&VyrJniHelper::writeFileThroughJava);
    }
    void TearDown() override {
        FileUtil::setAsyncWriter(nullptr);
        PlayerStateFixture::TearDown();
    }
};

TEST_F(PlayerStateJvm, APurchaseAndAPrestigeReachTheFileWholeThroughTheJavaWriter) {
    START_TEST_JVM(env, TestJvm::jarPath());
    user()->getUserFileUUID();
    user()->addToTotalCredits(BigNumber::createWithString("5.5B"), "");
    user()->addIAP("com.halvard.solvane.streamdiamonds", "GPA.1", 500);
    ASSERT_TRUE(TestJvm::waitForWrites(env));
    EXPECT_EQ(readWholeFile(userFile()), user()->getUserFileJSONString());

    // The prestige is held back until its hold ends, then written at the next save point.
    user()->disableFlush(FlushReasonNS::Prestige, true);
    user()->doPrestige();
    user()->disableFlush(FlushReasonNS::Prestige, false);
    user()->flushIfNecessary();
    ASSERT_TRUE(TestJvm::waitForWrites(env));

    VyrUserManager* loaded = restart();
    ASSERT_TRUE(loaded->isLoaded());
    EXPECT_EQ(loaded->getTotalDiamonds(), 625);
    EXPECT_TRUE(loaded->getHasTransactionAlreadyBeenHandled("GPA.1"));
    EXPECT_FALSE(loaded->contains("user_credits"));
    EXPECT_EQ(VyrObjectivesManager::sharedManager()->getLongValueForStat(StatTypeNS::PRESTIGE_COUNT), 1);
}

}  // namespace
