/*
 * Builds archives on disk and reads them back through ZipFile and FileUtil, covering the precached
 * walk, the typed walk and the read of one entry by name. Some tests run once per archive writer,
 * others patch bytes or forge directories to see damaged input refused. In the walks over intact
 * archives with entries, one call more than the number of entries is needed before isComplete()
 * turns true. An empty or unreadable archive is complete at once.
 */
#include <gtest/gtest.h>

#include <minizip/unzip.h>

#include "foundation/FileUtil.h"
#include "foundation/ZipFile.h"
#include "tests/foundation/FileTestSupport.h"
#include "tests/support/RawZip.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Each reading test runs against an archive from minizip and one from Python's zipfile.
enum class Writer { Minizip, Python };

class ZipFileReading : public ::testing::TestWithParam<Writer> {
protected:
    // Writes the entries with the writer under test and returns the path. The check is an EXPECT
    // because gtest's ASSERT macros need a function returning void.
    std::string archive(const std::string& name, const Entries& entries) {
        std::string path = folders.base + name;
        bool written = GetParam() == Writer::Minizip ? writeMinizipArchive(path, entries)
                                                     : TestServer::writePythonZip(path, entries);
        EXPECT_TRUE(written) << path;
        return path;
    }
    FreshFolders folders;
};

TEST_P(ZipFileReading, PrecachingSkipsFolderEntriesAndTheWalkThenFinishes) {
    ZipFile zip;
    zip.init(archive("three.zip", {{"folder/", ""}, {"a.txt", "alpha"}, {"b.png", "beta"}}));
    ASSERT_FALSE(zip.isComplete());
    zip.precache();
    // Indexes count the files kept by precache(), not the archive's entries: the folder comes
    // first in the archive, yet a.txt is 0. An index outside the list, negative ones included,
    // gives "unknown".
    EXPECT_EQ("a.txt", zip.getFileNameByIndex(0));
    EXPECT_EQ("b.png", zip.getFileNameByIndex(1));
    EXPECT_EQ("unknown", zip.getFileNameByIndex(2));
    EXPECT_EQ("unknown", zip.getFileNameByIndex(-1));
    ZipFileEntry first = zip.nextFileData();
    EXPECT_EQ("a.txt", first.name);
    // The bytes are read by their size; nothing here relies on a closing NUL.
    EXPECT_EQ("alpha", std::string(reinterpret_cast<const char*>(first.bytes), static_cast<std::size_t>(first.size)));
    EXPECT_EQ("b.png", zip.nextFileData().name);
    // The archive has three entries but just two files, so the third call gives an empty entry
    // while the walk is still open. The fourth call completes it, and later calls stay empty.
    ZipFileEntry third = zip.nextFileData();
    EXPECT_EQ("", third.name);
    EXPECT_EQ(nullptr, third.bytes);
    EXPECT_FALSE(zip.isComplete());
    EXPECT_EQ("", zip.nextFileData().name);
    EXPECT_TRUE(zip.isComplete());
    EXPECT_EQ("", zip.nextFileData().name);
}

TEST_P(ZipFileReading, EntryNamesThatCouldLeaveTheirFolderAreNeverHandedOut) {
    ZipFile zip;
    // A leading slash or a ".." path part gets a name refused, even in mid-path as in
    // a/../../x.txt. "..hidden.txt" merely starts with two dots and is kept. Refused names leave
    // no gaps in the indexes.
    zip.init(archive("escape.zip", {{"../up.txt", "u"}, {"/abs.txt", "a"}, {"a/../../x.txt", "x"}, {"ok.txt", "ok"},
                                    {"..hidden.txt", "fine"}}));
    zip.precache();
    EXPECT_EQ("ok.txt", zip.getFileNameByIndex(0));
    EXPECT_EQ("..hidden.txt", zip.getFileNameByIndex(1));
    EXPECT_EQ("unknown", zip.getFileNameByIndex(2));
}

