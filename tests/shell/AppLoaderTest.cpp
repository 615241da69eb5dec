/*
 * Drives the package installer over small archives in temporary folders and checks what it copies
 * out of "assets/", when it skips work and what it records. A pass advances through update() until
 * the loader is ready. The mark file then holds the package's signature after a complete pass, or
 * "..." while a pass is unfinished or had a failure. A new loader compares that mark with the
 * current package and either checks sizes only or installs everything again, which is why many
 * tests run two or three loaders over the same folders. Version and clock are held fixed so that
 * signatures and the work per call are repeatable.
 */
#include "shell/AppLoader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/FileUtil.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "tests/foundation/FileTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// The version handed to the installer. It is a global because the query is a plain function, and a
// test can change it between two loaders; SetUp puts it back.
std::string g_version = "2.4.1 (301)";
std::string testVersion() { return g_version; }

// Sets access and modification time to the same whole second. The modification time is part of the
// signature, so a fixed value gives a predictable mark and a later one makes the same bytes count
// as another package.
void setModificationTime(const std::string& path, long seconds) {
    struct timeval times[2] = {{seconds, 0}, {seconds, 0}};
    utimes(path.c_str(), times);
}

/// Runs the installer frame by frame until it reports ready; answers the number of calls (a
/// pass that never ends stops at a bound the test then fails on).
int runPass(AppLoader& loader) {
    int calls = 0;
    while (!loader.isReady() && calls < 100000) {
        loader.update();
        ++calls;
    }
    return calls;
}

// Numbers are padded to three digits and start at 0, so the 16th entry is file_015.txt with the
// body "body 15".
Entries numberedAssets(int count) {
    Entries entries;
    for (int i = 0; i < count; ++i) {
        entries.push_back({StringUtil::formatString("assets/file_%03d.txt", i), StringUtil::formatString("body %d", i)});
    }
    return entries;
}

// Gives each test fresh folders, a known version and a stopped clock. The package path is only a
// name until writePackage creates the file and tells FileUtil about it.
class AppLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_version = "2.4.1 (301)";
        AppLoader::setVersionQuery(testVersion);
        // A stopped clock keeps elapsed time from influencing how many entries one update()
        // handles.
        NumberUtil::setFixedTime(1700000000);
        package = folders.base + "package.apk";
        install = folders.cache + "__installed/";
    }
    // Both overrides are static and would otherwise carry over into later tests.
    void TearDown() override {
        AppLoader::setVersionQuery(nullptr);
        NumberUtil::useRealTime();
    }

    // The time is set after the archive is written, because writing stamps the file with the
    // current time.
    void writePackage(const Entries& entries, long modified = 1600000000) {
        ASSERT_TRUE(writeMinizipArchive(package, entries));
        setModificationTime(package, modified);
        FileUtil::setPackagePath(package);
    }

    // The mark lies beside the installed folder, not in it, so emptying the folder leaves it in
    // place.
    std::string mark() const { return readWholeFile(folders.cache + "__installed.string"); }

    FreshFolders folders;
    std::string package;
    std::string install;
};

// Six entries, one for each way an entry is treated: a folder, two ordinary files, a three-letter
// name, an empty file and one outside "assets/". A fresh install writes just the two ordinary
// ones.
const Entries kSmallPackage = {
    {"assets/", ""},
    {"assets/alpha.json", "{\"a\":1}"},
    {"assets/beta.png", "not quite a png"},
    {"assets/abc", "xyz"},
    {"assets/empty.txt", ""},
    {"META-INF/MANIFEST.MF", "Manifest-Version: 1.0"},
};

TEST_F(AppLoaderTest, BeforeItsFirstStepTheProgressTextCountsNoEntries) {
    AppLoader loader;
    EXPECT_FALSE(loader.isReady());
    EXPECT_EQ("apploader 0", loader.getCurrentFileName());
}

