#include <gtest/gtest.h>

#include <string>

#include "foundation/FileUtil.h"
#include "platform/VyrJniHelper.h"
#include "state/KUserManager.h"
#include "tests/engine/jni/TestJvm.h"
#include "tests/foundation/FileTestSupport.h"

namespace {

// The store's saves through the Java layer's writer thread, as on the device.
class UserStoreJvm : public ::testing::Test {
protected:
    void SetUp() override {
        KUserManager::resetForTesting();
        FileUtil::setAsyncWriter(&VyrJniHelper::writeFileThroughJava);
    }
    void TearDown() override {
        FileUtil::setAsyncWriter(nullptr);
        KUserManager::resetForTesting();
    }
    std::string userFile() const { return folders_.writable + "_user.json"; }

    FreshFolders folders_;
};

TEST_F(UserStoreJvm, ASaveWithAnyTextReadsBackExactly) {
    START_TEST_JVM(env, TestJvm::jarPath());
    const std::string name("\xF0\x9F\x98\x80 caf\xC3\xA9 \0 end \xFF\xFE", 20);
    KUserManager* store = KUserManager::sharedManager();
    store->setStringValueForKey(name, "name");
    store->setLongValueForKey(4102444800LL, "last_save");
    store->flushIfNecessary();
    ASSERT_TRUE(TestJvm::waitForWrites(env));
    EXPECT_EQ(readWholeFile(userFile()), store->getUserFileJSONString());

    KUserManager::resetForTesting();
    KUserManager* loaded = KUserManager::sharedManager();
    ASSERT_TRUE(loaded->isLoaded());
    EXPECT_EQ(loaded->getStringValueForKey("name"), name);
    EXPECT_EQ(loaded->getLongValueForKey("last_save"), 4102444800LL);
}

TEST_F(UserStoreJvm, AWriteStoppedBeforeItsRenameLeavesTheLastSaveWhole) {
    START_TEST_JVM(env, TestJvm::jarPath());
    KUserManager* store = KUserManager::sharedManager();
    store->setIntValueForKey(1, "stage");
    store->flushIfNecessary();
    ASSERT_TRUE(TestJvm::waitForWrites(env));
    const std::string first = readWholeFile(userFile());

    TestJvm::setProperty(env, "solvane.test.writerStopsBeforeRename", "true");
    store->setIntValueForKey(2, "stage");
    store->flushIfNecessary();
    ASSERT_TRUE(TestJvm::waitForWrites(env));
    TestJvm::setProperty(env, "solvane.test.writerStopsBeforeRename", nullptr);
    EXPECT_EQ(readWholeFile(userFile()), first);

    KUserManager::resetForTesting();
    EXPECT_EQ(KUserManager::sharedManager()->getIntValueForKey("stage"), 1);
}

TEST_F(UserStoreJvm, ARestoredSaveLandsAfterTheWritesBeforeIt) {
    START_TEST_JVM(env, TestJvm::jarPath());
    KUserManager* store = KUserManager::sharedManager();
    for (int stage = 1; stage <= 20; ++stage) {
        store->setIntValueForKey(stage, "stage");
        store->flushIfNecessary();
    }
    ASSERT_TRUE(store->reloadFromText("{\"stage\":500,\"start_time\":\"7\"}"));
    ASSERT_TRUE(TestJvm::waitForWrites(env));
    KUserManager::resetForTesting();
    EXPECT_EQ(KUserManager::sharedManager()->getIntValueForKey("stage"), 500);
}

}  // namespace
