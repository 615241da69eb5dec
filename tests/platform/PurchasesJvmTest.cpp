// Purchases end to end: the desktop store of the real jar reports and delivers over JNI, the
// wrapper grants through the player state and the analytics lines reach the Java layer's log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/IAPManagerBridge.h"
#include "platform/IAPManagerWrapper.h"
#include "platform/InAppMessageManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "platform/VyrJniHelper.h"
#include "foundation/DebugManager.h"
#include "shell/GamePlatformHost.h"
#include "tests/engine/jni/TestJvm.h"
#include "tests/platform/AnalyticsTestSupport.h"
#include "tests/platform/FakePlatformHost.h"

namespace {

using W = IAPManagerWrapper;

class PurchasesJvm : public ::testing::Test {
protected:
    void SetUp() override {
        W::destroyForTesting();
        InAppMessageManager::destroyForTesting();
        VyrEventTrackingManager::destroyForTesting();
        GamePlatformHost::installAll();
        host = FakePlatformHost::install();
    }
    void TearDown() override {
        W::destroyForTesting();
        InAppMessageManager::destroyForTesting();
        VyrEventTrackingManager::destroyForTesting();
        PlatformHost::install(nullptr);
        VyrJniHelper::setTransactionReceiversJNI(nullptr, nullptr);
        VyrJniHelper::setCloudIDReceiverJNI(nullptr);
    }

    bool start(JNIEnv* env) {
        TestJvm::setProperty(env, "solvane.store.delayFrames", "2");
        TestJvm::setProperty(env, "solvane.store.outcome", nullptr);
        TestJvm::setProperty(env, "solvane.store.interrupt", nullptr);
        return recordJavaCallsInto(env, folders.writable);
    }
    // Frames until the store's flow has ended (and a few more for queued deliveries).
    static bool runStore(JNIEnv* env) {
        for (int frame = 0; frame < 200 && W::sharedManager()->isPurchasing(); ++frame) TestJvm::runFrames(env, 1);
        TestJvm::runFrames(env, 3);
        return !W::sharedManager()->isPurchasing();
    }
    std::vector<JavaRecord> events(const std::string& name) const {
        std::vector<JavaRecord> found;
        for (const JavaRecord& r : readJavaRecords(folders.writable + "analytics.log")) {
            if (r.key == name) found.push_back(r);
        }
        return found;
    }
    // A process start after the last: the native lists are empty, the saved records stay.
    void restart(JNIEnv* env) {
        W::destroyForTesting();
        TestJvm::callStaticInt(env, "com/android/game/IabManager", "deliverPendingPurchases");
        TestJvm::runFrames(env, 2);
    }

