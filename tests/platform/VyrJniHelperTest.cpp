#include "platform/VyrJniHelper.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "engine/jni/JniHelper.h"
#include "tests/foundation/FileTestSupport.h"

namespace {

TEST(EventParameters, OneObjectPerPairInNameOrderWithoutEmptyOnes) {
    std::map<std::string, std::string> parameters{{"source", "shop"}, {"amount", "50"}, {"empty", ""}, {"", "x"}};
    EXPECT_EQ(VyrJniHelper::eventParametersJSON(parameters), "[{\"amount\":\"50\"},{\"source\":\"shop\"}]");
}

TEST(EventParameters, NoPairLeftGivesAnEmptyArray) {
    EXPECT_EQ(VyrJniHelper::eventParametersJSON({}), "[]");
    EXPECT_EQ(VyrJniHelper::eventParametersJSON({{"item", ""}}), "[]");
}

TEST(EventParameters, StringsAreEscapedAsTheGamesWriterDoes) {
    std::string value("a/b\"c\\d\ne\x01" "f\xC3\xA9g\xF0\x9F\x98\x80h\xE9", 20);
    EXPECT_EQ(VyrJniHelper::eventParametersJSON({{"k", value}}),
              "[{\"k\":\"a\\/b\\\"c\\\\d\\ne\\u0001f\xC3\xA9g\xF0\x9F\x98\x80h\\uFFE9\"}]");
}

TEST(EventParameters, NamesOrderByBytes) {
    EXPECT_EQ(VyrJniHelper::eventParametersJSON({{"b", "1"}, {"a", "2"}, {"B", "3"}}),
              "[{\"B\":\"3\"},{\"a\":\"2\"},{\"b\":\"1\"}]");
}

TEST(StorePrice, ReadsTheLeadingNumberOfThePriceText) {
    EXPECT_DOUBLE_EQ(VyrJniHelper::readPriceText("3.98"), 3.98);
    EXPECT_DOUBLE_EQ(VyrJniHelper::readPriceText("$6.98"), 6.98);
    EXPECT_DOUBLE_EQ(VyrJniHelper::readPriceText("US$ 12.98 "), 12.98);
    EXPECT_DOUBLE_EQ(VyrJniHelper::readPriceText("4,99 \xE2\x82\xAC"), 4.99);
    EXPECT_DOUBLE_EQ(VyrJniHelper::readPriceText("1,299.00"), 1299.0);
    EXPECT_DOUBLE_EQ(VyrJniHelper::readPriceText("free"), 0.0);
    EXPECT_DOUBLE_EQ(VyrJniHelper::readPriceText(""), -2.0);
}

class AccountId : public ::testing::Test {
protected:
    void SetUp() override {
        VyrJniHelper::UserStore store;
        store.isReady = [this] { return ready_; };
        store.setGoogleUUID = [this](const std::string& id) { stored_ = id; };
        store.getGoogleUUID = [this] { return stored_; };
        VyrJniHelper::setUserStoreJNI(store);
        VyrJniHelper::setCloudIDReceiverJNI([this](const std::string& id) { cloud_ = id; });
        VyrJniHelper::onReady();  // empties whatever an earlier test left pending
        stored_.clear();
        cloud_.clear();
    }
    void TearDown() override {
        VyrJniHelper::setUserStoreJNI({});
        VyrJniHelper::setCloudIDReceiverJNI(nullptr);
    }

