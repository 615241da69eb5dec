/*
 * Runs the language manager against a loopback server and real files. A version file names a pack,
 * the pack is fetched, and a good one is saved and its texts applied. Tests write their server
 * files first, then start the manager, run frames until no request is pending, and inspect texts,
 * saved copies and requests. The manager, the HTTP client and the server are shared by the
 * process, so the fixture resets the manager and gives each test its own URL folder.
 */
#include <gtest/gtest.h>

#include "foundation/HttpClient.h"
#include "foundation/LanguageManager.h"
#include "foundation/ServerConfig.h"
#include "tests/foundation/LanguageTestSupport.h"
#include "tests/foundation/NetTestSupport.h"
#include "tests/support/TestServer.h"

namespace {

// Kept at namespace scope because the listener is a plain function with no object to hold a count;
// SetUp() zeroes it for each test.
int g_languageUpdates = 0;
void countUpdate(const std::string&, const std::string&) { ++g_languageUpdates; }

// The language service of the test server: version files under s3/files/v001/, packs under
// cdn/files/lang/, in a folder of the test's own.
class LanguageManagerNet : public ::testing::Test, public LanguageFixtureBase {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown() still runs.
        ASSERT_TRUE(TestServer::shared().ok()) << "the loopback test server did not start";
        // Drops an instance left by an earlier test, so that the next sharedManager() call starts
        // afresh with the device, URLs and package set up below.
        LanguageManager::destroyForTesting();
        FakeDevice::use("fr", "FR");
        HttpClient::sharedManager()->setCABundle(TestServer::shared().caBundle());
        // The test's name becomes part of every path, which keeps its files and its recorded
        // requests apart from those of other tests.
        base = std::string("lang/") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        ServerConfig::configure(TestServer::shared().url(base + "game/"), TestServer::shared().url(base + "cdn/"),
                                TestServer::shared().url(base + "s3/"), TestServer::shared().url(base + "trust/"));
        // The stamp "1" is lower than that of any other pack built here, so a valid download or
        // earlier copy counts as newer.
        packaged = pack("1", {{"menus.misc.ok", "Packaged"}});
        makePackage({{"lang_fr.zip", packaged}});
        g_languageUpdates = 0;
        LanguageManager::setUnableToBuyListener(countUpdate);
    }
    void TearDown() override {
        LanguageManager::destroyForTesting();
        LanguageManager::setUnableToBuyListener(nullptr);
        HttpClient::sharedManager()->setCABundle("");
    }

    // The stamp in `updated` goes inside the XML and is separate from the version the server
    // announces: a pack served as version 7 may carry stamp 50. `entry` names the file inside the
    // archive and is changed only to build a misnamed pack.
    std::string pack(const std::string& updated, const std::vector<std::pair<std::string, std::string>>& texts,
                     const std::string& entry = "lang_fr.xml") {
        return packArchive(folders.base, entry, packXml("fr", updated, texts));
    }
    void serveVersion(const std::string& body) { TestServer::shared().writeFixture(base + "s3/files/v001/fr.ver", body); }
    // The version is the suffix of the file name, so "7" is served as lang_fr.zip.7.
    void servePack(const std::string& version, const std::string& body) {
        TestServer::shared().writeFixture(base + "cdn/files/lang/lang_fr.zip." + version, body);
    }
    std::vector<std::string> packRequests() { return TestServer::shared().requestsWithPrefix("/" + base + "cdn/"); }
    // Starts the manager and runs frames until every reply of the language service is handled.
    LanguageManager* startAndSettle() {
        LanguageManager* manager = LanguageManager::sharedManager();
        // The pack request follows from the version reply, so it must already be pending when the
        // frame handling that reply ends, or this wait would stop between the two. A timeout is
        // recorded as a failure, yet the test goes on.
        EXPECT_TRUE(runFramesUntil([] { return HttpClient::sharedManager()->getPendingCount() == 0; }));
        return manager;
    }