    FreshFolders folders;
    FakePlatformHost* host = nullptr;
};

TEST_F(PurchasesJvm, ACompletedPurchaseIsGrantedOnceAndReported) {
    START_TEST_JVM(env, TestJvm::jarPath());
    ASSERT_TRUE(start(env));
    W::sharedManager()->purchaseProduct(W::STARTER_PACK);
    EXPECT_TRUE(W::sharedManager()->isPurchasing());
    EXPECT_TRUE(InAppMessageManager::IAM_BLOCKED);
    ASSERT_TRUE(runStore(env));
    ASSERT_EQ(host->credited.size(), 1u);
    EXPECT_EQ(host->credited[0].rfind("GPA.desktop.", 0), 0u);
    EXPECT_EQ(host->diamonds, 1250);
    EXPECT_FALSE(InAppMessageManager::IAM_BLOCKED);

    const std::string first =
        "[{\"area\":\"12\"},{\"category\":\"diamond_pack\"},{\"convert\":\"True\"},"
        "{\"item\":\"com.halvard.solvane.starterpack\"},{\"price\":\"6.99\"}]";
    ASSERT_EQ(events("purchase_start").size(), 1u);
    EXPECT_EQ(events("purchase_start")[0].value, first);
    ASSERT_EQ(events("purchase_complete").size(), 1u);
    EXPECT_EQ(events("purchase_complete")[0].value, first);
    ASSERT_EQ(events("gain_diamonds").size(), 1u);
    EXPECT_EQ(events("gain_diamonds")[0].value, "[{\"amount\":\"1250\"},{\"source\":\"com.halvard.solvane.starterpack\"}]");
    EXPECT_EQ(events(W::STARTER_PACK).size(), 1u);  // the Braze purchase
    EXPECT_EQ(events("payer").size(), 2u);  // Braze under its own name, and Amplitude
    EXPECT_EQ(events("highest_iap").size(), 1u);
    std::vector<JavaRecord> revenue;
    for (const JavaRecord& r : readJavaRecords(folders.writable + "analytics.log")) {
        if (r.service == "revenue") revenue.push_back(r);
    }
    ASSERT_EQ(revenue.size(), 1u);  // a float price, as the Java method takes it
    EXPECT_NE(revenue[0].line.find("\"product\":\"com.halvard.solvane.starterpack\",\"usd\":6.989999"), std::string::npos)
        << revenue[0].line;

    // The second purchase converts no more; a daily pack carries its group.
    host->dailyPacks.insert(W::DUAL_POWER_PACK);
    host->ab = 1;
    W::sharedManager()->purchaseProduct(W::DUAL_POWER_PACK);
    ASSERT_TRUE(runStore(env));
    EXPECT_EQ(host->credited.size(), 2u);
    ASSERT_EQ(events("purchase_complete").size(), 2u);
    EXPECT_EQ(events("purchase_complete")[1].value,
              "[{\"area\":\"12\"},{\"category\":\"timed_offer\"},{\"convert\":\"False\"},"
              "{\"item\":\"com.halvard.solvane.dualpowerpack_A\"},{\"price\":\"11.99\"}]");
    EXPECT_EQ(events("highest_iap").size(), 2u);  // 11.99 is a new highest
}

TEST_F(PurchasesJvm, CancelledAndFailedPurchasesGrantNothing) {
    START_TEST_JVM(env, TestJvm::jarPath());
    ASSERT_TRUE(start(env));
    for (const char* outcome : {"cancel", "fail"}) {
        TestJvm::setProperty(env, "solvane.store.outcome", outcome);
        W::sharedManager()->purchaseProduct(W::OCEAN_DIAMONDS);
        ASSERT_TRUE(runStore(env)) << outcome;
    }
    EXPECT_TRUE(host->credited.empty());
    EXPECT_EQ(host->ints["number_of_purchases"], 0);
    EXPECT_EQ(events("purchase_start").size(), 2u);
    EXPECT_TRUE(events("purchase_complete").empty());
    EXPECT_TRUE(events("gain_diamonds").empty());
}

TEST_F(PurchasesJvm, APurchaseCutOffBeforeItsGrantIsGrantedAfterTheRestart) {
    START_TEST_JVM(env, TestJvm::jarPath());
    ASSERT_TRUE(start(env));
    TestJvm::setProperty(env, "solvane.store.interrupt", "afterTransaction");
    W::sharedManager()->purchaseProduct(W::TRICKLE_DIAMONDS);
    ASSERT_TRUE(runStore(env));
    EXPECT_TRUE(host->credited.empty());  // reported, never delivered

    TestJvm::setProperty(env, "solvane.store.interrupt", nullptr);
    restart(env);
    ASSERT_EQ(host->credited.size(), 1u);
    EXPECT_EQ(host->diamonds, 200);
    restart(env);  // consumed: nothing is left to deliver
    EXPECT_EQ(host->credited.size(), 1u);
    EXPECT_EQ(events("purchase_complete").size(), 1u);
}

TEST_F(PurchasesJvm, APurchaseGrantedButNotConsumedIsNotGrantedAgain) {
    START_TEST_JVM(env, TestJvm::jarPath());
    ASSERT_TRUE(start(env));
    TestJvm::setProperty(env, "solvane.store.interrupt", "afterDelivery");
    W::sharedManager()->purchaseProduct(W::STORMY_SEAS);
    ASSERT_TRUE(runStore(env));
    ASSERT_EQ(host->credited.size(), 1u);
    TestJvm::setProperty(env, "solvane.store.interrupt", nullptr);
    restart(env);  // the store delivers it again
    EXPECT_EQ(host->credited.size(), 1u);
    EXPECT_EQ(host->ints["number_of_purchases"], 1);
    EXPECT_EQ(events("purchase_complete").size(), 1u);
}

}  // namespace