    bool ready_ = false;
    std::string stored_;
    std::string cloud_;
};

const std::string kId32 = "0123456789abcdef0123456789abcdef";

TEST_F(AccountId, ShortIdsChangeNothing) {
    ready_ = true;
    VyrJniHelper::setUUID(kId32.substr(0, 31));
    EXPECT_EQ(stored_, "");
    EXPECT_EQ(cloud_, "");
    EXPECT_EQ(VyrJniHelper::pendingUUID(), "");
}

TEST_F(AccountId, AnIdBeforeTheStoreIsReadyWaitsForOnReady) {
    VyrJniHelper::setUUID("x" + kId32);
    VyrJniHelper::setUUID(kId32);  // a later id replaces the earlier one
    EXPECT_EQ(stored_, "");
    EXPECT_EQ(VyrJniHelper::pendingUUID(), kId32);
    ready_ = true;
    VyrJniHelper::onReady();
    EXPECT_EQ(stored_, kId32);
    EXPECT_EQ(cloud_, kId32);
    EXPECT_EQ(VyrJniHelper::pendingUUID(), "");
}

TEST_F(AccountId, AStoredIdShorterThan32IsNotACloudId) {
    ready_ = true;
    VyrJniHelper::UserStore store;
    store.isReady = [] { return true; };
    store.setGoogleUUID = [](const std::string&) {};
    store.getGoogleUUID = [] { return std::string("short"); };
    VyrJniHelper::setUserStoreJNI(store);
    VyrJniHelper::setUUID(kId32);
    EXPECT_EQ(cloud_, "");
}

TEST_F(AccountId, OnReadyWithAnEmptyOrOneCharacterIdDoesNothing) {
    ready_ = true;
    VyrJniHelper::onReady();
    EXPECT_EQ(stored_, "");
}

TEST(AchievementCallbacks, NativesReachTheRegisteredCallbacksOnly) {
    VyrJniHelper::setOnAchievementLoadJNI(nullptr);
    VyrJniHelper::onAchievementLoad("CgkI");  // nothing registered: nothing happens
    std::vector<std::string> loaded;
    int finished = 0;
    VyrJniHelper::setOnAchievementLoadJNI([&](const std::string& id) { loaded.push_back(id); });
    VyrJniHelper::setOnAchievementLoadFinishedJNI([&] { ++finished; });
    VyrJniHelper::onAchievementLoad("CgkIa");
    VyrJniHelper::onAchievementLoadFinished();
    EXPECT_EQ(loaded, std::vector<std::string>{"CgkIa"});
    EXPECT_EQ(finished, 1);
    VyrJniHelper::setOnAchievementLoadJNI(nullptr);
    VyrJniHelper::setOnAchievementLoadFinishedJNI(nullptr);
}

TEST(NativeWrite, ReplacesTheFileWholeAndKeepsEveryByte) {
    std::string path = ::testing::TempDir() + "solvane_native_write_" + std::to_string(getpid());
    ASSERT_TRUE(VyrJniHelper::writeFileAtomically(path, "old"));
    std::string contents("x\0y\xF0\x9F\x98\x80", 7);
    ASSERT_TRUE(VyrJniHelper::writeFileAtomically(path, contents));
    EXPECT_EQ(readWholeFile(path), contents);
    std::remove(path.c_str());
}

TEST(NativeWrite, AFailedWriteReportsFalse) {
    EXPECT_FALSE(VyrJniHelper::writeFileAtomically("/nonexistent-folder-solvane/x.json", "data"));
    EXPECT_FALSE(VyrJniHelper::writeFileAtomically("", "data"));
}

TEST(JavaWrappersWithoutVM, AnswerTheirDefaults) {
    if (engine::JniHelper::javaVM()) GTEST_SKIP() << "a Java VM already runs in this process";
    EXPECT_EQ(VyrJniHelper::getCostOfProductJNI("p"), "0");
    EXPECT_DOUBLE_EQ(VyrJniHelper::getPriceOfProductJNI("p"), -1.0);
    EXPECT_TRUE(VyrJniHelper::fyber_isNoAdvert());
    EXPECT_FALSE(VyrJniHelper::isPurchasing());
    EXPECT_EQ(VyrJniHelper::getDeviceModelJNI(), "");
    std::string path = ::testing::TempDir() + "solvane_no_vm_write_" + std::to_string(getpid());
    std::string save("{\"a\":\"\xF0\x9F\x98\x80\"}\0tail", 17);
    VyrJniHelper::doWriteFileDataToDiskAsyncJava(path.c_str(), save.data(), static_cast<long>(save.size()));
    EXPECT_EQ(readWholeFile(path), save);
    std::remove(path.c_str());
}

}  // namespace
