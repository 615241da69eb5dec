#include <gtest/gtest.h>

#include "foundation/VyrContentManager.h"
#include "tests/foundation/ContentTestSupport.h"
#include "tests/foundation/NetTestSupport.h"
#include "tests/support/TestServer.h"

namespace {

// The content service of the test server, in a folder of the test's own: the version file under
// game/config/v1.4.0/, the archives under cdn/assets/v1.4.0.1/.
class VyrContentManagerNet : public ::testing::Test, public LanguageFixtureBase {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestServer::shared().ok()) << "the loopback test server did not start";
        VyrContentManager::destroyForTesting();
        HttpClient::sharedManager()->setCABundle(TestServer::shared().caBundle());
        ContentEvents::install();
        useServerFolder(std::string("content/") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/");
    }
    void TearDown() override {
        VyrContentManager::destroyForTesting();
        HttpClient::sharedManager()->setCABundle("");
    }

    void useServerFolder(const std::string& folder, const std::string& listener = "good") {
        base = folder;
        ServerConfig::configure(TestServer::shared().url(base + "game/", listener), TestServer::shared().url(base + "cdn/", listener),
                                TestServer::shared().url(base + "s3/", listener), TestServer::shared().url(base + "trust/", listener));
    }
    void serveVersionFile(const std::string& body) { TestServer::shared().writeFixture(base + "game/config/v1.4.0/version.cfg", body); }
    std::string archivePath(const std::string& archive) { return base + "cdn/assets/v1.4.0.1/" + archive; }
    // Archives made by Python's zipfile, so the reader is checked against another writer.
    void serveArchive(const std::string& archive, const std::string& entry, const std::string& bytes) {
        ASSERT_TRUE(TestServer::writePythonZip(archivePath(archive), {{entry, bytes}}));
    }
    std::vector<std::string> archiveRequests() { return TestServer::shared().requestsWithPrefix("/" + base + "cdn/assets/"); }
    VyrContentManager* startAndSettle() {
        VyrContentManager* manager = VyrContentManager::sharedManager();
        settle();
        return manager;
    }
    void settle() { EXPECT_TRUE(runFramesUntil([] { return HttpClient::sharedManager()->getPendingCount() == 0; })); }

    std::string base;
};

TEST_F(VyrContentManagerNet, ANewerVersionListBringsNewerCopiesThatAreThenRead) {
    makePackage({{"remote_config.json", versionList(1, {{"remote_config.json", {1, 0}}, {"gatcha_rates.csv", {3, 0}},
                                                        {"layout_a.zip", {0, 1}}})},
                 {"gatcha_rates.csv", dropRatesCsv(3)},
                 {"layout_a.zip", "PK-packaged-layout"}});
    serveVersionFile("v=2;");
    serveArchive("remote_config.json.zip.r2", "remote_config.json",
                 versionList(3, {{"remote_config.json", {1, 2}}, {"gatcha_rates.csv", {3, 1}}, {"layout_a.zip", {0, 1}}}));
    serveArchive("gatcha_rates.csv.zip.r1", "gatcha_rates.csv", dropRatesCsv(4, "wooden,drops,3"));
    std::string layout = readWholeFile(folders.base + "package1.zip");
    serveArchive("layout_a.zip.zip.r1", "layout_a.zip", layout);
    VyrContentManager* manager = startAndSettle();

    std::vector<std::string> requests = archiveRequests();
    std::sort(requests.begin(), requests.end());
    std::vector<std::string> expected = {"/" + archivePath("gatcha_rates.csv.zip.r1"), "/" + archivePath("layout_a.zip.zip.r1"),
                                         "/" + archivePath("remote_config.json.zip.r2")};
    EXPECT_EQ(expected, requests);
    EXPECT_EQ(folders.cache + "gatcha_rates.csv", manager->getPath("gatcha_rates.csv"));
    EXPECT_EQ(dropRatesCsv(4, "wooden,drops,3"), readWholeFile(folders.cache + "gatcha_rates.csv"));
    EXPECT_EQ("4", readWholeFile(folders.cache + "gatcha_rates.csv.string"));
    EXPECT_EQ(layout, readWholeFile(folders.cache + "layout_a.zip"));
    EXPECT_EQ("1", readWholeFile(folders.cache + "layout_a.zip.string"));
    EXPECT_EQ(folders.cache + "layout_a.zip", manager->getPath("layout_a.zip"));
    EXPECT_EQ(1, ContentEvents::dropRateReloads());
    EXPECT_TRUE(manager->getIsUpToDate("gatcha_rates.csv"));
    EXPECT_TRUE(manager->isReady());
    EXPECT_FALSE(fileExists(folders.cache + "gatcha_rates.csv.tmp"));
    EXPECT_FALSE(fileExists(folders.cache + "__temp.zip")) << "the archive of an accepted download was left in the cache";
}