TEST_F(AppLoaderTest, AFirstStartInstallsEveryAssetAndMarksThePackage) {
    writePackage(kSmallPackage);
    AppLoader loader;
    runPass(loader);
    ASSERT_TRUE(loader.isReady());
    // This tells what the pass found when it began, not how it ended: it stays false although the
    // copy is now complete and marked.
    EXPECT_FALSE(loader.isUpToDate());
    EXPECT_EQ("{\"a\":1}", readWholeFile(install + "alpha.json"));
    EXPECT_EQ("not quite a png", readWholeFile(install + "beta.png"));
    // A fresh install leaves out empty entries, short names and whatever lies outside "assets/".
    EXPECT_FALSE(fileExists(install + "abc"));
    EXPECT_FALSE(fileExists(install + "empty.txt"));
    EXPECT_FALSE(fileExists(install + "MANIFEST.MF"));
    EXPECT_EQ(2, loader.getWrittenCount());
    EXPECT_EQ("installed 2 files", loader.getCurrentFileName());
    EXPECT_EQ(AppLoader::packageSignature(package, g_version), mark());
    // The signature spelled out: modification time in seconds, size in bytes, then the version. A
    // difference in one of the three is enough to make the marks differ.
    EXPECT_EQ(StringUtil::formatString("installed: 1600000000, %ld, 2.4.1 (301)", FileUtil::getFileSize(package)), mark());
    // Once the pass is over the bundle path points at the installed folder, so relative names
    // resolve to the copies there.
    EXPECT_EQ(install, FileUtil::getBundlePath());
    EXPECT_EQ(install + "alpha.json", FileUtil::fullPathFromRelativePath("alpha.json"));
}

TEST_F(AppLoaderTest, ASecondStartOfTheSamePackageRewritesOnlyFilesWhoseSizeDiffers) {
    writePackage(kSmallPackage);
    AppLoader first;
    runPass(first);
    // With a matching mark only sizes are compared. This file grows from 7 to 11 bytes and is
    // written again, while beta.png keeps its 15 bytes and so its altered contents.
    writeWholeFile(install + "alpha.json", "{\"a\":12345}");  // other size
    writeWholeFile(install + "beta.png", "NOT QUITE A PNG");  // same size, other bytes

    AppLoader second;
    runPass(second);
    EXPECT_TRUE(second.isUpToDate());
    EXPECT_EQ("{\"a\":1}", readWholeFile(install + "alpha.json"));
    EXPECT_EQ("NOT QUITE A PNG", readWholeFile(install + "beta.png"));
    // A short name is written once the copy is up to date: its installed size (none) differs.
    EXPECT_EQ("xyz", readWholeFile(install + "abc"));
    // The two are alpha.json and abc; empty.txt adds nothing to the count.
    EXPECT_EQ(2, second.getWrittenCount());

    AppLoader third;
    runPass(third);
    EXPECT_TRUE(third.isUpToDate());
    // Every size now agrees, so the third pass has nothing to write.
    EXPECT_EQ(0, third.getWrittenCount());
    EXPECT_EQ(AppLoader::packageSignature(package, g_version), mark());
}

// One value for each part of the signature.
enum class PackageChange { ModificationTime, Size, ApplicationVersion };

// Runs the same test once per kind of change. change() alters one part of the signature and leaves
// the other two as they were, so each part is shown to trigger a reinstall by itself.
class AppLoaderPackageChange : public AppLoaderTest, public ::testing::WithParamInterface<PackageChange> {
protected:
    void change() {
        switch (GetParam()) {
            case PackageChange::ModificationTime: setModificationTime(package, 1600000100); break;
            case PackageChange::Size: {
                Entries bigger = kSmallPackage;
                bigger.push_back({"assets/gamma.txt", "one more"});
                // The same modification time is passed again, so only the size tells the two
                // packages apart.
                writePackage(bigger, 1600000000);
                break;
            }
            case PackageChange::ApplicationVersion: g_version = "2.4.2 (302)"; break;
        }
    }
};

TEST_P(AppLoaderPackageChange, EmptiesTheInstalledCopyAndRefillsIt) {
    writePackage(kSmallPackage);
    AppLoader first;
    runPass(first);
    // No package entry has this name, so only emptying the folder can make it disappear.
    writeWholeFile(install + "stale.txt", "from an older package");
    writeWholeFile(install + "alpha.json", "{\"a\":2}");  // same size: an up-to-date pass would keep it
    // Read before the change and before the second pass, which overwrites the mark.
    const std::string before = mark();

    change();
    AppLoader second;
    runPass(second);
    EXPECT_FALSE(second.isUpToDate());
    EXPECT_FALSE(fileExists(install + "stale.txt"));
    EXPECT_EQ("{\"a\":1}", readWholeFile(install + "alpha.json"));
    EXPECT_TRUE(fileExists(install + "beta.png"));
    EXPECT_NE(before, mark());
    EXPECT_EQ(AppLoader::packageSignature(package, g_version), mark());
}