    std::string base;
    // The exact bytes of the packaged archive, kept to recognise it when it is copied back to the
    // writable folder.
    std::string packaged;
};

TEST_F(LanguageManagerNet, ANewerPackIsDownloadedSavedTwiceAndApplied) {
    serveVersion("7");
    std::string downloaded = pack("50", {{"menus.misc.ok", "Downloaded"}});
    servePack("7", downloaded);
    LanguageManager* manager = startAndSettle();
    // Comparing the whole list checks the path and also that the pack was asked for just once.
    EXPECT_EQ(std::vector<std::string>{"/" + base + "cdn/files/lang/lang_fr.zip.7"}, packRequests());
    EXPECT_TRUE(manager->getDidFinishDownloading());
    EXPECT_EQ("Downloaded", manager->getText("menus.misc.ok", "OK"));
    EXPECT_EQ(downloaded, readWholeFile(folders.writable + "lang_fr.zip"));
    EXPECT_EQ(downloaded, readWholeFile(folders.writable + "__lang_fr.zip"));
    // The temporary download file must be gone once both copies are in place.
    EXPECT_FALSE(fileExists(folders.writable + "__lang_fr.zip.download"));
    EXPECT_GE(g_languageUpdates, 4);
}

TEST_F(LanguageManagerNet, AVersionWithATrailingNewlineNamesTheSamePack) {
    // The newline has to be dropped before the version is used, since the only pack served ends in
    // plain "7".
    serveVersion("7\n");
    servePack("7", pack("50", {{"menus.misc.ok", "Downloaded"}}));
    EXPECT_EQ("Downloaded", startAndSettle()->getText("menus.misc.ok", "OK"));
}

TEST_F(LanguageManagerNet, NoPackIsRequestedWithoutAUsableVersion) {
    struct Case { const char* path; const char* body; };
    // The cases are an explicit "-1", an error document sent as a normal reply, a missing file
    // (null body) and text that would climb out of the pack folder.
    for (Case c : {Case{"v", "-1"}, Case{"v", "<Error><Code>AccessDenied</Code><Message>Access Denied</Message></Error>"},
                   Case{"missing", nullptr}, Case{"v", "../../../etc"}}) {
        LanguageManager::destroyForTesting();
        if (c.body) {
            serveVersion(c.body);
        } else {
            // The earlier cases left a version file behind; it must go for the server to answer
            // 404.
            std::remove((TestServer::shared().root() + "/" + base + "s3/files/v001/fr.ver").c_str());
        }
        LanguageManager* manager = startAndSettle();
        // Each unusable reply ends up as the same "-1". The null check keeps a null pointer from
        // being streamed.
        EXPECT_EQ("-1", manager->getRemoteVersion()) << (c.body ? c.body : "404");
        EXPECT_TRUE(packRequests().empty()) << (c.body ? c.body : "404");
        EXPECT_EQ("Packaged", manager->getText("menus.misc.ok", "OK"));
    }
}

TEST_F(LanguageManagerNet, ALatestReplyLeavesTextsAndCopiesAsTheyWere) {
    std::string earlier = pack("30", {{"menus.misc.ok", "Earlier download"}});
    writeWholeFile(folders.writable + "lang_fr.zip", earlier);
    serveVersion("8");
    // This body is a reply rather than an archive: the request is made and finishes, but nothing
    // is saved or applied.
    servePack("8", "<latest/>");
    LanguageManager* manager = startAndSettle();
    EXPECT_EQ(1u, packRequests().size());
    EXPECT_EQ("Earlier download", manager->getText("menus.misc.ok", "OK"));
    EXPECT_EQ(earlier, readWholeFile(folders.writable + "lang_fr.zip"));
    EXPECT_FALSE(fileExists(folders.writable + "__lang_fr.zip"));
}