TEST_F(VyrContentManagerNet, ABrokenDownloadKeepsThePreviousCopyAndItsNote) {
    std::string good = dropRatesCsv(3);
    struct Case { const char* what; int status; std::string body; const char* entry; };
    std::vector<Case> cases = {
        {"missing archive", 404, "", nullptr},
        {"server error", 500, "", nullptr},
        {"body that is not a zip", 200, "<html><body>maintenance</body></html>", nullptr},
        {"zip whose entry is misnamed", 200, dropRatesCsv(4), "Gatcha_rates.csv"},
        {"entry failing its content check", 200, "not,a,balancing,file\n", "gatcha_rates.csv"},
        {"truncated zip", 200, "", "truncate"},
    };
    int index = 0;
    for (const Case& c : cases) {
        VyrContentManager::destroyForTesting();
        useServerFolder(std::string("content/broken") + std::to_string(index++) + "/");
        makePackage({{"remote_config.json", versionList(1, {{"gatcha_rates.csv", {3, 1}}})}, {"gatcha_rates.csv", good}});
        writeWholeFile(folders.cache + "gatcha_rates.csv", good);
        writeWholeFile(folders.cache + "gatcha_rates.csv.string", "3");
        FileUtil::purgeCachedEntries();
        serveVersionFile("v=1;");
        std::string archive = archivePath("gatcha_rates.csv.zip.r1");
        if (c.status == 500) {
            ServerConfig::ASSETS_URL = TestServer::shared().url("__status/500/" + base + "cdn/assets/v1.4.0.1/");
        } else if (c.entry && std::string(c.entry) == "truncate") {
            ASSERT_TRUE(TestServer::writePythonZip(archive, {{"gatcha_rates.csv", dropRatesCsv(4) + std::string(3000, 'x')}}));
            std::string whole = readWholeFile(TestServer::shared().root() + "/" + archive);
            TestServer::shared().writeFixture(archive, whole.substr(0, whole.size() / 2));
        } else if (c.entry) {
            serveArchive("gatcha_rates.csv.zip.r1", c.entry, c.body);
        } else if (!c.body.empty()) {
            TestServer::shared().writeFixture(archive, c.body);
        }
        VyrContentManager* manager = startAndSettle();
        EXPECT_FALSE(TestServer::shared().requestsWithPrefix(c.status == 500 ? "/__status/500/" + base : "/" + archive).empty())
            << c.what;
        EXPECT_EQ(good, readWholeFile(folders.cache + "gatcha_rates.csv")) << c.what;
        EXPECT_EQ("3", readWholeFile(folders.cache + "gatcha_rates.csv.string")) << c.what;
        EXPECT_EQ(0, ContentEvents::dropRateReloads()) << c.what;
        EXPECT_FALSE(manager->getIsUpToDate("gatcha_rates.csv")) << c.what;
        EXPECT_FALSE(fileExists(folders.cache + "__temp.zip")) << c.what;
    }
}

