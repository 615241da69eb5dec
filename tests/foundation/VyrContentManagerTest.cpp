/*
 * Lays out a packaged copy and a cached copy of content files, then checks which version the
 * manager reports, which path it picks and what it queues for download. Tests that depend on files
 * write them first and ask for sharedManager() afterwards, so the manager starts from that state.
 * It is a singleton, destroyed before and after each test, and again inside loops that change the
 * files. Cached copies go through download(), which can add a note holding the version.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/VyrContentManager.h"
#include "tests/foundation/ContentTestSupport.h"

namespace {

// Versions and the choice of copy, with no content server (a closed loopback port).
class VyrContentManagerTest : public ::testing::Test, public LanguageFixtureBase {
protected:
    // Drops a manager left by an earlier test, which would still hold that test's versions and
    // queue. None is created here, because each test has yet to write its files.
    void SetUp() override {
        VyrContentManager::destroyForTesting();
        useNoServers();
        ContentEvents::install();
    }
    void TearDown() override {
        VyrContentManager::destroyForTesting();
        // Undoes setFixedTime(), which would otherwise keep the clock frozen for later tests in
        // the same process.
        NumberUtil::useRealTime();
    }
    // Stands in for a finished download: the bytes land in the cache folder, and the note lands
    // beside them as name + ".string". An empty note writes no note file. The purge comes last so
    // that FileUtil does not answer from lookups made before these writes.
    void download(const std::string& name, const std::string& bytes, const std::string& note) {
        writeWholeFile(folders.cache + name, bytes);
        if (!note.empty()) writeWholeFile(folders.cache + name + ".string", note);
        FileUtil::purgeCachedEntries();
    }
};

TEST_F(VyrContentManagerTest, TheRemoteVersionIsBasePlusRemote) {
    // Each pair is base and remote: 3 + 2 makes 5 for gatcha_rates.csv, while the packaged copy
    // says 4 and is therefore outdated. For other.csv, 0 + -1 makes -1, the same answer an
    // unlisted name gets.
    makePackage({{"remote_config.json", versionList(1, {{"gatcha_rates.csv", {3, 2}}, {"other.csv", {0, -1}}})},
                 {"gatcha_rates.csv", dropRatesCsv(4)}});
    VyrContentManager* manager = VyrContentManager::sharedManager();
    EXPECT_EQ(5, manager->getRemoteVersion("gatcha_rates.csv"));
    EXPECT_EQ(4, manager->getLocalVersion("gatcha_rates.csv"));
    EXPECT_FALSE(manager->getIsUpToDate("gatcha_rates.csv"));
    EXPECT_EQ(-1, manager->getRemoteVersion("other.csv"));
    EXPECT_EQ(-1, manager->getRemoteVersion("unlisted.csv"));
    // A name missing from the list counts as up to date even with no copy anywhere, so it is not
    // queued.
    EXPECT_TRUE(manager->getIsUpToDate("unlisted.csv"));
    // Outdated files with a local copy wait in the queue for the first version-file reply.
    EXPECT_EQ(std::vector<std::string>{"gatcha_rates.csv"}, manager->getDownloadQueue());
    EXPECT_EQ(0, manager->getInFlightCount());
}

TEST_F(VyrContentManagerTest, VersionsAreReadFromTheTextOfCsvAndJsonCopies) {
    // The version counts in a CSV when the text starts with ",_version,": seven.csv gives 7
    // despite its CRLF line end, while unchecked.csv lacks the leading comma and gives -1. A
    // single space before the brace is enough to make a JSON copy give -1 too.
    makePackage({{"seven.csv", ",_version,7\r\nkey,1\nchecked_by_tech,TRUE\n"},
                 {"twelve.json", "{\"_version\":12,\"versions\":{}}"},
                 {"none.csv", ",key,1\nchecked_by_tech,TRUE\n"},
                 {"unchecked.csv", "_version,7\nchecked_by_tech,TRUE\n"},
                 {"spaced.json", " {\"_version\":12}"}});
    VyrContentManager* manager = VyrContentManager::sharedManager();
    struct Case { const char* name; int version; };
    for (Case c : {Case{"seven.csv", 7}, Case{"twelve.json", 12}, Case{"none.csv", -1}, Case{"unchecked.csv", -1},
                   Case{"spaced.json", -1}, Case{"absent.csv", -1}}) {
        EXPECT_EQ(c.version, manager->getVersionFromFile(c.name)) << c.name;
    }
}

TEST_F(VyrContentManagerTest, TheDownloadedCopyWinsUnlessThePackageCopyIsStrictlyNewer) {
    struct Case { int packaged; int downloaded; bool packageChosen; };
    // A tie goes to the download: 5 against 5 picks the cache, 6 against 5 the package, 4 against
    // 5 the cache.
    for (Case c : {Case{5, 5, false}, Case{6, 5, true}, Case{4, 5, false}}) {
        // Without this, the second and third rounds would ask a manager that was created for the
        // first round's files.
        VyrContentManager::destroyForTesting();
        makePackage({{"gatcha_rates.csv", dropRatesCsv(c.packaged)}});
        download("gatcha_rates.csv", dropRatesCsv(c.downloaded), "");
        // A packaged copy is named by its bare name and a downloaded one by its full cache path,
        // so the path alone tells which was chosen.
        std::string expected = c.packageChosen ? "gatcha_rates.csv" : folders.cache + "gatcha_rates.csv";
        EXPECT_EQ(expected, VyrContentManager::sharedManager()->getPath("gatcha_rates.csv")) << c.packaged << " " << c.downloaded;
    }
}

// A version of -1 does not hide a file: the packaged CSV has no version row, yet it is still found
// and chosen.
TEST_F(VyrContentManagerTest, WithoutADownloadedCopyThePackageCopyIsReadWhateverItsVersion) {
    makePackage({{"gatcha_rates.csv", "wooden,drops,2\n"}, {"layout_a.zip", "PK-layout"}});
    VyrContentManager* manager = VyrContentManager::sharedManager();
    EXPECT_EQ(-1, manager->getVersionFromFile("gatcha_rates.csv"));
    EXPECT_EQ("gatcha_rates.csv", manager->getPath("gatcha_rates.csv"));
    EXPECT_TRUE(manager->getHasFile("gatcha_rates.csv"));
    EXPECT_EQ("layout_a.zip", manager->getPath("layout_a.zip"));
    // A packaged layout carries no version text. Unlisted, it counts as 0, whereas the cache path,
    // where no file exists, gives -1.
    EXPECT_EQ(0, manager->getVersionFromFile("layout_a.zip"));
    EXPECT_EQ(-1, manager->getVersionFromFile(folders.cache + "layout_a.zip"));
}

TEST_F(VyrContentManagerTest, ADownloadedLayoutHasTheVersionOfItsNote) {
    // Base 2 and remote 1 ask for version 3. The packaged layout counts as the base, 2, and the
    // downloaded one as its note, 3, so the download wins and nothing is queued.
    makePackage({{"remote_config.json", versionList(1, {{"layout_a.zip", {2, 1}}})}, {"layout_a.zip", "PK-packaged"}});
    download("layout_a.zip", "PK-downloaded", "3");
    VyrContentManager* manager = VyrContentManager::sharedManager();
    EXPECT_EQ(2, manager->getVersionFromFile("layout_a.zip"));
    EXPECT_EQ(3, manager->getVersionFromFile(folders.cache + "layout_a.zip"));
    EXPECT_EQ(folders.cache + "layout_a.zip", manager->getPath("layout_a.zip"));
    EXPECT_TRUE(manager->getIsUpToDate("layout_a.zip"));
    EXPECT_TRUE(manager->getDownloadQueue().empty());
}

// A build without the inflation limits may have left a copy of hundreds of megabytes.
TEST_F(VyrContentManagerTest, AnOversizedCopyLeftInTheCacheIsDeletedAndThePackagedCopyRead) {
    // The padding alone already equals the limit, so the JSON around it pushes the file over. The
    // second copy differs just in its length, which shows that size decides and not content.
    const std::string huge = "{\"_version\":9,\"pad\":\"" + std::string(VyrContentManager::maxInflatedSize("event1.json"), 'x') + "\"}";
    const std::string fits = "{\"_version\":9,\"pad\":\"" + std::string(1000, 'x') + "\"}";
    makePackage({{"remote_config.json", versionList(1, {})}, {"event1.json", "{\"_version\":1}"},
                 {"event2.json", "{\"_version\":1}"}});
    // The note claims version 9, but the size rules the copy out before either the note or the
    // text counts.
    download("event1.json", huge, "9");
    download("event2.json", fits, "9");
    VyrContentManager* manager = VyrContentManager::sharedManager();
    // Its version is not read out of it either.
    EXPECT_EQ(-1, manager->getVersionFromFile(folders.cache + "event1.json"));
    EXPECT_EQ(9, manager->getVersionFromFile(folders.cache + "event2.json"));
    EXPECT_EQ("event1.json", manager->getPath("event1.json"));
    EXPECT_FALSE(fileExists(folders.cache + "event1.json"));
    // The note has to go together with its copy, or it would go on stating a version for a file
    // that is gone.
    EXPECT_FALSE(fileExists(folders.cache + "event1.json.string"));
    EXPECT_EQ(folders.cache + "event2.json", manager->getPath("event2.json"));
}

// Texts hold up to 2 MiB and pictures, sounds and layouts up to 32 MiB: a copy in the cache of
// its kind's limit is read, one a byte longer is deleted and the packaged copy read instead.
TEST_F(VyrContentManagerTest, InflationLimitsFitWhatEachKindHolds) {
    struct Case { const char* name; std::size_t limit; };
    const Case cases[] = {{"remote_config.json", 2u << 20}, {"event1.json", 2u << 20}, {"gatcha_rates.csv", 2u << 20},
                          {"strings.plist", 2u << 20},      {"shader.fsh", 2u << 20},  {"font.fnt", 2u << 20},
                          {"VyrShopPage.zip", 32u << 20},   {"hero.png", 32u << 20},   {"theme.wav", 32u << 20}};
    for (const Case& c : cases) {
        // Tests both sides of the boundary: for a text, 2097152 bytes are kept and 2097153 are
        // deleted.
        for (const std::size_t size : {c.limit, c.limit + 1}) {
            SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(size) + " bytes");
            VyrContentManager::destroyForTesting();
            const std::string copy = folders.cache + c.name;
            // Written empty and grown afterwards, which spares building 32 MiB strings in memory.
            download(c.name, "", "9");
            // Only its size is asked before the choice: the rest of the file may be a hole.
            std::filesystem::resize_file(copy, size);
            // download() purged while the file was still empty, so a size remembered since then
            // would be wrong.
            FileUtil::purgeCachedEntries();
            const bool fits = size <= c.limit;
            EXPECT_EQ(fits ? copy : std::string(c.name), VyrContentManager::sharedManager()->getPath(c.name));
            EXPECT_EQ(fits, fileExists(copy));
            EXPECT_EQ(fits, fileExists(copy + ".string"));
            // For the oversized round both files are already gone; remove() then just returns
            // false.
            std::filesystem::remove(copy);
            std::filesystem::remove(copy + ".string");
        }
    }
}

TEST_F(VyrContentManagerTest, TheContentCheckLooksAtHeadAndTailByKind) {
    VyrContentManager* manager = VyrContentManager::sharedManager();
    // The extension picks the rule and the bytes must fit it. A PNG cut off before IEND fails, as
    // does JSON without its closing brace, and the same word "anything" passes as .ttf but fails
    // as .bin.
    struct Case { const char* name; std::string bytes; bool passes; };
    std::string png = "\x89PNG....IEND";
    std::vector<Case> cases = {{"a.json", "{\"a\":1}", true}, {"a.json", " {\"a\":1}", false}, {"a.json", "{\"a\":1", false},
                               {"a.png", png, true}, {"a.png", "\x89PNG......", false}, {"a.zip", "PK\x03\x04", true},
                               {"a.zip", "<html>", false}, {"a.csv", dropRatesCsv(1), true}, {"a.csv", "a,b\nchecked_by_tech,TRUE\n", false},
                               {"a.plist", "<?xml version?><plist></plist>", true}, {"a.plist", "bplist00abc", true},
                               {"a.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10), true}, {"a.wav", "RIFF....WAVEfmt ", true},
                               {"a.mp3", "ID3\x03", true}, {"a.fsh", "#ifdef GL_ES\n}", true}, {"a.fnt", "info face=x", true},
                               {"a.ttf", "anything", true}, {"a.bin", "anything", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.passes, manager->checkFileData(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(),
                                                   c.name, false))
            << c.name << ": " << c.bytes;
    }
}

TEST_F(VyrContentManagerTest, UnsafeCharactersAreDroppedOrShownAsDots) {
    // The flag chooses between dropping a character (true) and showing a dot (false). The last
    // argument lists characters to keep, here the tab. A newline survives even with an empty list.
    EXPECT_EQ("a.b.c", VyrContentManager::stringToSafeString("a\tb%c", false, ""));
    EXPECT_EQ("abc", VyrContentManager::stringToSafeString("a\tb%c", true, ""));
    EXPECT_EQ("a\tb.c", VyrContentManager::stringToSafeString("a\tb%c", false, "\t"));
    EXPECT_EQ("line\nnext", VyrContentManager::stringToSafeString("line\nnext", true, ""));
}

TEST_F(VyrContentManagerTest, ANameWithAFolderIsNeverQueued) {
    VyrContentManager* manager = VyrContentManager::sharedManager();
    // A slash is enough for refusal: the second name has no ".." and is still turned away.
    manager->addToDownloadQueue("../etc/passwd", true);
    manager->addToDownloadQueue("sub/file.csv", true);
    EXPECT_TRUE(manager->getDownloadQueue().empty());
    manager->addToDownloadQueue("event3.json", true);
    // Queuing a name that already waits changes nothing, so it is not fetched twice.
    manager->addToDownloadQueue("event3.json", true);
    EXPECT_EQ(std::vector<std::string>{"event3.json"}, manager->getDownloadQueue());
}

TEST_F(VyrContentManagerTest, AnnouncementClipsAreQueuedOneAtATime) {
    // Clips 1 and 2 are at version 0 and their notes say 0, so they are current. Clips 3 and 4 are
    // at 0 + 1 with no copy, yet a call queues just the first of them.
    makePackage({{"remote_config.json",
                  versionList(1, {{"VyrPublicServiceAnnoucement1.zip", {0, 0}}, {"VyrPublicServiceAnnoucement2.zip", {0, 0}},
                                  {"VyrPublicServiceAnnoucement3.zip", {0, 1}}, {"VyrPublicServiceAnnoucement4.zip", {0, 1}}})}});
    download("VyrPublicServiceAnnoucement1.zip", "PK1", "0");
    download("VyrPublicServiceAnnoucement2.zip", "PK2", "0");
    VyrContentManager* manager = VyrContentManager::sharedManager();
    manager->downloadPSAs();
    EXPECT_EQ(std::vector<std::string>{"VyrPublicServiceAnnoucement3.zip"}, manager->getDownloadQueue());
}

TEST_F(VyrContentManagerTest, WhileDisconnectedATestIsSentOnlyThreeSecondsAfterTheLast) {
    NumberUtil::setFixedTime(1000000);
    VyrContentManager* manager = VyrContentManager::sharedManager();
    HttpClient* client = HttpClient::sharedManager();
    manager->testConnectionImmediately();
    // The count is taken as a baseline because other requests may be pending too; the checks below
    // look at the difference.
    int sent = client->getPendingCount();
    NumberUtil::setFixedTime(1000002);
    manager->testConnection();
    EXPECT_EQ(sent, client->getPendingCount());
    // The limit is inclusive: 2 seconds after the last test nothing is sent, at exactly 3 a new
    // one is.
    NumberUtil::setFixedTime(1000003);
    manager->testConnection();
    EXPECT_EQ(sent + 1, client->getPendingCount());
    EXPECT_FALSE(manager->isConnected(false));
}

}  // namespace