INSTANTIATE_TEST_SUITE_P(OfAnyPartOfTheSignature, AppLoaderPackageChange,
                         ::testing::Values(PackageChange::ModificationTime, PackageChange::Size,
                                           PackageChange::ApplicationVersion));

TEST_F(AppLoaderTest, EachCallHandlesSixteenEntriesWhileTheClockStandsStill) {
    writePackage(numberedAssets(40));
    AppLoader loader;
    loader.update();
    // 40 entries at 16 a call take three calls: 16, 32, 40.
    EXPECT_EQ(16, loader.getEntryCount());
    EXPECT_EQ(16, loader.getWrittenCount());
    // The text names the entry handled last and, in brackets, how many were handled so far.
    EXPECT_EQ("assets/file_015.txt(16)", loader.getCurrentFileName());
    loader.update();
    EXPECT_EQ(32, loader.getEntryCount());
    EXPECT_FALSE(loader.isReady());
    // The third call takes the last 8 and then finds the archive complete.
    loader.update();
    EXPECT_TRUE(loader.isReady());
    EXPECT_EQ(40, loader.getEntryCount());
    EXPECT_EQ(3, loader.getCallCount());
    // A call after the end is still counted but handles no entries and writes nothing.
    loader.update();
    EXPECT_EQ(4, loader.getCallCount());
    EXPECT_EQ(40, loader.getWrittenCount());
    EXPECT_EQ("body 39", readWholeFile(install + "file_039.txt"));
}

TEST_F(AppLoaderTest, AnInterruptedPassLeavesTheMarkUnderWaySoTheNextStartInstallsAgain) {
    writePackage(numberedAssets(40));
    AppLoader first;
    runPass(first);

    // Without a new time the next loader would find the mark valid and every size equal, and would
    // not start a full install.
    setModificationTime(package, 1600000100);
    AppLoader interrupted;
    // One call covers 16 of the 40 entries, so the folder now holds a mix of new and old copies.
    interrupted.update();  // the process ends here
    // This text equals no signature, so a half-refilled folder cannot pass for a complete one at
    // the next start.
    EXPECT_EQ("...", mark());

    AppLoader next;
    runPass(next);
    EXPECT_FALSE(next.isUpToDate());
    // All 40 are written again, including the 16 the interrupted pass had already done.
    EXPECT_EQ(40, next.getWrittenCount());
    EXPECT_EQ(AppLoader::packageSignature(package, g_version), mark());
}

TEST_F(AppLoaderTest, AFailedWriteLeavesTheMarkUnderWay) {
    // An entry in a sub-folder cannot be written: the installer makes no folders.
    Entries entries = kSmallPackage;
    entries.push_back({"assets/fonts/extra.ttf", "glyphs"});
    writePackage(entries);
    AppLoader first;
    runPass(first);
    ASSERT_TRUE(first.isReady());
    // One failed entry does not stop the pass: the others are installed and the loader still
    // becomes ready.
    EXPECT_EQ("{\"a\":1}", readWholeFile(install + "alpha.json"));
    EXPECT_EQ(2, first.getWrittenCount());
    EXPECT_EQ("...", mark());
    // The game reads from the installed folder even though the mark stays under way.
    EXPECT_EQ(install, FileUtil::getBundlePath());

    AppLoader next;
    runPass(next);
    EXPECT_FALSE(next.isUpToDate());
}