// Archives of a few kilobytes that inflate to megabytes: past the kind's limit, or far past what
// their own size makes plausible. Nothing is stored, the previous copy and its note stay, and the
// archive does not stay in the cache.
TEST_F(VyrContentManagerNet, ADownloadInflatingPastItsLimitIsRefusedAndThePreviousCopyKept) {
    struct Case { const char* what; const char* name; std::string served; std::string previous; };
    const std::string pad(3u << 20, ' ');
    const std::vector<Case> cases = {
        {"version list past 2 MiB", "remote_config.json", "{\"_version\":2,\"versions\":{}" + pad + "}", ""},
        {"event description past 2 MiB", "event1.json", "{\"_version\":2" + pad + "}", "{\"_version\":1,\"eventId\":1}"},
        {"drop rates past 2 MiB", "gatcha_rates.csv", ",_version,5\n" + pad + "checked_by_tech,TRUE\n", dropRatesCsv(1)},
        {"layout under 32 MiB at an absurd ratio", "layout_c.zip", "PK" + std::string(8u << 20, '\0'), "PK-previous-layout"},
    };
    int index = 0;
    for (const Case& c : cases) {
        VyrContentManager::destroyForTesting();
        useServerFolder(std::string("content/inflating") + std::to_string(index++) + "/");
        const std::string name = c.name;
        const bool list = name == "remote_config.json";
        if (list) {
            makePackage({{"remote_config.json", versionList(1, {{"remote_config.json", {1, 0}}})}});
        } else {
            makePackage({{"remote_config.json", versionList(1, {{"remote_config.json", {1, 0}}, {name, {1, 1}}})},
                         {name, name == "layout_c.zip" ? std::string("PK-packaged") : c.previous}});
        }
        if (!c.previous.empty()) {
            writeWholeFile(folders.cache + name, c.previous);
            writeWholeFile(folders.cache + name + ".string", "1");
        }
        FileUtil::purgeCachedEntries();
        // The list is fetched once the version file announces a newer one; the others are listed.
        serveVersionFile(list ? "v=2;" : "v=0;");
        const std::string archive = name + (list ? ".zip.r2" : ".zip.r1");
        serveArchive(archive, name, c.served);
        const std::size_t archiveSize = readWholeFile(TestServer::shared().root() + "/" + archivePath(archive)).size();
        ASSERT_LT(archiveSize, 64u * 1024) << c.what;
        startAndSettle();
        EXPECT_FALSE(archiveRequests().empty()) << c.what;
        if (c.previous.empty()) {
            EXPECT_FALSE(fileExists(folders.cache + name)) << c.what;
            EXPECT_FALSE(fileExists(folders.cache + name + ".string")) << c.what;
        } else {
            EXPECT_EQ(c.previous, readWholeFile(folders.cache + name)) << c.what;
            EXPECT_EQ("1", readWholeFile(folders.cache + name + ".string")) << c.what;
        }
        EXPECT_FALSE(fileExists(folders.cache + "__temp.zip")) << c.what;
        EXPECT_FALSE(fileExists(folders.cache + name + ".tmp")) << c.what;
        EXPECT_EQ(0, ContentEvents::dropRateReloads()) << c.what;
    }
}

TEST_F(VyrContentManagerNet, ACopyThatCannotBeStoredLeavesItsNoteUnwritten) {
    makePackage({{"remote_config.json", versionList(1, {{"layout_b.zip", {0, 1}}})}, {"layout_b.zip", "PK-packaged-layout"}});
    writeWholeFile(folders.cache + "layout_b.zip.string", "0");
    // A folder where the copy belongs: the copy cannot be renamed into place.
    ASSERT_EQ(0, mkdir((folders.cache + "layout_b.zip").c_str(), 0755));
    writeWholeFile(folders.cache + "layout_b.zip/keep", "x");
    FileUtil::purgeCachedEntries();
    serveVersionFile("v=0;");
    serveArchive("layout_b.zip.zip.r1", "layout_b.zip", readWholeFile(folders.base + "package1.zip"));
    VyrContentManager* manager = startAndSettle();
    manager->addToDownloadQueue("layout_b.zip", true);
    settle();
    EXPECT_FALSE(archiveRequests().empty());
    EXPECT_EQ("0", readWholeFile(folders.cache + "layout_b.zip.string"));
    EXPECT_FALSE(fileExists(folders.cache + "layout_b.zip.tmp"));
    EXPECT_FALSE(fileExists(folders.cache + "layout_b.zip.string.tmp"));
}

