/*
 * Checks FileUtil's folder settings, its lookups in package, archives and plain files, and the
 * caches that stand between them and the disk. FileUtil keeps all this in static state. One
 * fixture therefore resets it and leaves the folders unset, while the other sets both folders to
 * fresh ones, without which writes are refused. Files made with writeWholeFile bypass the caches
 * on purpose, which is how the tests tell a remembered answer from a real look at the disk.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "foundation/FileUtil.h"
#include "foundation/ZipFile.h"
#include "tests/foundation/FileTestSupport.h"

namespace {

class FileUtilFolders : public ::testing::Test {
protected:
    void SetUp() override { FileUtil::resetForTesting(); }
    void TearDown() override { FileUtil::resetForTesting(); }
};

TEST_F(FileUtilFolders, AFolderStoredWithoutASlashIsReturnedWithOneAndKeepsIt) {
    FileUtil::setWriteablePath("/data/files");
    // The folder is read twice because the slash must be added once and not again on the second
    // call.
    EXPECT_EQ("/data/files/", FileUtil::getWritablePath(true));
    EXPECT_EQ("/data/files/", FileUtil::getWritablePath(true));
    FileUtil::setCachePath("/data/cache/");
    EXPECT_EQ("/data/cache/", FileUtil::getWritablePath(false));
    EXPECT_EQ("/", FileUtil::getObbPath(true));
}

TEST_F(FileUtilFolders, AFolderNeverSetReadsAsTheRoot) {
    EXPECT_EQ("/", FileUtil::getWritablePath(true));
    EXPECT_EQ("/", FileUtil::getWritablePath(false));
}

TEST_F(FileUtilFolders, EveryWriteIsRefusedUntilBothFoldersAreSet) {
    std::string scratch = TestServer::makeTempFolder();
    std::string target = scratch + "written.txt";
    FileUtil::getWritablePath(true);  // the unset folder now reads "/" and must still count as unset
    EXPECT_FALSE(FileUtil::writeFileDataToDisk(target.c_str(), "x", 1));
    EXPECT_FALSE(FileUtil::writeFileDataToDiskAtomically(target, "x", 1));
    // This call returns no result, so its refusal shows in the missing file checked below.
    FileUtil::writeFileDataToDiskAsync(target, "x", 1);
    EXPECT_FALSE(ZipFile::makeAZipWith("x", 1, "abc"));
    FileUtil::touchDiskAccess();
    EXPECT_FALSE(FileUtil::canAccessDisk());
    EXPECT_FALSE(fileExists(target));
    FileUtil::setWriteablePath(scratch);
    // One folder is not enough: the write is still refused with the cache folder unset and goes
    // through once both are set.
    EXPECT_FALSE(FileUtil::writeFileDataToDisk(target.c_str(), "x", 1));
    FileUtil::setCachePath(scratch);
    EXPECT_TRUE(FileUtil::writeFileDataToDisk(target.c_str(), "x", 1));
    EXPECT_EQ("x", readWholeFile(target));
}

class FileUtilDisk : public ::testing::Test {
protected:
    FreshFolders folders;
};

TEST_F(FileUtilDisk, APackageEntryIsFoundUnderItsPathWithItsSizeButNotByItsBareName) {
    std::string package = folders.base + "package.zip";
    // Names are looked up below "assets/" in the package, so "a/b.png" finds "assets/a/b.png",
    // while "lib/x.so" lies outside that folder and cannot be reached.
    ASSERT_TRUE(writeMinizipArchive(package, {{"assets/a/b.png", "0123456789"}, {"assets/top.txt", "top"}, {"lib/x.so", "x"}}));
    FileUtil::setPackagePath(package);
    long size = 0;
    EXPECT_TRUE(FileUtil::hasFileData("a/b.png", "rb", &size));
    EXPECT_EQ(10, size);
    EXPECT_FALSE(FileUtil::hasFileData("b.png", "rb", &size));
    // A miss sets the size to 0, so the 10 from the lookup before does not linger.
    EXPECT_EQ(0, size);
    EXPECT_TRUE(FileUtil::hasFileData("top.txt", "rb", &size));
    EXPECT_FALSE(FileUtil::hasFileData("lib/x.so", "rb", &size));
    EXPECT_EQ("top", FileUtil::getFileData("top.txt", "rb").toString());
    EXPECT_TRUE(FileUtil::getHasFile("top.txt"));
}

TEST_F(FileUtilDisk, AListedFileReportsThePlaceholderSizeAndAnEmptyFileCountsAsMissing) {
    writeWholeFile(folders.cache + "listed.bin", "abc");
    writeWholeFile(folders.writable + "empty.bin", "");
    long size = 0;
    EXPECT_TRUE(FileUtil::hasFileData((folders.cache + "listed.bin").c_str(), "rb", &size));
    // The cache file holds 3 bytes, but a file known from a folder listing reports a fixed size
    // instead. Callers must not use the size from hasFileData as a buffer length; the file in the
    // writable folder below does report its true 5 bytes.
    EXPECT_EQ(FileUtil::LISTED_FILE_SIZE, size);
    EXPECT_FALSE(FileUtil::hasFileData((folders.writable + "empty.bin").c_str(), "rb", &size));
    writeWholeFile(folders.writable + "direct.bin", "12345");
    EXPECT_TRUE(FileUtil::hasFileData((folders.writable + "direct.bin").c_str(), "rb", &size));
    EXPECT_EQ(5, size);
}

TEST_F(FileUtilDisk, AMissReadIsRememberedUntilAnyWrite) {
    std::string path = folders.writable + "later.txt";
    EXPECT_TRUE(FileUtil::getFileData(path.c_str(), "rb").empty());
    EXPECT_TRUE(FileUtil::isKnownMissingForTesting(path));
    // Written without FileUtil, so the remembered miss still hides the file from the next read.
    writeWholeFile(path, "behind the layer's back");
    EXPECT_TRUE(FileUtil::getFileData(path.c_str(), "rb").empty());
    // A write through FileUtil to a different file is enough to forget the miss, after which the
    // first path is looked up on disk again.
    EXPECT_TRUE(FileUtil::writeFileDataToDisk((folders.writable + "other.txt").c_str(), "o", 1));
    EXPECT_EQ("behind the layer's back", FileUtil::getFileData(path.c_str(), "rb").toString());
}

TEST_F(FileUtilDisk, EveryWriteRouteDropsItsPathFromTheCaches) {
    std::string plain = folders.writable + "plain.txt";
    std::string atomic = folders.writable + "atomic.txt";
    std::string async = folders.writable + "async.txt";
    std::string zipped = folders.cache + "_zips/abc.zip";
    for (const std::string& path : {plain, atomic, async, zipped}) {
        // These first reads plant a remembered miss for each path, which the writes below have to
        // remove.
        EXPECT_TRUE(FileUtil::getFileData(path.c_str(), "rb").empty());
    }
    long size = 0;
    writeWholeFile(plain, "old");
    // hasFileData finds the file although its read was remembered as a miss, and it puts the size
    // 3 into the index.
    ASSERT_TRUE(FileUtil::hasFileData(plain.c_str(), "rb", &size));
    EXPECT_EQ(3, size);
    EXPECT_TRUE(FileUtil::writeFileDataToDisk(plain.c_str(), "longer", 6));
    // -1 means the path is no longer indexed. If the old entry stayed, the next check would report
    // 3 bytes for a file that now has 6.
    EXPECT_EQ(-1, FileUtil::indexedSizeForTesting(plain));
    EXPECT_TRUE(FileUtil::hasFileData(plain.c_str(), "rb", &size));
    EXPECT_EQ(6, size);
    EXPECT_TRUE(FileUtil::writeFileDataToDiskAtomically(atomic, "a", 1));
    EXPECT_FALSE(FileUtil::isKnownMissingForTesting(atomic));
    // The temporary file beside the target must be gone once the write is done.
    EXPECT_FALSE(fileExists(atomic + ".tmp"));
    FileUtil::writeFileDataToDiskAsync(async, "{}", 2);
    EXPECT_FALSE(FileUtil::isKnownMissingForTesting(async));
    // With no platform writer set, the text can be read back as soon as the call returns.
    EXPECT_EQ("{}", FileUtil::getFileData(async.c_str(), "rb").toString());
    EXPECT_TRUE(ZipFile::makeAZipWith("save", 4, "abc"));
    EXPECT_FALSE(FileUtil::isKnownMissingForTesting(zipped));
    // The archive's name and its single entry both come from the last argument: "abc" gives
    // _zips/abc.zip in the cache folder, holding an entry "abc".
    EXPECT_EQ("save", FileUtil::getFileDataFromZip(zipped.c_str(), "abc").toString());
}

std::string g_asyncPath;
std::string g_asyncText;
bool recordAsyncWrite(const std::string& path, const std::string& text) {
    g_asyncPath = path;
    g_asyncText = text;
    return true;
}

TEST_F(FileUtilDisk, TheAsynchronousWriteGoesToThePlatformWriterWhenThereIsOne) {
    FileUtil::setAsyncWriter(recordAsyncWrite);
    std::string path = folders.writable + "_user.json";
    FileUtil::writeFileDataToDiskAsync(path, "{\"a\":1}", 7);
    EXPECT_EQ(path, g_asyncPath);
    EXPECT_EQ("{\"a\":1}", g_asyncText);
    // The writer above just records its arguments and reports success. The file's absence shows
    // that FileUtil handed the write over and did not also do it itself.
    EXPECT_FALSE(fileExists(path));
}

TEST_F(FileUtilDisk, CreatingAFolderThreeDeepCreatesTheMissingParents) {
    std::string deep = folders.base + "one/two/three/";
    // Just the first level exists beforehand, so two and three both have to be made. The path ends
    // in a slash, which must not upset the last step.
    mkdir((folders.base + "one").c_str(), 0755);
    FileUtil::createDirectoryAtPath(deep);
    struct stat info;
    ASSERT_EQ(0, stat((folders.base + "one/two/three").c_str(), &info));
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST_F(FileUtilDisk, AListingSkipsFoldersAndDotNames) {
    writeWholeFile(folders.cache + "a.txt", "a");
    writeWholeFile(folders.cache + ".hidden", "h");
    mkdir((folders.cache + "sub").c_str(), 0755);
    // The list holds bare names, not paths, so a caller has to put the folder in front again. A
    // folder that does not exist gives an empty list.
    EXPECT_EQ(std::vector<std::string>{"a.txt"}, FileUtil::getContentsAtPath(folders.cache));
    EXPECT_TRUE(FileUtil::getContentsAtPath(folders.base + "nowhere").empty());
}

TEST_F(FileUtilDisk, DeviceFlagOneIsStoredInItsFileAndOtherFlagsAreUnknown) {
    // -1 marks a flag number that is not known, while the known flag 1 reads 0 until it has been
    // stored.
    EXPECT_EQ(-1, FileUtil::getDeviceSpecificFlagValue(2));
    EXPECT_EQ(0, FileUtil::getDeviceSpecificFlagValue(1));
    EXPECT_FALSE(FileUtil::LocationPermissionCheckedOnce());
    FileUtil::storeDeviceSpecificFlag(1);
    // The file name must stay spelled exactly like this, or a flag stored earlier would no longer
    // be found.
    EXPECT_EQ("1", readWholeFile(folders.writable + "_deviceSpecficFlags.txt"));
    EXPECT_EQ(1, FileUtil::getDeviceSpecificFlagValue(1));
    EXPECT_TRUE(FileUtil::LocationPermissionCheckedOnce());
}

TEST_F(FileUtilDisk, TheDiskProbeWritesTestAndReadsItBack) {
    EXPECT_TRUE(FileUtil::canAccessDisk());
    EXPECT_EQ("test", readWholeFile(folders.writable + "_fileTest.txt"));
}

TEST_F(FileUtilDisk, BareNamesResolveThroughRegisteredPathsThenTheBundleFolder) {
    // With nothing registered and no bundle folder, a bare name comes back as it is. A name that
    // contains a slash is not changed either.
    EXPECT_EQ("icon.png", FileUtil::fullPathFromRelativePath("icon.png"));
    EXPECT_EQ("/abs/icon.png", FileUtil::fullPathFromRelativePath("/abs/icon.png"));
    EXPECT_EQ("dir/icon.png", FileUtil::fullPathFromRelativePath("dir/icon.png"));
    FileUtil::setFullPathFromRelativePath("cached-key.png", "key.png");
    EXPECT_EQ("cached-key.png", FileUtil::fullPathFromRelativePath("key.png"));
    FileUtil::setBundlePath(folders.cache + "__installed/");
    EXPECT_EQ(folders.cache + "__installed/icon.png", FileUtil::fullPathFromRelativePath("icon.png"));
    // Once a bundle folder is set, it wins over the path registered for key.png. Nothing exists at
    // these paths, so resolving a name does not depend on the file being there.
    EXPECT_EQ(folders.cache + "__installed/key.png", FileUtil::fullPathFromRelativePath("key.png"));
}

TEST_F(FileUtilDisk, ZipEntryChecksAnswerTheUncompressedSizeOfAnExactName) {
    std::string archive = folders.base + "entries.zip";
    ASSERT_TRUE(writeMinizipArchive(archive, {{"Data.json", "{\"a\":1}"}}));
    // Starts at a value that is no real size, so the checks show that the call itself writes 7,
    // the length of {"a":1}, and then 0 after a miss.
    long size = -5;
    EXPECT_TRUE(FileUtil::hasFileDataFromZip(archive.c_str(), "Data.json", &size));
    EXPECT_EQ(7, size);
    // Entry names are matched with their case, so "data.json" does not find "Data.json".
    EXPECT_FALSE(FileUtil::hasFileDataFromZip(archive.c_str(), "data.json", &size));
    EXPECT_EQ(0, size);
    EXPECT_FALSE(FileUtil::hasFileDataFromZip("", "Data.json", &size));
    EXPECT_FALSE(FileUtil::hasFileDataFromZip(archive.c_str(), nullptr, &size));
    EXPECT_TRUE(FileUtil::getFileDataFromZip((folders.base + "absent.zip").c_str(), "Data.json").empty());
}

}  // namespace