TEST_F(LanguageManagerNet, ABrokenPackNeverReplacesACopyAndTheMigratedCopyIsRestored) {
    std::string earlier = pack("30", {{"menus.misc.ok", "Earlier download"}});
    struct Case { const char* what; std::string body; };
    // The bodies fail in different ways: two are no archive, one has the wrong entry name, one is
    // cut to 40 bytes and loses the zip directory at its end, and one holds an XML comment of
    // MAX_PACK_SIZE characters, which puts the inflated text over the limit. The stamp 60 is above
    // the earlier copy's 30, so those packs can't be turned down merely for being old.
    std::vector<Case> cases = {{"error page", "<html><body>Internal error</body></html>"},
                               {"short text", "oops"},
                               {"misnamed entry", pack("60", {{"menus.misc.ok", "Misnamed"}}, "lang_en.xml")},
                               {"truncated zip", pack("60", {{"menus.misc.ok", "Cut"}}).substr(0, 40)},
                               {"pack inflating past its limit",
                                packArchive(folders.base, "lang_fr.xml",
                                            packXml("fr", "60", {{"menus.misc.ok", "Huge"}}) +
                                                "<!--" + std::string(LanguageManager::MAX_PACK_SIZE, 'a') + "-->")}};
    for (const Case& c : cases) {
        LanguageManager::destroyForTesting();
        // Both copies are written again in each round, while no manager exists, because the round
        // before has replaced the migrated one.
        writeWholeFile(folders.writable + "lang_fr.zip", earlier);
        writeWholeFile(folders.writable + "__lang_fr.zip", "stale migrated copy");
        serveVersion("9");
        servePack("9", c.body);
        LanguageManager* manager = startAndSettle();
        EXPECT_EQ(earlier, readWholeFile(folders.writable + "lang_fr.zip")) << c.what;
        // The stale text differs from the packaged bytes, so a match proves the file was
        // rewritten.
        EXPECT_EQ(packaged, readWholeFile(folders.writable + "__lang_fr.zip")) << c.what;
        // The packaged pack is older than the downloaded copy accepted at start, so its texts stay.
        EXPECT_EQ("Earlier download", manager->getText("menus.misc.ok", "OK")) << c.what;
        EXPECT_FALSE(fileExists(folders.writable + "__lang_fr.zip.download")) << c.what;
    }
}

TEST_F(LanguageManagerNet, AServerErrorForThePackReloadsThePackagedPack) {
    // A version is announced but no pack is served under it, so the pack request itself fails.
    serveVersion("10");
    LanguageManager* manager = startAndSettle();
    EXPECT_EQ(1u, packRequests().size());
    // The flag means the attempt is over, not that it succeeded.
    EXPECT_TRUE(manager->getDidFinishDownloading());
    EXPECT_EQ("Packaged", manager->getText("menus.misc.ok", "OK"));
    EXPECT_FALSE(fileExists(folders.writable + "lang_fr.zip"));
}

TEST_F(LanguageManagerNet, AFailedVersionRequestStillHandsTheStoreItsTexts) {
    ServerConfig::configure(TestServer::shared().url(base + "game/", "wronghost"),
                            TestServer::shared().url(base + "cdn/", "wronghost"),
                            TestServer::shared().url(base + "s3/", "wronghost"), TestServer::shared().url("trust/"));
    // The version file does exist, so the failure comes from the host name in the URLs and not
    // from a missing file.
    serveVersion("7");
    int before = 0;
    LanguageManager* manager = LanguageManager::sharedManager();
    // Read after the start and before any frame runs, so updates sent during the start are left
    // out and exactly one must come from the failed request. startAndSettle() would leave no room
    // for this reading.
    before = g_languageUpdates;
    ASSERT_TRUE(runFramesUntil([] { return HttpClient::sharedManager()->getPendingCount() == 0; }));
    EXPECT_EQ(before + 1, g_languageUpdates);
    EXPECT_EQ("-1", manager->getRemoteVersion());
}

}  // namespace