TEST_F(VyrContentManagerNet, ABrokenFirstDownloadFallsBackToThePackagedCopy) {
    makePackage({{"remote_config.json", versionList(1, {{"gatcha_rates.csv", {3, 1}}})}, {"gatcha_rates.csv", dropRatesCsv(3)}});
    serveVersionFile("v=1;");
    TestServer::shared().writeFixture(archivePath("gatcha_rates.csv.zip.r1"), "PK but not really an archive");
    VyrContentManager* manager = startAndSettle();
    EXPECT_FALSE(archiveRequests().empty());
    EXPECT_FALSE(fileExists(folders.cache + "gatcha_rates.csv"));
    EXPECT_FALSE(fileExists(folders.cache + "gatcha_rates.csv.string"));
    EXPECT_EQ("gatcha_rates.csv", manager->getPath("gatcha_rates.csv"));
    EXPECT_TRUE(manager->getHasFile("gatcha_rates.csv"));
}

TEST_F(VyrContentManagerNet, AServedListOlderThanAnnouncedIsFetchedOncePerSession) {
    makePackage({{"remote_config.json", versionList(1, {{"remote_config.json", {1, 0}}})}});
    serveVersionFile("v=4;");
    // The served list says _version 2 although base 1 + remote 4 is 5: it stays outdated.
    serveArchive("remote_config.json.zip.r4", "remote_config.json", versionList(2, {{"remote_config.json", {1, 4}}}));
    VyrContentManager* manager = startAndSettle();
    EXPECT_EQ(1u, archiveRequests().size());
    manager->loadAndParseVersions();
    settle();
    EXPECT_EQ(1u, archiveRequests().size());
    EXPECT_TRUE(manager->getDownloadQueue().empty());
}

TEST_F(VyrContentManagerNet, AVersionFileWithoutItsEndChangesNothing) {
    makePackage({{"remote_config.json", versionList(1, {{"remote_config.json", {1, 0}}})}});
    for (const char* body : {"v=12", "12;", "v=;", "", "<html>oops</html>"}) {
        VyrContentManager::destroyForTesting();
        serveVersionFile(body);
        VyrContentManager* manager = startAndSettle();
        EXPECT_EQ(1, manager->getRemoteVersion("remote_config.json")) << body;
        EXPECT_TRUE(manager->isReady()) << body;
    }
    EXPECT_TRUE(archiveRequests().empty());
}

TEST_F(VyrContentManagerNet, QueuedDownloadsWaitForTheVersionFileAndEachReplyStartsTheNext) {
    makePackage({{"remote_config.json", versionList(1, {{"a.zip", {0, 1}}, {"b.zip", {0, 1}}, {"c.zip", {0, 1}}})},
                 {"a.zip", "PKa"}, {"b.zip", "PKb"}, {"c.zip", "PKc"}});
    serveVersionFile("v=0;");
    // Each download takes a while, so the in-flight limit can be seen.
    ServerConfig::ASSETS_URL = TestServer::shared().url("__delay/1/" + base + "cdn/assets/v1.4.0.1/");
    VyrContentManager* manager = VyrContentManager::sharedManager();
    EXPECT_EQ(3u, manager->getDownloadQueue().size());
    EXPECT_EQ(0, manager->getInFlightCount());
    ASSERT_TRUE(runFramesUntil([&] { return manager->isReady(); }));
    EXPECT_EQ(1, manager->getInFlightCount());
    EXPECT_EQ((std::vector<std::string>{"b.zip", "c.zip"}), manager->getDownloadQueue());
    // Any reply starts the next queued download, a connectivity reply included.
    manager->testConnectionImmediately();
    ASSERT_TRUE(runFramesUntil([&] { return manager->getDownloadQueue().size() == 1; }));
    EXPECT_EQ(std::vector<std::string>{"c.zip"}, manager->getDownloadQueue());
    settle();
    EXPECT_TRUE(manager->getDownloadQueue().empty());
    EXPECT_EQ(3u, TestServer::shared().requestsWithPrefix("/__delay/1/" + base).size());
}

