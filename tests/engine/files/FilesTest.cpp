/*
 * Tests the file layer against real files: each PackageFixture test gets a temporary folder with a
 * small zip acting as the application package and one plain file on disk. Relative names are
 * looked up below assets/ in the package, absolute paths on disk, and a failed read yields empty
 * data. The package path is static and the Files object is created per test, so registered names
 * and search paths do not carry over while the package path has to be reset. The last test swaps
 * the shared Files instance and puts the default back.
 */
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/files/Files.h"
#include "engine/files/ZipArchive.h"
#include "tests/support/TempFolder.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A temporary folder holding a package zip written with minizip, and one plain file on disk.
class PackageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testenv::makeTempFolder("solvane-files");
        // Must come before pop_back(), which is undefined on an empty string. The last character
        // is dropped because the paths below add their own separator.
        ASSERT_FALSE(folder_.empty());
        folder_.pop_back();
        packagePath_ = folder_ + "/package.zip";
        // Three entries lie below assets/ and one outside it, so tests can check where lookups
        // stop. The empty entry separates "found but empty" from "not found".
        writeZip(packagePath_, {{"assets/config.txt", "hello package"},
                                {"assets/images/tile.png", std::string(70000, 'x')},
                                {"assets/empty.txt", ""},
                                {"lib/outside.so", "not an asset"}});
        diskPath_ = folder_ + "/disk.txt";
        std::FILE* file = std::fopen(diskPath_.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("from disk", file);
        std::fclose(file);
        files_ = std::make_unique<engine::Files>();
        files_->setMissingFilePopup(false);
        engine::Files::setPackagePath(packagePath_);
    }

    void TearDown() override {
        // The path is static and would otherwise still name the deleted zip when the next test
        // starts.
        engine::Files::setPackagePath("");
        std::string command = "rm -rf '" + folder_ + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // Entries are opened, written and closed one after another, since minizip works on one open
    // entry at a time. zipClose() then writes the directory that readers need to find them. The
    // function returns void because the ASSERT macros leave through a plain return.
    static void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
        zipFile zip = zipOpen64(path.c_str(), 0);
        ASSERT_NE(zip, nullptr);
        for (const auto& entry : entries) {
            zip_fileinfo info{};
            ASSERT_EQ(zipOpenNewFileInZip64(zip, entry.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                            Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0),
                      ZIP_OK);
            ASSERT_EQ(zipWriteInFileInZip(zip, entry.second.data(), static_cast<unsigned>(entry.second.size())),
                      ZIP_OK);
            ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
        }
        ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
    }

    std::string folder_;
    std::string packagePath_;
    std::string diskPath_;
    std::unique_ptr<engine::Files> files_;
};

TEST_F(PackageFixture, RelativePathsReadFromThePackageAssets) {
    EXPECT_EQ(files_->getFileData("config.txt"), bytesOf("hello package"));
    EXPECT_EQ(files_->getFileData("images/tile.png").size(), 70000u);
    EXPECT_TRUE(files_->exists("config.txt"));
    // The entry exists in the zip, but the name is looked up as assets/lib/outside.so. The next
    // check shows that ".." does not lead out of assets/ either.
    EXPECT_FALSE(files_->exists("lib/outside.so"));
    EXPECT_FALSE(files_->exists("../lib/outside.so"));
    EXPECT_TRUE(files_->getFileData("missing.txt").empty());
    EXPECT_TRUE(files_->getFileData("").empty());
}

TEST_F(PackageFixture, AbsolutePathsReadFromDisk) {
    EXPECT_EQ(files_->getFileData(diskPath_), bytesOf("from disk"));
    EXPECT_TRUE(files_->exists(diskPath_));
    EXPECT_FALSE(files_->exists(folder_));  // a folder is not a file
    EXPECT_TRUE(files_->getFileData(folder_ + "/nothing").empty());
}

// Registered names win first, then the search paths are tried in order. A name found nowhere comes
// back unchanged, so a returned path does not prove that the file exists.
TEST_F(PackageFixture, ResolvesRegisteredNamesThenSearchPaths) {
    files_->setFullPathFromRelativePath(diskPath_, "alias");
    EXPECT_EQ(files_->fullPathFromRelativePath("alias"), diskPath_);
    EXPECT_EQ(files_->getFileData("alias"), bytesOf("from disk"));
    files_->setFullPathFromRelativePath("", "ignored");
    EXPECT_EQ(files_->fullPathFromRelativePath("ignored"), "ignored");

    files_->setSearchPaths({folder_, "images", ""});
    EXPECT_EQ(files_->fullPathFromRelativePath("disk.txt"), diskPath_);
    // The folder on disk has no tile.png, so the search moves on to images, where the package has
    // assets/images/tile.png.
    EXPECT_EQ(files_->fullPathFromRelativePath("tile.png"), "images/tile.png");
    EXPECT_EQ(files_->fullPathFromRelativePath("config.txt"), "config.txt");
    EXPECT_EQ(files_->fullPathFromRelativePath("none.txt"), "none.txt");
    EXPECT_EQ(files_->fullPathFromRelativePath("/abs/x"), "/abs/x");
    files_->purgeCachedEntries();
    // Purging drops cached lookups but keeps names registered by hand.
    EXPECT_EQ(files_->fullPathFromRelativePath("alias"), diskPath_);
}

