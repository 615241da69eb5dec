/*
 * Saves the user store through the Java writer thread and checks what reaches the disk. A flush
 * hands the text to that thread, waitForWrites waits until it is handled, and a failed write comes
 * back to the store when a frame runs. Resetting the store and asking for it again forces a load
 * from the file, which is how the tests tell saved values from those in memory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "foundation/FileUtil.h"
#include "platform/VyrJniHelper.h"
#include "state/KUserManager.h"
#include "tests/engine/jni/TestJvm.h"
#include "tests/foundation/FileTestSupport.h"

namespace {

// The search goes on one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The store's saves through the Java layer's writer thread, as on the device.
class UserStoreJvm : public ::testing::Test {
protected:
    // The store is reset before the hooks go in, so each test starts without values from an
    // earlier one.
    void SetUp() override {
        KUserManager::resetForTesting();
        FileUtil::setAsyncWriter(&VyrJniHelper::writeFileThroughJava);
        FileUtil::setAsyncWriteFailureHandler(&KUserManager::onAsyncWriteFailed);
    }
    void TearDown() override {
        FileUtil::setAsyncWriter(nullptr);
        FileUtil::setAsyncWriteFailureHandler(nullptr);
        KUserManager::resetForTesting();
    }
    std::string userFile() const { return folders_.writable + "_user.json"; }
    /// Sets the stage, saves, and waits until the writer thread has handled the save.
    static void saveStage(JNIEnv* env, int stage) {
        KUserManager* store = KUserManager::sharedManager();
        store->setIntValueForKey(stage, "stage");
        store->flushIfNecessary();
        // An assertion in a helper only leaves the helper; the calling test goes on and is marked
        // as failed.
        ASSERT_TRUE(TestJvm::waitForWrites(env));
    }

    FreshFolders folders_;
};

TEST_F(UserStoreJvm, ASaveWithAnyTextReadsBackExactly) {
    START_TEST_JVM(env, TestJvm::jarPath());
    // The explicit length keeps the text from ending at the zero byte in the middle, and 20 also
    // takes in the literal's closing zero. The four-byte character, the embedded zero and the last
    // bytes, which are not valid UTF-8, are where a trip through Java strings could change the
    // text.
    const std::string name("\xF0\x9F\x98\x80 caf\xC3\xA9 \0 end \xFF\xFE", 20);
    KUserManager* store = KUserManager::sharedManager();
    store->setStringValueForKey(name, "name");
    // Larger than 2147483647, so a value cut to 32 signed bits would not come back equal.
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
    saveStage(env, 1);
    const std::string first = readWholeFile(userFile());

    // The property makes the writer stop with the new text not yet renamed into place. It is
    // cleared right after the save so that later writes complete.
    TestJvm::setProperty(env, "solvane.test.writerStopsBeforeRename", "true");
    saveStage(env, 2);
    TestJvm::setProperty(env, "solvane.test.writerStopsBeforeRename", nullptr);
    EXPECT_EQ(readWholeFile(userFile()), first);

    // Memory still holds stage 2; the reset drops it, so the 1 must come from the file.
    KUserManager::resetForTesting();
    EXPECT_EQ(KUserManager::sharedManager()->getIntValueForKey("stage"), 1);
}

TEST_F(UserStoreJvm, AFailedWriteLeavesTheStoreChangedAndIsLoggedOncePerCause) {
    START_TEST_JVM(env, TestJvm::jarPath());
    KUserManager* store = KUserManager::sharedManager();
    saveStage(env, 1);
    // Lets a failure of the first save, if there was one, reach the store before the clean state
    // is checked.
    TestJvm::runFrames(env, 1);
    ASSERT_FALSE(store->isDirty());
    // A folder that is not empty in the save's place: every rename over it fails alike, as every
    // write on a full disk does.
    const std::string saved = readWholeFile(userFile());
    ASSERT_EQ(0, std::remove(userFile().c_str()));
    ASSERT_EQ(0, mkdir(userFile().c_str(), 0755));
    writeWholeFile(userFile() + "/inside", "x");
    testing::internal::CaptureStderr();
    // Three saves fail for the same reason. Each one first leaves the store clean, then dirty
    // again once a frame has run, but the log must hold a single line.
    for (int stage = 2; stage <= 4; ++stage) {
        saveStage(env, stage);
        EXPECT_FALSE(store->isDirty()) << "the writer thread took the save";
        TestJvm::runFrames(env, 1);
        EXPECT_TRUE(store->isDirty()) << "the failure came back before the next frame";
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(1u, countOf(log, "write of")) << log;

    // The inner file goes first because rmdir removes only empty folders.
    std::remove((userFile() + "/inside").c_str());
    ASSERT_EQ(0, rmdir(userFile().c_str()));
    // No value is set here. The flush writes because the last failure left the store dirty, and so
    // stage 4 reaches the disk.
    store->flushIfNecessary();
    ASSERT_TRUE(TestJvm::waitForWrites(env));
    TestJvm::runFrames(env, 1);
    EXPECT_FALSE(store->isDirty());
    EXPECT_NE(readWholeFile(userFile()), saved);
    KUserManager::resetForTesting();
    EXPECT_EQ(KUserManager::sharedManager()->getIntValueForKey("stage"), 4);
}

TEST_F(UserStoreJvm, ARestoredSaveLandsAfterTheWritesBeforeIt) {
    START_TEST_JVM(env, TestJvm::jarPath());
    KUserManager* store = KUserManager::sharedManager();
    // Up to twenty writes are queued without waiting, so the restored text is handed over while
    // older ones may still be pending.
    for (int stage = 1; stage <= 20; ++stage) {
        store->setIntValueForKey(stage, "stage");
        store->flushIfNecessary();
    }
    ASSERT_TRUE(store->reloadFromText("{\"stage\":500,\"start_time\":\"7\"}"));
    ASSERT_TRUE(TestJvm::waitForWrites(env));
    // Loading from the file shows which write came last: 500 means that no earlier stage landed on
    // top of the restored save.
    KUserManager::resetForTesting();
    EXPECT_EQ(KUserManager::sharedManager()->getIntValueForKey("stage"), 500);
}

}  // namespace