TEST_F(AppLoaderTest, AWriteThatFailsOnAnUpToDateCopyMakesTheNextStartInstallEverything) {
    writePackage(kSmallPackage);
    AppLoader first;
    runPass(first);
    ASSERT_EQ(0, std::remove((install + "beta.png").c_str()));
    // A folder of the same name blocks the file even for a root user, whom a read-only mode would
    // not stop.
    ASSERT_EQ(0, mkdir((install + "beta.png").c_str(), 0755));  // the file cannot be written now

    AppLoader second;
    runPass(second);
    // The mark was valid when this pass began, so it only compared sizes. beta.png differed, could
    // not be written, and the mark went back to "...".
    EXPECT_TRUE(second.isUpToDate());
    EXPECT_EQ("...", mark());
    // The folder has to go before the third pass, which would otherwise fail on the same name.
    rmdir((install + "beta.png").c_str());

    AppLoader third;
    runPass(third);
    EXPECT_FALSE(third.isUpToDate());
    EXPECT_EQ("not quite a png", readWholeFile(install + "beta.png"));
    EXPECT_EQ(AppLoader::packageSignature(package, g_version), mark());
}

TEST_F(AppLoaderTest, AFolderThatIsNotPlainlyTheGamesOwnIsNeverEmptied) {
    const std::string cache = testenv::makeTempFolder("install-check");
    ASSERT_FALSE(cache.empty());
    // The cache moves to a temporary folder that holds no mark, so the pass is a full install. In
    // the fixture's own cache such a pass deletes foreign files, as the stale.txt test shows; here
    // it only adds its files beside them.
    FileUtil::setCachePath(cache);
    const std::string foreign = cache + "__installed/";
    mkdir(foreign.c_str(), 0755);
    writeWholeFile(foreign + "keep.txt", "not ours to delete");
    writePackage(kSmallPackage);

    AppLoader loader;
    runPass(loader);
    EXPECT_TRUE(loader.isReady());
    EXPECT_EQ("not ours to delete", readWholeFile(foreign + "keep.txt"));
    EXPECT_EQ("{\"a\":1}", readWholeFile(foreign + "alpha.json"));
    EXPECT_EQ(foreign, FileUtil::getBundlePath());
    // This folder lies outside the fixture's FreshFolders, so the test removes it itself. The
    // quotes keep the path one word for the shell.
    const std::string command = "rm -rf '" + cache + "'";
    EXPECT_EQ(0, std::system(command.c_str()));
}

TEST_F(AppLoaderTest, WhileTheFoldersAreUnsetNothingIsWrittenAndAssetsStayInThePackage) {
    // Drops the folders the fixture set up. writePackage comes afterwards because it sets the
    // package path again.
    FileUtil::resetForTesting();
    writePackage(kSmallPackage);
    AppLoader loader;
    loader.update();
    // One call is enough, as there is no folder to install into.
    EXPECT_TRUE(loader.isReady());
    EXPECT_EQ(0, loader.getWrittenCount());
    EXPECT_EQ("", FileUtil::getBundlePath());
    EXPECT_EQ("alpha.json", FileUtil::fullPathFromRelativePath("alpha.json"));
    // With no installed copy the asset is read straight from the package.
    EXPECT_EQ("{\"a\":1}", FileUtil::getFileData("alpha.json", "rb").toString());
    EXPECT_FALSE(fileExists("/__installed/alpha.json"));
}

TEST_F(AppLoaderTest, AMissingPackageEndsThePassAtOnce) {
    FileUtil::setPackagePath(folders.base + "absent.apk");
    AppLoader loader;
    loader.update();
    EXPECT_TRUE(loader.isReady());
    EXPECT_EQ(0, loader.getWrittenCount());
    // The signature is formed even without a file: time and size both count as 0.
    EXPECT_EQ("installed: 0, 0, 2.4.1 (301)", loader.getSignature());
}

TEST_F(AppLoaderTest, ABrokenPackageEndsThePassWithoutTouchingTheWritableFolder) {
    // A player's save, which must come through a failed install unchanged.
    writeWholeFile(folders.writable + "_user.json", "{\"credits\":\"12K\"}");
    // The file begins with a zip entry's four leading bytes but has no central directory, so it
    // exists and yet cannot be read as an archive.
    writeWholeFile(package, "PK\x03\x04 this is not an archive");
    FileUtil::setPackagePath(package);
    AppLoader loader;
    // The pass must end by itself within two calls instead of running to the bound in runPass.
    EXPECT_LT(runPass(loader), 3);
    EXPECT_TRUE(loader.isReady());
    EXPECT_EQ(0, loader.getWrittenCount());
    EXPECT_EQ("{\"credits\":\"12K\"}", readWholeFile(folders.writable + "_user.json"));
}

