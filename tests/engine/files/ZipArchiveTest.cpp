/*
 * Writes small zip files into a fresh temporary folder with RawZip and checks what
 * engine::ZipArchive makes of them. The tests with files follow one path: the fixture's write()
 * builds the archive, open() or openShared() takes it, and state(), entries(), read(), contains()
 * or sizeOf() are compared with what went in. RawZip can also write directories that lie about
 * themselves, which gives the refusal cases. The name check at the end needs no file and runs
 * without the fixture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/files/ZipArchive.h"
#include "tests/support/RawZip.h"
#include "tests/support/TempFolder.h"

namespace {

using State = engine::ZipArchive::State;

class ZipArchiveFixture : public ::testing::Test {
protected:
    // The emptiness check comes first because pop_back() on an empty string is undefined. Dropping
    // the last character lets every path here be put together as folder_ + "/" + name.
    void SetUp() override {
        folder_ = testenv::makeTempFolder("solvane-zip");
        ASSERT_FALSE(folder_.empty());
        folder_.pop_back();
    }
    void TearDown() override {
        engine::ZipArchive::forgetShared("");
        std::string command = "rm -rf '" + folder_ + "'";
        EXPECT_EQ(0, std::system(command.c_str()));
    }
    // Writing the same name again puts new content at the same path, which the loops and the
    // sharing test rely on. A failed write is recorded with EXPECT, since ASSERT cannot be used in
    // a function that returns a value; the path comes back either way.
    std::string write(const std::string& name, const RawZip::Entries& entries, const RawZip::Options& options = {}) {
        std::string path = folder_ + "/" + name;
        EXPECT_TRUE(RawZip::write(path, entries, options));
        return path;
    }
    // A failed read becomes a marker text, so in a comparison it cannot be mistaken for an entry
    // that exists and is empty.
    static std::string read(const engine::ZipArchive& zip, const std::string& entry) {
        std::vector<unsigned char> bytes;
        if (!zip.read(entry, bytes)) return "<unreadable>";
        return std::string(bytes.begin(), bytes.end());
    }

    std::string folder_;
};

TEST_F(ZipArchiveFixture, NamesOfAnyLengthAreReadWhole) {
    for (std::size_t length : RawZip::longNameLengths()) {
        SCOPED_TRACE(length);
        const std::string name = RawZip::nameOfLength(length, ".txt");
        // The shorter name is a prefix of the long one: a cut name would find it.
        const std::string cut = name.substr(0, 255);
        engine::ZipArchive zip;
        ASSERT_TRUE(zip.open(write("long.zip", {{name, "long"}, {"after.txt", "after"}})));
        EXPECT_EQ((std::vector<std::string>{name, "after.txt"}), zip.entries());
        EXPECT_EQ("long", read(zip, name));
        EXPECT_EQ("after", read(zip, "after.txt"));
        // For lengths up to 255 substr() returns the whole name, so cut equals name and is rightly
        // found; only longer names can show a wrong match.
        if (cut != name) {
            EXPECT_FALSE(zip.contains(cut));
        }
    }
}

TEST_F(ZipArchiveFixture, NamesHoldingNulAreRefusedAndShadowNothing) {
    engine::ZipArchive zip;
    // The explicit length 4 keeps the byte after the NUL; without it the literal would end at "te"
    // and be an ordinary duplicate. The archive still opens: the NUL name and the empty name are
    // left out one by one, and "te" leads to "real", not to "shadow".
    ASSERT_TRUE(zip.open(write("nul.zip", {{std::string("te\0t", 4), "shadow"}, {"te", "real"}, {"", "nameless"}})));
    EXPECT_EQ(std::vector<std::string>{"te"}, zip.entries());
    EXPECT_EQ("real", read(zip, "te"));
}

TEST_F(ZipArchiveFixture, TheFirstOfTwoEqualNamesWins) {
    engine::ZipArchive zip;
    ASSERT_TRUE(zip.open(write("twice.zip", {{"a.txt", "first"}, {"b.txt", "b"}, {"a.txt", "second"}})));
    // The repeated name is listed once, in the place of its first record.
    EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt"}), zip.entries());
    EXPECT_EQ("first", read(zip, "a.txt"));
}

TEST_F(ZipArchiveFixture, Zip64ArchivesAreRead) {
    RawZip::Options zip64;
    zip64.zip64 = true;
    engine::ZipArchive zip;
    ASSERT_TRUE(zip.open(write("64.zip", {{"one.txt", "1"}, {"two.txt", "22"}, {"three.txt", "333"}}, zip64)));
    EXPECT_EQ(State::Open, zip.state());
    EXPECT_EQ((std::vector<std::string>{"one.txt", "two.txt", "three.txt"}), zip.entries());
    EXPECT_EQ("333", read(zip, "three.txt"));
    EXPECT_EQ(2u, zip.sizeOf("two.txt"));
}

// minizip 1.1 cannot take an entry's sizes from the directory's zip64 field on 64-bit systems;
// such an archive is refused as a whole rather than listed without that entry.
TEST_F(ZipArchiveFixture, EntriesWhoseSizesOnlyTheDirectorysZip64FieldHoldsAreRefusedWithTheArchive) {
    RawZip::Options options;
    options.zip64 = true;
    options.zip64Directory = true;
    engine::ZipArchive zip;
    EXPECT_FALSE(zip.open(write("64dir.zip", {{"one.txt", "1"}, {"two.txt", "22"}}, options)));
    EXPECT_EQ(State::Damaged, zip.state());
    EXPECT_TRUE(zip.entries().empty());
}

TEST_F(ZipArchiveFixture, DirectoriesWhoseCountLiesAreDamaged) {
    struct Case {
        const char* what;
        bool zip64;
        std::uint64_t claimed;
    };
    // The archive below holds three entries, so 2 and 4 miss by one on either side, and the larger
    // values check that a count is not believed before the directory has been walked.
    const Case cases[] = {
        {"one entry short", false, 2},         {"one entry over", false, 4},
        {"all 16 bits", false, 0xFFFF},        {"zip64, one short", true, 2},
        {"zip64, enormous", true, 1ull << 60}, {"zip64, all 64 bits", true, ~0ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawZip::Options options;
        options.zip64 = c.zip64;
        options.overrideCount = true;
        options.claimedCount = c.claimed;
        engine::ZipArchive zip;
        EXPECT_FALSE(zip.open(write("count.zip", {{"a", "1"}, {"b", "2"}, {"c", "3"}}, options)));
        EXPECT_EQ(State::Damaged, zip.state());
        EXPECT_TRUE(zip.entries().empty());
        EXPECT_FALSE(zip.contains("a"));
    }
}

TEST_F(ZipArchiveFixture, CutOrCorruptDirectoriesAreDamagedAndMissingFilesMissing) {
    const std::string whole = RawZip::build({{"a", "alpha"}, {"b", "beta"}});
    std::string cutDirectory = whole;
    // An end record without a comment takes 22 bytes, so the cut starts 32 bytes before the end.
    // The end record stays whole and still describes the longer directory.
    cutDirectory.erase(whole.size() - 22 - 10, 10);  // ten bytes out of the last record
    std::string hugeSize = whole;
    // The first record's uncompressed size claims 4 GB from five stored bytes.
    const std::size_t record = whole.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(std::string::npos, record);
    // The uncompressed size lies 24 bytes into a central directory record. Four bytes replace
    // four, so every other offset in the file stays true.
    hugeSize.replace(record + 24, 4, std::string("\xFF\xFF\xFF\xFF", 4));
    // The last two inputs are an end record's signature with no record behind it, and 3000 bytes
    // with no signature at all.
    for (const std::string& bytes : {cutDirectory, hugeSize, std::string("PK\x05\x06", 4), std::string(3000, 'x')}) {
        ASSERT_TRUE(RawZip::writeBytes(folder_ + "/bad.zip", bytes));
        engine::ZipArchive zip;
        EXPECT_FALSE(zip.open(folder_ + "/bad.zip"));
        EXPECT_EQ(State::Damaged, zip.state());
    }
    engine::ZipArchive zip;
    EXPECT_FALSE(zip.open(folder_ + "/absent.zip"));
    EXPECT_EQ(State::Missing, zip.state());
    // A folder counts as missing rather than damaged, although the path exists.
    EXPECT_FALSE(zip.open(folder_));
    EXPECT_EQ(State::Missing, zip.state());
    // No entries is a valid archive: open() succeeds and only the list is empty.
    EXPECT_TRUE(zip.open(write("empty.zip", {})));
    EXPECT_TRUE(zip.entries().empty());
}

TEST_F(ZipArchiveFixture, SharedArchivesKeepTheirDirectoryUntilTheFileChanges) {
    const std::string path = write("kept.zip", {{"a", "old"}});
    std::shared_ptr<engine::ZipArchive> first = engine::ZipArchive::openShared(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, engine::ZipArchive::openShared(path));
    // The new archive differs in size as well as in content, so the change does not show in the
    // file's time alone.
    write("kept.zip", {{"a", "new!"}, {"b", "b"}});
    std::shared_ptr<engine::ZipArchive> second = engine::ZipArchive::openShared(path);
    ASSERT_TRUE(second);
    // The first archive is still held here, so the second cannot have been given its address by
    // chance.
    EXPECT_NE(first, second);
    EXPECT_EQ("new!", read(*second, "a"));
    EXPECT_EQ("old", read(*first, "a"));  // a holder keeps reading what it opened
    EXPECT_FALSE(engine::ZipArchive::openShared(folder_ + "/absent.zip"));
}

TEST(ZipArchiveNames, SafeNamesStayInsideTheirFolder) {
    for (const char* name : {"a.txt", "a/b.png", "..hidden", "a..b/c"}) EXPECT_TRUE(engine::ZipArchive::isSafeName(name)) << name;
    // Refused are the empty name, an absolute path, ".." as a whole path component wherever it
    // stands, a colon and a backslash. Two dots inside a longer component, as in "a..b/c", are
    // accepted above.
    for (const char* name : {"", "/abs", "../up", "a/../../x", "a/..", "c:x", "a\\b"}) {
        EXPECT_FALSE(engine::ZipArchive::isSafeName(name)) << name;
    }
}

}  // namespace