TEST_P(ZipFileReading, TheTypedWalkPassesOverKindsNotAcceptedAndJsonEntries) {
    ZipFile zip;
    zip.init(archive("typed.zip", {{"layout.json", "{}"}, {"sheet.plist", "<?xml?>"}, {"icon.png", "PNGDATA"}}));
    zip.setValidTypes({FileTypeNS::PNG});
    // A skipped entry uses up a call and returns empty data. Empty data is therefore no sign of
    // the end, and callers have to ask isComplete().
    ZipTypedEntry json = zip.nextTypedEntry();
    EXPECT_TRUE(json.data.empty());
    EXPECT_FALSE(zip.isComplete());
    EXPECT_TRUE(zip.nextTypedEntry().data.empty());
    ZipTypedEntry png = zip.nextTypedEntry();
    EXPECT_EQ("icon.png", png.name);
    EXPECT_EQ(FileTypeNS::PNG, png.type);
    EXPECT_EQ("PNGDATA", png.data.toString());
    EXPECT_TRUE(zip.nextTypedEntry().data.empty());
    EXPECT_TRUE(zip.isComplete());
}

TEST_P(ZipFileReading, OneEntryIsReadByItsExactName) {
    std::string path = archive("one.zip", {{"gatcha_rates.csv", ",_version,3\ncheckedby_tech,TRUE\n"}});
    EXPECT_EQ(",_version,3\ncheckedby_tech,TRUE\n", FileUtil::getFileDataFromZip(path.c_str(), "gatcha_rates.csv").toString());
    // The lookup is case-sensitive: a capital G is enough to find nothing.
    EXPECT_TRUE(FileUtil::getFileDataFromZip(path.c_str(), "Gatcha_rates.csv").empty());
}

INSTANTIATE_TEST_SUITE_P(BothWriters, ZipFileReading, ::testing::Values(Writer::Minizip, Writer::Python),
                         [](const ::testing::TestParamInfo<Writer>& param) {
                             // This text becomes the suffix of the test name, where gtest accepts
                             // no spaces or punctuation.
                             return param.param == Writer::Minizip ? std::string("Minizip") : std::string("Python");
                         });

class ZipFileArchives : public ::testing::Test {
protected:
    FreshFolders folders;
};

TEST_F(ZipFileArchives, AnArchiveWithoutEntriesIsCompleteRightAfterOpening) {
    std::string path = folders.base + "empty.zip";
    ASSERT_TRUE(TestServer::writePythonZip(path, {}));
    ZipFile zip;
    zip.init(path);
    // With no entries there is no finishing call to make, unlike in the walks above.
    EXPECT_TRUE(zip.isComplete());
    EXPECT_EQ("", zip.nextFileData().name);
}

TEST_F(ZipFileArchives, TextThatIsNotAnArchiveGivesNoEntries) {
    std::string path = folders.base + "not_a.zip";
    writeWholeFile(path, "<html>Not Found</html>");
    ZipFile zip;
    zip.init(path);
    // A file that cannot be opened as an archive looks like an empty one here: complete, with
    // nothing to hand out.
    EXPECT_TRUE(zip.isComplete());
    EXPECT_TRUE(FileUtil::getFileDataFromZip(path.c_str(), "x").empty());
}

TEST_F(ZipFileArchives, ABareNameFoundNeitherInTheBundleNorThePackageIsLookedForInTheCache) {
    ASSERT_TRUE(writeMinizipArchive(folders.cache + "cached_layout.zip", {{"layout.json", "{}"}}));
    ZipFile zip;
    // Set before init(), because init() is what looks for the file.
    zip.setOptional(true);
    zip.init("cached_layout.zip");
    // getPath() tells where the file was found: the bare name has turned into the full cache path.
    EXPECT_EQ(folders.cache + "cached_layout.zip", zip.getPath());
    EXPECT_FALSE(zip.isComplete());
    ZipFile missing;
    missing.setOptional(true);
    missing.init("nowhere_at_all.zip");
    EXPECT_TRUE(missing.isComplete());
}