TEST_F(PackageFixture, ReadsAnEntryOfAnotherZip) {
    // Here the full entry name counts, without the assets/ prefix, so the entry hidden from
    // relative reads can be reached.
    EXPECT_EQ(files_->readZipEntry(packagePath_, "lib/outside.so"), bytesOf("not an asset"));
    EXPECT_TRUE(files_->readZipEntry(packagePath_, "nope").empty());
    EXPECT_TRUE(files_->readZipEntry(diskPath_, "x").empty());  // not a zip
    EXPECT_TRUE(files_->readZipEntry(folder_ + "/missing.zip", "x").empty());
}

TEST_F(PackageFixture, ConcurrentReadsAllGetWholeEntries) {
    std::vector<std::thread> readers;
    // Each thread writes only its own element and the vector is never resized, so no lock is
    // needed. The results are read after join().
    std::vector<int> good(6, 0);
    for (int t = 0; t < 6; ++t) {
        readers.emplace_back([this, t, &good] {
            for (int i = 0; i < 40; ++i) {
                // Odd rounds expect the 70000 bytes of the tile and even rounds the 13 bytes of
                // "hello package". Mixing both sizes makes a truncated or swapped read visible.
                if (files_->getFileData(i % 2 ? "images/tile.png" : "config.txt").size() == (i % 2 ? 70000u : 13u)) {
                    ++good[static_cast<std::size_t>(t)];
                }
            }
        });
    }
    for (auto& reader : readers) reader.join();
    for (int count : good) EXPECT_EQ(count, 40);
}

TEST_F(PackageFixture, AFailedReadReachesTheReporterOnlyWhenThePopupIsOn) {
    std::vector<std::string> reported;
    files_->setMissingFileReporter([&reported](const std::string& path) { reported.push_back(path); });
    files_->getFileData("gone.png");
    EXPECT_TRUE(reported.empty());
    files_->setMissingFilePopup(true);
    // The same name is reported now although an earlier read of it had failed silently. The
    // successful read that follows adds nothing to the list.
    files_->getFileData("gone.png");
    files_->getFileData("config.txt");
    EXPECT_EQ(reported, std::vector<std::string>{"gone.png"});
}

TEST_F(PackageFixture, WithoutAPackageRelativeReadsFail) {
    engine::Files::setPackagePath(folder_ + "/absent.zip");
    EXPECT_TRUE(files_->getFileData("config.txt").empty());
    EXPECT_FALSE(files_->exists("config.txt"));
    // Switching back works on the same Files object, so a package that could not be opened leaves
    // no lasting failure.
    engine::Files::setPackagePath(packagePath_);
    EXPECT_EQ(files_->getFileData("config.txt"), bytesOf("hello package"));
    EXPECT_EQ(engine::Files::packagePath(), packagePath_);
}

TEST_F(PackageFixture, ZipArchiveIndexesEntriesInOrder) {
    engine::ZipArchive zip;
    ASSERT_TRUE(zip.open(packagePath_));
    EXPECT_EQ(zip.entries(), (std::vector<std::string>{"assets/config.txt", "assets/images/tile.png",
                                                        "assets/empty.txt", "lib/outside.so"}));
    // Starts with three bytes, so the check for an empty vector proves that read() replaced the
    // old contents.
    Bytes out{1, 2, 3};
    EXPECT_TRUE(zip.read("assets/empty.txt", out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(zip.read("absent", out));
    // A failed open also closes the archive that was open before, so no entries of the old zip
    // remain reachable.
    EXPECT_FALSE(zip.open(diskPath_));
    EXPECT_FALSE(zip.isOpen());
}

class RecordingFiles : public engine::Files {
public:
    std::string fullPathFromRelativePath(const std::string& name) override { return "/replaced/" + name; }
};

TEST(FilesShared, CanBeReplacedByASubclass) {
    engine::Files::setShared(std::make_unique<RecordingFiles>());
    EXPECT_EQ(engine::Files::shared().fullPathFromRelativePath("a.png"), "/replaced/a.png");
    // The shared instance is global to the process. Passing null discards the replacement, and the
    // next call to shared() resolves paths in the usual way again.
    engine::Files::setShared(nullptr);
    EXPECT_EQ(engine::Files::shared().fullPathFromRelativePath("/x"), "/x");
}

}  // namespace
