/*
 * Checks the shop's purchase rules against a fake host, with no Java virtual machine running. A
 * test reports a transaction and then delivers its product through the bridge, and reads the
 * result from the host: the credited transactions, the diamonds and the saved counters. The
 * managers are singletons and REAL_IAP and IAM_BLOCKED are static, so the fixture rebuilds the
 * former around each test and resets REAL_IAP afterwards.
 */
#include "platform/IAPManagerWrapper.h"

#include <gtest/gtest.h>

#include "foundation/BigNumber.h"
#include "platform/IAPManagerBridge.h"
#include "platform/InAppMessageManager.h"
#include "foundation/DebugManager.h"
#include "tests/platform/FakePlatformHost.h"

namespace {

using W = IAPManagerWrapper;

class Purchases : public ::testing::Test {
protected:
    void SetUp() override {
        // Old managers go first and the fake host comes before the new ones, so anything they read
        // from the host while being created comes from this test's fake.
        W::destroyForTesting();
        InAppMessageManager::destroyForTesting();
        host = FakePlatformHost::install();
        wrapper = W::sharedManager();
        bridge = IAPManagerBridge::sharedManager();
    }
    void TearDown() override {
        // Tests set this static to false to reach the simulated prices and purchases; left that
        // way, it would change the path a later test takes.
        DebugManager::REAL_IAP = true;
        W::destroyForTesting();
        InAppMessageManager::destroyForTesting();
        PlatformHost::install(nullptr);
    }
    // Keeps the order a real purchase has: the transaction is known before the product is
    // delivered.
    void deliver(const std::string& product, const std::string& transaction) {
        bridge->addTransaction(product, transaction);
        bridge->provideContentForProduct(product);
    }