TEST_F(ZipFileArchives, TheCachedCopyIsReadWhenPreferredAndRefreshedFromTheBundleOnRequest) {
    // The same name exists in both places with different entries, so the entry name shows which
    // copy was read.
    std::string bundle = folders.cache + "__installed/";
    FileUtil::createDirectoryAtPath(bundle);
    ASSERT_TRUE(writeMinizipArchive(bundle + "menu_a.zip", {{"bundled.txt", "b"}}));
    ASSERT_TRUE(writeMinizipArchive(folders.cache + "menu_a.zip", {{"cached.txt", "c"}}));
    FileUtil::setBundlePath(bundle);
    ZipFile bundled;
    bundled.init("menu_a.zip");
    // Without the preference the bundle wins, although a cached copy exists.
    EXPECT_EQ(bundle + "menu_a.zip", bundled.getPath());
    ZipFile preferred;
    preferred.setPreferCachedCopy(true);
    preferred.init("menu_a.zip");
    EXPECT_EQ(folders.cache + "menu_a.zip", preferred.getPath());
    preferred.precache();
    EXPECT_EQ("cached.txt", preferred.getFileNameByIndex(0));
    // The switch is static and applies to every ZipFile, so it is on for this one init() and off
    // again before anything else opens. It outweighs the cached copy even though that copy is
    // preferred: the entry read is bundled.txt.
    ZipFile::CLEAR_CACHE = true;
    ZipFile refreshed;
    refreshed.setPreferCachedCopy(true);
    refreshed.init("menu_a.zip");
    ZipFile::CLEAR_CACHE = false;
    refreshed.precache();
    EXPECT_EQ("bundled.txt", refreshed.getFileNameByIndex(0));
}

// Rewrites the uncompressed size that the local and central records declare for every entry.
void declareUncompressedSize(std::string& bytes, uint32_t size) {
    // Visits each record that starts with the signature and overwrites four bytes at the given
    // offset from it. ZIP stores numbers with the low byte first, so 0xF0000000 is written as 00
    // 00 00 F0.
    auto patch = [&](const char* signature, std::size_t offset) {
        for (std::size_t at = bytes.find(signature, 0, 4); at != std::string::npos; at = bytes.find(signature, at + 4, 4)) {
            for (int i = 0; i < 4; ++i) bytes[at + offset + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
        }
    };
    // The uncompressed size sits 22 bytes into a local header and 24 bytes into a central one.
    // Both are changed so that the two records agree.
    patch("PK\x03\x04", 22);
    patch("PK\x01\x02", 24);
}

TEST_F(ZipFileArchives, AnEntryDeclaringMoreThan256MiBIsRefusedWithoutAllocatingIt) {
    std::string path = folders.base + "huge.zip";
    ASSERT_TRUE(writeMinizipArchive(path, {{"huge.bin", "small"}, {"ok.txt", "ok"}}));
    std::string bytes = readWholeFile(path);
    std::string okEntry = "ok.txt";
    // 0xF0000000 bytes are 3840 MiB, far above the limit, while the stored data stays tiny. Every
    // entry is patched, ok.txt too, which is why the precache below ends up with no file at all.
    declareUncompressedSize(bytes, 0xF0000000u);
    writeWholeFile(path, bytes);
    EXPECT_TRUE(FileUtil::getFileDataFromZip(path.c_str(), "huge.bin").empty());
    ZipFile zip;
    zip.init(path);
    zip.precache();
    EXPECT_EQ("unknown", zip.getFileNameByIndex(0));
}

TEST_F(ZipFileArchives, AnEntryWhoseBytesAreDamagedIsNotHandedOut) {
    std::string path = folders.base + "damaged.zip";
    ASSERT_TRUE(writeMinizipArchive(path, {{"data.txt", std::string(4000, 'a') + "the end"}}));
    std::string bytes = readWholeFile(path);
    // The first match is the name in the local header, which comes before the central directory; 8
    // is the length of that name.
    std::size_t data = bytes.find("data.txt") + 8;  // first byte of the deflated stream
    // XOR with a nonzero value always changes the byte. The stream then either fails to inflate or
    // gives text that misses its CRC, and no partial text may come back.
    bytes[data + 2] = static_cast<char>(bytes[data + 2] ^ 0x5A);
    writeWholeFile(path, bytes);
    EXPECT_TRUE(FileUtil::getFileDataFromZip(path.c_str(), "data.txt").empty());
}

TEST_F(ZipFileArchives, MakeAZipWithWritesOneDeflatedEntryUnderZips) {
    // 10 is the length of the text in bytes. The last argument names both the archive, abc.zip,
    // and the entry inside it, which gets no extension.
    ASSERT_TRUE(ZipFile::makeAZipWith("{\"save\":1}", 10, "abc"));
    std::string path = folders.cache + "_zips/abc.zip";
    unzFile zip = unzOpen64(path.c_str());
    ASSERT_NE(nullptr, zip);
    unz_global_info64 global;
    ASSERT_EQ(UNZ_OK, unzGetGlobalInfo64(zip, &global));
    EXPECT_EQ(1u, global.number_entry);
    ASSERT_EQ(UNZ_OK, unzGoToFirstFile(zip));
    char name[64];
    unz_file_info64 info;
    ASSERT_EQ(UNZ_OK, unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0));
    EXPECT_STREQ("abc", name);
    // Method 8 is deflate; a stored entry would show 0.
    EXPECT_EQ(8u, info.compression_method);
    unzClose(zip);
    EXPECT_EQ("{\"save\":1}", FileUtil::getFileDataFromZip(path.c_str(), "abc").toString());
}

