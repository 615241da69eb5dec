// The game's own files beside the save are read only up to what they may hold; a longer one is
// set aside with a log line and reads as missing.
#include <gtest/gtest.h>

#include <string>

#include "foundation/FileUtil.h"
#include "foundation/StringUtil.h"
#include "tests/foundation/FileTestSupport.h"

namespace {

class LocalFileBounds : public ::testing::Test {
protected:
    // A new fixture object is built for each test, so no test sees files from another.
    FreshFolders folders;
};

TEST_F(LocalFileBounds, AFilePastItsBoundIsSetAsideAndReadsAsMissing) {
    struct Case {
        const char* name;
        std::size_t bytes;
        bool read;
    };
    const std::size_t bound = 100;
    // An empty file counts as not read, since its data is empty just like a missing file's, yet it
    // is not set aside.
    const Case cases[] = {
        {"empty", 0, false},
        {"one byte", 1, true},
        {"at the bound", bound, true},
        {"a byte past it", bound + 1, false},
        {"far past it", 64 * bound, false},
    };
    for (const Case& c : cases) {
        const std::string path = folders.writable + "bounded.txt";
        const std::string aside = path + FileUtil::SET_ASIDE_SUFFIX;
        // The cases share one file name, so a copy set aside by the case before would spoil the
        // check that a fitting file leaves none.
        FileUtil::removeFile(aside);
        const std::string bytes(c.bytes, 'n');
        writeWholeFile(path, bytes);
        // The path was just rewritten, so anything remembered about it from the previous case has
        // to be dropped before it is read.
        FileUtil::invalidatePath(path);
        ::testing::internal::CaptureStderr();
        const FileData data = FileUtil::getLocalFileData(path, bound);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(data.toString(), c.read ? bytes : std::string()) << c.name;
        // Decided by size and not by the read column, because the empty file yields nothing but
        // stays where it is.
        const bool setAside = c.bytes > bound;
        EXPECT_EQ(fileExists(path), !setAside) << c.name;
        EXPECT_EQ(fileExists(aside), setAside) << c.name;
        if (setAside) {
            // Setting aside keeps the content whole: nothing is cut down to the bound.
            EXPECT_EQ(readWholeFile(aside), bytes) << c.name;
            EXPECT_NE(log.find("bounded.txt is set aside as bounded.txt.unreadable"), std::string::npos) << c.name << log;
            // Once set aside, the name reads as missing, and a new file of its size is read again.
            EXPECT_TRUE(FileUtil::getLocalFileData(path, bound).empty()) << c.name;
            writeWholeFile(path, "new");
            FileUtil::invalidatePath(path);
            EXPECT_EQ(FileUtil::getLocalFileData(path, bound).toString(), "new") << c.name;
        } else {
            EXPECT_EQ(log, "") << c.name;
        }
        FileUtil::removeFile(path);
    }
    EXPECT_TRUE(FileUtil::getLocalFileData(folders.writable + "missing.txt", bound).empty());
}

TEST_F(LocalFileBounds, AnEarlierCopySetAsideIsReplaced) {
    const std::string path = folders.cache + "note";
    writeWholeFile(path + FileUtil::SET_ASIDE_SUFFIX, "older");
    writeWholeFile(path, std::string(20, 'x'));
    // 20 bytes against a bound of 10. The copy from before must not block the move, and afterwards
    // the newer bytes are the ones kept.
    EXPECT_TRUE(FileUtil::getLocalFileData(path, 10).empty());
    EXPECT_EQ(readWholeFile(path + FileUtil::SET_ASIDE_SUFFIX), std::string(20, 'x'));
}

// The notes and the flag are a line each: a longer file is no note of the game's.
TEST_F(LocalFileBounds, NotesAndTheDeviceFlagTakeALine) {
    const std::string note = folders.cache + "table.csv.string";
    const std::string flag = folders.writable + "_deviceSpecficFlags.txt";
    struct Case {
        const char* name;
        std::string text;
    };
    // The oversized case has to stay last: its set-aside copies are not removed, and a fitting
    // case after it would find them. The "1" plus MAX_NOTE_BYTES - 1 spaces fills the bound
    // exactly, and one more space passes it.
    const Case cases[] = {
        {"a line", "1"},
        {"at the bound", "1" + std::string(FileUtil::MAX_NOTE_BYTES - 1, ' ')},
        {"past the bound", "1" + std::string(FileUtil::MAX_NOTE_BYTES, ' ')},
    };
    for (const Case& c : cases) {
        const bool fits = c.text.size() <= FileUtil::MAX_NOTE_BYTES;
        writeWholeFile(note, c.text);
        writeWholeFile(flag, c.text);
        // Both files were rewritten under the same names, so cached entries are dropped first.
        FileUtil::purgeCachedEntries();
        EXPECT_EQ(StringUtil::getString("table.csv"), fits ? c.text : std::string()) << c.name;
        // The flag is read as a number, so trailing spaces do no harm, and a file that was set
        // aside gives 0. The note above comes back with its spaces.
        EXPECT_EQ(FileUtil::getDeviceSpecificFlagValue(1), fits ? 1 : 0) << c.name;
        EXPECT_EQ(fileExists(note + FileUtil::SET_ASIDE_SUFFIX), !fits) << c.name;
        EXPECT_EQ(fileExists(flag + FileUtil::SET_ASIDE_SUFFIX), !fits) << c.name;
    }
}

}  // namespace