    FakePlatformHost* host = nullptr;
    W* wrapper = nullptr;
    IAPManagerBridge* bridge = nullptr;
};

TEST_F(Purchases, TheProductTableKnowsIndexesPricesAndNames) {
    struct Row { const std::string& id; int index; float usd; const char* cost; const char* name; };
    const Row rows[] = {
        {W::TRICKLE_DIAMONDS, 1, 3.99f, "$3.98", "Small Bag!"},
        {W::TRICKLE_DIAMONDS_SALE, 1, 3.99f, "$1.98", "Small Bag!"},
        {W::OCEAN_DIAMONDS_SALE, 4, 49.99f, "$14.98", "Mega Bag!"},
        {W::CARBON_BANK, 6, 5.99f, "$5.98", "Carbon Bank"},
        {W::FLAME_AND_ICE, 15, 12.99f, "$12.98", "Flame And Ice Pack"},
    };
    DebugManager::REAL_IAP = false;
    for (const Row& row : rows) {
        EXPECT_EQ(wrapper->getIndexByProductId(row.id), row.index) << row.id;
        EXPECT_FLOAT_EQ(wrapper->getUSDPriceFromIAPProduct(row.id), row.usd) << row.id;
        EXPECT_EQ(wrapper->getCostOfProduct(row.id), row.cost) << row.id;
        EXPECT_EQ(wrapper->getNameOfProduct(row.id), row.name) << row.id;
    }
    // Two ids share index 4, the normal pack and its sale variant; the way back from the index
    // gives the normal one.
    EXPECT_EQ(wrapper->getProductIdByIndex(4), W::OCEAN_DIAMONDS);
    EXPECT_EQ(wrapper->getProductIdByIndex(5), "unknown");
    EXPECT_EQ(wrapper->getProductIdByIndex(16), "unknown");
    // The literal "unknown" has index 0, while an id missing from the table gives -1, so a caller
    // can tell the two apart.
    EXPECT_EQ(wrapper->getIndexByProductId("unknown"), 0);
    EXPECT_EQ(wrapper->getIndexByProductId("com.halvard.solvane.nothing"), -1);
    EXPECT_FLOAT_EQ(wrapper->getUSDPriceFromIAPProduct("com.halvard.solvane.nothing"), -1.0f);
    EXPECT_EQ(wrapper->getCostOfProduct("com.halvard.solvane.nothing"), "");
    EXPECT_FLOAT_EQ(wrapper->getCostValueOfProduct(W::STREAM_DIAMONDS), 8.98f);
    EXPECT_EQ(W::configNameOf(W::OCEAN_DIAMONDS_SALE), "oceandiamondssale");
    // Without the Java store: no price text, the failure value, the built-in name.
    DebugManager::REAL_IAP = true;
    EXPECT_FLOAT_EQ(wrapper->getCostValueOfProduct(W::STREAM_DIAMONDS), -1.0f);
    EXPECT_EQ(wrapper->getNameOfProduct(W::STREAM_DIAMONDS), "Medium Bag!");
    EXPECT_EQ(wrapper->getNameOfProduct("com.halvard.solvane.nothing"), "Product");
}

TEST_F(Purchases, DiamondsComeFromTheConfigurationOrTheCarbonCount) {
    EXPECT_EQ(wrapper->getDiamondsByProductId(W::STARTER_PACK), 1250);
    EXPECT_EQ(wrapper->getDiamondsByProductId(W::OCEAN_DIAMONDS_SALE), 0);  // not configured
    // A tenth of the carbon, rounded down and capped at 500: 7349 would give 734 and is cut to
    // 500, 4999 gives 499, and 9 gives 0.
    for (auto carbon : {std::pair<int, int>{7349, 500}, {4999, 499}, {9, 0}}) {
        host->carbon = carbon.first;
        EXPECT_EQ(wrapper->getDiamondsByProductId(W::CARBON_BANK), carbon.second) << carbon.first;
    }
    EXPECT_EQ(wrapper->getPlanetoidsByProductId(W::BLAZING_HEART)->toString(), BigNumber::create("1T")->toString());
}

TEST_F(Purchases, ADeliveredTransactionIsGrantedOnceHoweverOftenItArrives) {
    // Set by hand, as a started purchase would leave it, so that the check below proves the
    // delivery clears it.
    InAppMessageManager::IAM_BLOCKED = true;
    deliver(W::STARTER_PACK, "GPA.1");
    bridge->provideContentForProduct(W::STARTER_PACK);  // delivered twice
    bridge->addTransaction(W::STARTER_PACK, "GPA.1");   // and reported twice
    bridge->provideContentForProduct(W::STARTER_PACK);
    EXPECT_EQ(host->credited, std::vector<std::string>{"GPA.1"});
    EXPECT_EQ(host->diamonds, 1250);
    EXPECT_EQ(host->ints["number_of_purchases"], 1);
    EXPECT_FALSE(InAppMessageManager::IAM_BLOCKED);
    EXPECT_GE(host->flushes, 1);

    // A second purchase of the product grants only the new transaction.
    deliver(W::STARTER_PACK, "GPA.2");
    EXPECT_EQ(host->credited, (std::vector<std::string>{"GPA.1", "GPA.2"}));
    EXPECT_EQ(host->ints["number_of_purchases"], 2);
}

TEST_F(Purchases, ADeliveryBeforeItsTransactionGrantsNothingUntilTheTransactionArrives) {
    bridge->provideContentForProduct(W::STARTER_PACK);
    EXPECT_TRUE(host->credited.empty());
    EXPECT_EQ(host->ints["number_of_purchases"], 0);
    // Reports the transaction and delivers the product a second time; the early delivery itself
    // must have left no purchase counted.
    deliver(W::STARTER_PACK, "GPA.late");
    EXPECT_EQ(host->credited, std::vector<std::string>{"GPA.late"});
}

TEST_F(Purchases, ATransactionHandledInAnEarlierProcessIsNotGrantedAgain) {
    deliver(W::TRICKLE_DIAMONDS, "GPA.old");
    W::destroyForTesting();  // a new process: the lists start empty, the saved records stay
    // The old pointers went stale with the destroyed managers and have to be fetched again; the
    // host is kept, and with it the saved records.
    wrapper = W::sharedManager();
    bridge = IAPManagerBridge::sharedManager();
    deliver(W::TRICKLE_DIAMONDS, "GPA.old");
    EXPECT_EQ(host->credited.size(), 1u);
    EXPECT_EQ(host->ints["number_of_purchases"], 1);
}

TEST_F(Purchases, HighestAndSumAreKeptInCents) {
    deliver(W::STORMY_SEAS, "t1");        // 7.99
    deliver(W::TRICKLE_DIAMONDS, "t2");   // 3.99
    // The later, cheaper purchase leaves the highest at 799 and only adds to the sum: 799 + 399 =
    // 1198.
    EXPECT_EQ(host->longs["highest_usd_cost"], 799);
    EXPECT_EQ(host->longs["sum_of_purchases"], 1198);
}

TEST_F(Purchases, ARefusedPurchaseStartsNothingAndBlocksNoMessages) {
    host->canPurchase = false;
    wrapper->purchaseProduct(W::STARTER_PACK);
    // A block set before the refusal would stay on, since no delivery would follow to clear it.
    EXPECT_FALSE(InAppMessageManager::IAM_BLOCKED);
    host->canPurchase = true;
    wrapper->purchaseProduct(W::STARTER_PACK);
    EXPECT_TRUE(InAppMessageManager::IAM_BLOCKED);
    EXPECT_FALSE(wrapper->isPurchasing());  // no Java store: nothing is in progress
}

TEST_F(Purchases, SimulatedPurchasesTakeTheNextFreeNumberEachTime) {
    DebugManager::REAL_IAP = false;
    // No addTransaction is needed here: with REAL_IAP false the transaction id is made from the
    // product id and a four-digit number. Because the second delivery gets 0001, it counts as a
    // new purchase and is not dropped as a repeat, and the two grant 550 diamonds each.
    bridge->provideContentForProduct(W::STREAM_DIAMONDS);
    bridge->provideContentForProduct(W::STREAM_DIAMONDS);
    EXPECT_EQ(host->credited, (std::vector<std::string>{W::STREAM_DIAMONDS + "0000", W::STREAM_DIAMONDS + "0001"}));
    EXPECT_EQ(host->diamonds, 1100);
    EXPECT_EQ(host->ints["number_of_purchases"], 2);
}

}  // namespace