TEST(ZipFileTypes, KindsComeFromTheExtensionInAFixedOrder) {
    struct Case { const char* name; FileTypeNS::FileType type; };
    // Letter case and a query after the extension do not matter: "a.jpeg?x=1" is a JPEG. The dot
    // does: "png" alone is Other, as are unlisted extensions and an empty name.
    for (Case c : {Case{"a.json", FileTypeNS::JSON}, Case{"a.plist", FileTypeNS::PList}, Case{"A.JPG", FileTypeNS::JPEG},
                   Case{"a.jpeg?x=1", FileTypeNS::JPEG}, Case{"Icon.PNG", FileTypeNS::PNG}, Case{"i.png?v=2", FileTypeNS::PNG},
                   Case{"l.zip", FileTypeNS::Zip}, Case{"pack.xml", FileTypeNS::XML}, Case{"a.csv", FileTypeNS::Other},
                   Case{"png", FileTypeNS::Other}, Case{"", FileTypeNS::Other}}) {
        EXPECT_EQ(c.type, ZipFile::getTypeWithFileName(c.name)) << c.name;
    }
}

}  // namespace

// Every reader of the file layer walks archives the same way: whole long names, names holding
// NUL refused, the first of two equal names, damaged directories refused.
class ZipFileArchiveRules : public ::testing::Test {
protected:
    std::string write(const std::string& name, const RawZip::Entries& entries, const RawZip::Options& options = {}) {
        std::string path = folders.base + name;
        EXPECT_TRUE(RawZip::write(path, entries, options));
        return path;
    }
    // What each reader sees of one entry: the precache, the typed walk and a single read.
    static std::vector<std::string> readersSee(const std::string& path, const std::string& entry) {
        std::vector<std::string> seen;
        ZipFile copy;
        copy.init(path);
        copy.precache();
        std::string copied = "<none>";
        // The call that completes the walk returns no entry, so testing isComplete() after
        // fetching loses nothing.
        for (ZipFileEntry next = copy.nextFileData(); !copy.isComplete(); next = copy.nextFileData()) {
            // A later match would overwrite an earlier one. A reader that handed out both of two
            // equal names would end on the second, and the test of equal names would fail.
            if (next.name == entry) copied = std::string(reinterpret_cast<const char*>(next.bytes), next.size);
        }
        seen.push_back(copied);
        ZipFile walk;
        walk.init(path);
        std::string walked = "<none>";
        while (!walk.isComplete()) {
            ZipTypedEntry next = walk.nextTypedEntry();
            if (next.name == entry) walked = next.data.toString();
        }
        seen.push_back(walked);
        FileData single = FileUtil::getFileDataFromZip(path.c_str(), entry.c_str());
        // An entry without bytes looks the same as a missing one here, so the entries asked for
        // need content.
        seen.push_back(single.empty() ? "<none>" : single.toString());
        return seen;
    }
    FreshFolders folders;
};

TEST_F(ZipFileArchiveRules, LongNamesAreReadWholeByEveryReader) {
    for (std::size_t length : RawZip::longNameLengths()) {
        SCOPED_TRACE(length);
        const std::string name = RawZip::nameOfLength(length, ".txt");
        // A name cut to 255 bytes would find the entry before it.
        RawZip::Entries entries{{name, "whole"}};
        // The decoy goes first and bears the first 255 characters of the name. A reader that cuts
        // names would stop there and return "cut".
        if (length > 255) entries.insert(entries.begin(), {name.substr(0, 255), "cut"});
        const std::string path = write("long" + std::to_string(length) + ".zip", entries);
        EXPECT_EQ((std::vector<std::string>(3, "whole")), readersSee(path, name));
        long size = 0;
        EXPECT_TRUE(FileUtil::hasFileDataFromZip(path.c_str(), name.c_str(), &size));
        EXPECT_EQ(5, size);
    }
}