TEST_F(AppLoaderTest, ADamagedEntryLeavesTheMarkUnderWayAndTheOtherEntriesInstalled) {
    writePackage({{"assets/first.txt", std::string(200, 'a')},
                  {"assets/second.txt", std::string(200, 'b')},
                  {"assets/third.txt", std::string(200, 'c')}});
    // Flip a byte of the second entry's data, just past its local header's name.
    std::string bytes = readWholeFile(package);
    // The name occurs twice in a zip, in the entry's local header and in the central directory at
    // the end. find() returns the first, which is the one next to the data.
    const std::size_t header = bytes.find("assets/second.txt");
    ASSERT_NE(header, std::string::npos);
    // The name has 17 characters, so this is 19 bytes after its start: the third byte of the
    // compressed data when no extra field follows the name.
    const std::size_t data = header + std::string("assets/second.txt").size() + 2;
    // An exclusive or with a non-zero value is sure to change the byte, so the entry fails to
    // unpack or misses its checksum.
    bytes[data] = static_cast<char>(bytes[data] ^ 0x5a);
    writeWholeFile(package, bytes);
    FileUtil::setPackagePath(package);

    AppLoader loader;
    runPass(loader);
    EXPECT_TRUE(loader.isReady());
    // The first and third entries; the damaged one leaves no file behind and does not stop the one
    // after it.
    EXPECT_EQ(2, loader.getWrittenCount());
    EXPECT_TRUE(fileExists(install + "first.txt"));
    EXPECT_FALSE(fileExists(install + "second.txt"));
    EXPECT_TRUE(fileExists(install + "third.txt"));
    EXPECT_EQ(AppLoader::PASS_UNDER_WAY_MARK, mark());
}

TEST_F(AppLoaderTest, TheProcessHasOneInstaller) {
    EXPECT_EQ(AppLoader::sharedManager(), AppLoader::sharedManager());
    // The install folder follows the cache path that the fixture's folders have set.
    EXPECT_EQ(folders.cache + "__installed/", AppLoader::getInstallFolder());
}

#if defined(SOLVANE_PACKAGE_ZIP) && defined(SOLVANE_PACKAGE_DIR)
TEST_F(AppLoaderTest, TheGamesPackageInstallsWholeAndAgainWritesNothing) {
    // The build unzips the package beside it: the installed copy must match it file for file.
    const std::string unzipped = std::string(SOLVANE_PACKAGE_DIR) + "/";
    const std::vector<std::string> files = FileUtil::getContentsAtPath(unzipped);
    ASSERT_GT(files.size(), 100u);
    FileUtil::setPackagePath(SOLVANE_PACKAGE_ZIP);
    AppLoader first;
    // A lower bound on the calls, rounded down: at 16 entries a call, 100 files would need at
    // least 100 / 16 = 6. Folder entries may add more.
    EXPECT_GE(runPass(first), static_cast<int>(files.size() / AppLoader::MAX_ENTRIES_PER_UPDATE));
    ASSERT_TRUE(first.isReady());
    for (const std::string& name : files) EXPECT_EQ(readWholeFile(unzipped + name), readWholeFile(install + name)) << name;
    EXPECT_EQ(files.size(), FileUtil::getContentsAtPath(install).size());
    // This holds only while the package has no empty files or names too short for a fresh install
    // to write.
    EXPECT_EQ(static_cast<int>(files.size()), first.getWrittenCount());
    EXPECT_EQ(AppLoader::packageSignature(SOLVANE_PACKAGE_ZIP, g_version), mark());
    EXPECT_TRUE(FileUtil::getHasFile("preloader.json"));
    EXPECT_EQ(install + "preloader.json", FileUtil::fullPathFromRelativePath("preloader.json"));

    AppLoader second;
    runPass(second);
    EXPECT_TRUE(second.isUpToDate());
    EXPECT_EQ(0, second.getWrittenCount());
}
#endif

}  // namespace