TEST_F(VyrContentManagerNet, AVersionFileThatTimesOutStillLetsQueuedDownloadsStart) {
    makePackage({{"remote_config.json", versionList(1, {{"gatcha_rates.csv", {3, 1}}})}, {"gatcha_rates.csv", dropRatesCsv(3)}});
    serveVersionFile("v=1;");
    // Longer than the version request's whole-transfer limit of 10 seconds.
    ServerConfig::CONFIG_URL = TestServer::shared().url("__delay/30/" + base + "game/config/v1.4.0/");
    serveArchive("gatcha_rates.csv.zip.r1", "gatcha_rates.csv", dropRatesCsv(4));
    VyrContentManager* manager = VyrContentManager::sharedManager();
    EXPECT_FALSE(manager->isReady());
    settle();
    EXPECT_TRUE(manager->isReady());
    EXPECT_FALSE(archiveRequests().empty());
    EXPECT_EQ(folders.cache + "gatcha_rates.csv", manager->getPath("gatcha_rates.csv"));
    EXPECT_EQ("4", readWholeFile(folders.cache + "gatcha_rates.csv.string"));
}

TEST_F(VyrContentManagerNet, EventFilesAreFetchedForTheirVersionAndReported) {
    makePackage({});
    serveVersionFile("v=0;");
    serveArchive("event3.json.zip.r5", "event3.json", "{\"_version\":5,\"eventId\":3}");
    VyrContentManager* manager = startAndSettle();
    manager->downloadEventFiles({"event3.json"}, 5);
    settle();
    EXPECT_EQ(1, ContentEvents::eventFiles());
    EXPECT_EQ(folders.cache + "event3.json", manager->getPath("event3.json"));
    EXPECT_EQ("5", readWholeFile(folders.cache + "event3.json.string"));
}

TEST_F(VyrContentManagerNet, ConnectivityFollowsTheContentServer) {
    makePackage({});
    serveVersionFile("v=0;");
    TestServer::shared().writeFixture(base + "cdn/index.txt", "x");
    VyrContentManager* manager = startAndSettle();
    EXPECT_FALSE(manager->isConnected(false));
    manager->testConnectionImmediately();
    settle();
    EXPECT_TRUE(manager->isConnected(false));
    EXPECT_FALSE(ContentEvents::noInternet());
    // While connected, the next test waits 60 seconds.
    NumberUtil::setFixedTime(NumberUtil::getCurrentTime());
    manager->testConnectionImmediately();
    settle();
    int pending = HttpClient::sharedManager()->getPendingCount();
    NumberUtil::setFixedTime(NumberUtil::getCurrentTime() + 59);
    manager->testConnection();
    EXPECT_EQ(pending, HttpClient::sharedManager()->getPendingCount());
    NumberUtil::setFixedTime(NumberUtil::getCurrentTime() + 1);
    EXPECT_TRUE(manager->isConnected(true));
    EXPECT_EQ(pending + 1, HttpClient::sharedManager()->getPendingCount());
    settle();
    NumberUtil::useRealTime();
}

TEST_F(VyrContentManagerNet, ARefusedCertificateMeansNoConnectionAndThePackagedCopies) {
    for (const char* listener : {"other", "wronghost"}) {
        VyrContentManager::destroyForTesting();
        useServerFolder(std::string("content/refused-") + listener + "/", listener);
        makePackage({{"remote_config.json", versionList(1, {{"gatcha_rates.csv", {3, 1}}})}, {"gatcha_rates.csv", dropRatesCsv(3)}});
        serveVersionFile("v=1;");
        serveArchive("gatcha_rates.csv.zip.r1", "gatcha_rates.csv", dropRatesCsv(4));
        VyrContentManager* manager = startAndSettle();
        manager->testConnectionImmediately();
        settle();
        EXPECT_FALSE(manager->isConnected(false)) << listener;
        EXPECT_TRUE(ContentEvents::noInternet()) << listener;
        EXPECT_TRUE(manager->isReady()) << listener;
        settle();
        EXPECT_TRUE(archiveRequests().empty()) << listener;
        EXPECT_EQ("gatcha_rates.csv", manager->getPath("gatcha_rates.csv")) << listener;
    }
}

}  // namespace