TEST_F(ZipFileArchiveRules, NamesHoldingNulAreRefusedAndTheFirstOfEqualNamesWins) {
    // The explicit length 8 keeps the NUL inside the name. Read as a C string it would be "te"
    // and, coming first, would win with "shadow" over the real entry.
    const std::string path = write("names.zip", {{std::string("te\0t.txt", 8), "shadow"}, {"te", "real"},
                                                 {"twice.txt", "first"}, {"twice.txt", "second"}});
    EXPECT_EQ((std::vector<std::string>(3, "real")), readersSee(path, "te"));
    EXPECT_EQ((std::vector<std::string>(3, "first")), readersSee(path, "twice.txt"));
}

TEST_F(ZipFileArchiveRules, Zip64ArchivesAreReadByEveryReader) {
    RawZip::Options zip64;
    zip64.zip64 = true;
    const std::string path = write("64.zip", {{"a.txt", "alpha"}, {"b.txt", "beta"}}, zip64);
    // Asks for the second entry, so the walks have to get past the first one.
    EXPECT_EQ((std::vector<std::string>(3, "beta")), readersSee(path, "b.txt"));
}

TEST_F(ZipFileArchiveRules, ArchivesWhoseDirectoryLiesAreDamagedNotShorter) {
    // One count is below the three real entries and one is absurdly high. A count of 2 must not
    // yield a shorter archive: even a.txt, which lies within it, is refused.
    for (std::uint64_t claimed : {std::uint64_t(2), std::uint64_t(1) << 62}) {
        SCOPED_TRACE(claimed);
        RawZip::Options options;
        // The classic record holds the count in 16 bits, so anything above 0xFFFF needs the zip64
        // form.
        options.zip64 = claimed > 0xFFFF;
        options.overrideCount = true;
        options.claimedCount = claimed;
        const std::string path = write("lies.zip", {{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}}, options);
        ZipFile zip;
        zip.init(path);
        EXPECT_TRUE(zip.isComplete());
        EXPECT_TRUE(zip.isDamaged());
        zip.precache();
        EXPECT_EQ("", zip.nextFileData().name);
        EXPECT_EQ((std::vector<std::string>(3, "<none>")), readersSee(path, "a.txt"));
        // The next round writes a different archive to the same path, so whatever FileUtil
        // remembers about it has to go.
        FileUtil::invalidatePath(path);
    }
    ZipFile absent;
    absent.setOptional(true);
    absent.init(folders.base + "absent.zip");
    // A missing optional archive is complete as well; isDamaged() is what tells it from a broken
    // one.
    EXPECT_TRUE(absent.isComplete());
    EXPECT_FALSE(absent.isDamaged());
}

TEST_F(ZipFileArchiveRules, ThePackageIndexTakesLongNamesWholeAndRefusesDamagedPackages) {
    const std::string name = RawZip::nameOfLength(1500, ".png");
    // Files in the package are asked for without their "assets/" prefix. The second name holds a
    // NUL after the x; cut there, it would answer to "x", which is checked below.
    const std::string package = write("package.zip", {{"assets/" + name, "png!"}, {std::string("assets/x\0.png", 13), "no"}});
    FileUtil::setPackagePath(package);
    long size = 0;
    EXPECT_TRUE(FileUtil::hasFileData(name.c_str(), "rb", &size));
    EXPECT_EQ(4, size);
    EXPECT_FALSE(FileUtil::hasFileData("x", "rb", &size));
    EXPECT_EQ("png!", FileUtil::getFileData(name.c_str(), "rb").toString());
    RawZip::Options lies;
    lies.overrideCount = true;
    // The directory claims one entry but holds two, so the whole package is refused, including
    // a.txt, which comes first.
    lies.claimedCount = 1;
    FileUtil::setPackagePath(write("damaged.zip", {{"assets/a.txt", "a"}, {"assets/b.txt", "b"}}, lies));
    // Lookups remembered from the first package must not answer for the second.
    FileUtil::purgeCachedEntries();
    EXPECT_FALSE(FileUtil::hasFileData("a.txt", "rb", &size));
    EXPECT_TRUE(FileUtil::getFileData("a.txt", "rb").empty());
    // The package path is static and outlives the test, so it must not go on naming the damaged
    // archive.
    FileUtil::setPackagePath("");
}
