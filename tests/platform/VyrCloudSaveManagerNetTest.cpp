// The cloud save against the project's HTTPS test server: its lookup file, the cloud-save stand-in
// (check, upload, download) and fixtures that answer badly.
#include "platform/VyrCloudSaveManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/FileUtil.h"
#include "foundation/HttpClient.h"
#include "foundation/NumberUtil.h"
#include "foundation/ServerConfig.h"
#include "foundation/VyrContentManager.h"
#include "platform/IAPManagerWrapper.h"
#include "shell/GamePlatformHost.h"
#include "state/KUserManager.h"
#include "tests/foundation/FileTestSupport.h"
#include "tests/foundation/NetTestSupport.h"
#include "tests/platform/FakePlatformHost.h"
#include "tests/support/TestServer.h"
#include "tests/support/MissingEnvironment.h"

namespace {

using M = VyrCloudSaveManager;

// SetUp pins the clock to this value, so time moves in a test when the test sets a later one, such
// as kNow + 600.
constexpr std::int64_t kNow = 1800000000;
// The two saves differ in their credits alone: 99 marks the cloud's copy and 5 the local one, so a
// check can tell which of them ended up where.
const std::string kSave = "{\"credits\":\"99\",\"version\":1}";
const std::string kLocal = "{\"credits\":\"5\",\"version\":1}";

// A saved state of exactly `bytes` bytes whose padding is random printable text, which deflates to
// about four fifths of its size, or one letter repeated, which deflates to almost nothing.
std::string saveOfSize(std::size_t bytes, bool compressible) {
    // The frame around the padding takes 8 + 14 = 22 bytes, so a 6 MiB save of 6291456 bytes gets
    // 6291434 bytes of padding. `bytes` must be at least 22, since the unsigned subtraction below
    // would wrap for less.
    const std::string head = "{\"pad\":\"";
    const std::string tail = "\",\"version\":1}";
    std::string pad(bytes - head.size() - tail.size(), 'x');
    if (!compressible) {
        // The constant seed gives the same text in each run, so the size of the deflated copy does
        // not vary from run to run.
        std::mt19937 random(5);
        for (char& c : pad) {
            // The remainder 0 to 94 added to the space (32) covers the printable ASCII characters
            // 32 to 126.
            c = static_cast<char>(' ' + random() % 95);
            // A quote would end the JSON string early and a backslash would start an escape.
            // Replacing them one for one keeps the text parsable and its length exact.
            if (c == '"' || c == '\\') c = '#';
        }
    }
    return head + pad + tail;
}

// Builds an id of 36 characters in the 8-4-4-4-12 form. `n` tells the accounts of one run apart,
// and the process id in the last group keeps test processes running side by side from using the
// same account.
std::string uuid(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "%08d-aaaa-4bbb-8ccc-%012d", n, static_cast<int>(getpid()));
    return text;
}

// Joins the manager, the HTTP client and the test server over real HTTPS, with a fake platform
// host in place of the game. A test usually writes a lookup file or sets CLOUDSAVE_URL itself,
// starts an operation, calls settle() and then looks at the manager, the host, the disk or the
// server's request log.
class CloudSaveNet : public ::testing::Test {
protected:
    void SetUp() override {
        server = &TestServer::shared();
        if (!server->ok()) SKIP_FOR_MISSING_ENVIRONMENT("the loopback test server did not start");
        // The singletons outlive a test, so they are dropped here as well as in TearDown, and what
        // other tests in the process left in them does not carry over.
        M::destroyForTesting();
        IAPManagerWrapper::destroyForTesting();
        VyrContentManager::destroyForTesting();
        // The server's certificate is verified against this bundle; without it the HTTPS requests
        // of these tests would fail the certificate check.
        HttpClient::sharedManager()->setCABundle(server->caBundle());
        NumberUtil::setFixedTime(kNow);
        // Taken before the lines below overwrite the settings. TearDown puts the values back by
        // index, so the order here and there must match.
        saved_ = {ServerConfig::CLOUDSAVE_URL, ServerConfig::CLOUDSAVE_URL_LOOKUP, ServerConfig::CDN_PATH};
        ServerConfig::CLOUDSAVE_URL.clear();
        ServerConfig::CDN_PATH = server->url("");
        host = FakePlatformHost::install();
        static int serial = 0;
        // The process id and the serial give each test a lookup folder of its own, for example
        // s3/cloud1234_2/. Counts of requests for its cs.cfg therefore leave out those of other
        // tests.
        prefix = "s3/cloud" + std::to_string(getpid()) + "_" + std::to_string(++serial) + "/";
        ServerConfig::CLOUDSAVE_URL_LOOKUP = server->url(prefix);
        cloudBase = server->url("cloud").substr(std::string("https://").size());
    }
    void TearDown() override {
        // Mirrors the early exit of SetUp: without a running server saved_ was not filled, and
        // indexing it below would read past its end.
        if (!server || !server->ok()) return;
        // Requests still under way are finished while the manager and the host exist, so that no
        // late reply arrives in the next test.
        runFramesUntil([] { return HttpClient::sharedManager()->getPendingCount() == 0; });
        M::destroyForTesting();
        IAPManagerWrapper::destroyForTesting();
        VyrContentManager::destroyForTesting();
        PlatformHost::install(nullptr);
        KUserManager::resetForTesting();
        ServerConfig::CLOUDSAVE_URL = saved_[0];
        ServerConfig::CLOUDSAVE_URL_LOOKUP = saved_[1];
        ServerConfig::CDN_PATH = saved_[2];
        NumberUtil::useRealTime();
    }

    void lookup(const std::string& body) const { server->writeFixture(prefix + "cs.cfg", body); }
    // Runs frames until the client has no request pending. A request that a reply handler sends in
    // turn counts as well, so one call covers a chain such as lookup file, then master check.
    static bool settle() {
        return runFramesUntil([] { return HttpClient::sharedManager()->getPendingCount() == 0; });
    }
    // Seeds an account on the stand-in with a zip whose entry, named by the account, is `save`.
    void seed(const std::string& account, const std::string& master, const std::string& entryName,
              const std::string& save) {
        const std::string zip = folders.cache + "seed.zip";
        // A failed ASSERT leaves this helper but not the test that called it; the test goes on
        // with the account unseeded.
        ASSERT_TRUE(writeMinizipArchive(zip, {{entryName, save}}));
        ReplyRecorder* recorder = new ReplyRecorder();
        HttpRequest* request = makeRequest(recorder, server->url("cloud/__seed/" + account + "/" + master), "seed",
                                           HttpRequest::kHttpPost);
        const std::string bytes = readWholeFile(zip);
        // The length is passed along because zip data holds zero bytes, at which a plain C string
        // would end.
        request->setRequestData(bytes.data(), bytes.size());
        HttpClient::sharedManager()->send(request);
        ASSERT_TRUE(runFramesUntil([recorder] { return !recorder->replies.empty(); }));
        // Checked here so that a refused seed shows up as such, and not later as a puzzling
        // failure of the restore.
        ASSERT_EQ(recorder->replies[0].code, 200);
        recorder->release();
    }
    // The master the stand-in records for an account.
    std::string masterOf(const std::string& account) {
        ReplyRecorder* recorder = new ReplyRecorder();
        HttpRequest* request = makeRequest(recorder, server->url("cloud/php/check.php"), "check", HttpRequest::kHttpPost);
        request->setCookie(account + ".txt");
        HttpClient::sharedManager()->send(request);
        runFramesUntil([recorder] { return !recorder->replies.empty(); });
        // With no reply the result is "?", which equals no id, so a comparison with an expected
        // master fails.
        std::string body = recorder->replies.empty() ? "?" : recorder->replies[0].body;
        recorder->release();
        return body;
    }
    // Connected, as the content manager's test finds it, so that failed uploads back off.
    static bool connect() {
        VyrContentManager::sharedManager()->testConnectionImmediately();
        return runFramesUntil([] { return VyrContentManager::sharedManager()->isConnected(false); });
    }
    std::string userFile() const { return folders.writable + "_user.json"; }

    TestServer* server = nullptr;
    FreshFolders folders;
    FakePlatformHost* host = nullptr;
    std::string prefix;
    std::string cloudBase;
    // Holds CLOUDSAVE_URL, CLOUDSAVE_URL_LOOKUP and CDN_PATH, in that order.
    std::vector<std::string> saved_;
};

TEST_F(CloudSaveNet, ANewInstallationBecomesMasterAndUploads) {
    const std::string account = uuid(1);
    host->googleUUID = account;
    // The first line is the server and the second the interval override in seconds. The carriage
    // return must not end up in the address, which the check of CLOUDSAVE_URL below shows.
    lookup(cloudBase + "\r\n600");
    M* manager = M::sharedManager();
    // CLOUDSAVE_URL is empty at this point, so the manager has to fetch the lookup file before it
    // can ask who the master is. The single settle() waits for both answers.
    manager->setCloudID(account);
    ASSERT_TRUE(settle());
    EXPECT_EQ(ServerConfig::CLOUDSAVE_URL, "https://" + cloudBase);
    EXPECT_EQ(M::CLOUDSAVE_SYNC_INTERVAL_SECONDS_OVERRIDE, 600);
    ASSERT_TRUE(manager->isMasterChecked());
    EXPECT_EQ(manager->isMaster(), 0);
    EXPECT_TRUE(manager->getCanWeNew());
    EXPECT_FALSE(manager->getCanWeLoad());

    // Becoming new takes two calls: this one gives the account id to the user file, and
    // checkAndFinishNew() then confirms the change.
    manager->prepareToBecomeNew();
    EXPECT_EQ(host->userFileUUID, account);
    ASSERT_TRUE(manager->checkAndFinishNew());
    EXPECT_TRUE(manager->isDesperate());  // the server does not know this installation yet
    // Records a change, which the finished upload must clear again: getChangeCount() is back at 0
    // further down.
    manager->invalidate();
    // With an empty name the copy is named after the user file's id, here the account, and lands
    // in _zips.
    manager->saveToLocal("");
    ASSERT_TRUE(fileExists(folders.cache + "_zips/" + account + ".zip"));
    manager->uploadToCloud(account + ".zip");
    // The status is read before any frame runs, so it shows the upload under way; after settle()
    // it is Done.
    EXPECT_EQ(manager->CLOUDSAVE_STATUS(), CloudSaveStatusNS::Uploading);
    ASSERT_TRUE(settle());
    EXPECT_EQ(M::CLOUDSAVE_LAST_ERROR, M::ERROR_NONE);
    EXPECT_EQ(manager->CLOUDSAVE_STATUS(), CloudSaveStatusNS::Done);
    EXPECT_EQ(M::CLOUDSAVE_SYNC_INTERVAL_SECONDS, 300);
    EXPECT_EQ(manager->getChangeCount(), 0);
    // A delivered copy is not kept on disk.
    EXPECT_FALSE(fileExists(folders.cache + "_zips/" + account + ".zip"));
    EXPECT_EQ(M::LATEST_SYNC.rank, 7);
    // The overwrite is followed by a master check, which confirms this installation.
    EXPECT_EQ(masterOf(account), host->cloudUUID);
    EXPECT_EQ(manager->getMasterUUID(), host->cloudUUID);
    EXPECT_FALSE(manager->isDesperate());
    EXPECT_EQ(manager->getFollowUpCount(), 2);

    // The next upload is a normal one, which the master may make.
    manager->invalidate();
    // A pending change and enough time are both needed. invalidate() supplies the first, and
    // moving the clock 600 seconds on supplies the second.
    NumberUtil::setFixedTime(kNow + 600);
    EXPECT_TRUE(manager->getIsGoodTimeToUpload(false));
    manager->saveToLocal("");
    manager->uploadToCloud("");
    ASSERT_TRUE(settle());
    EXPECT_EQ(M::CLOUDSAVE_LAST_ERROR, M::ERROR_NONE);
    const std::vector<std::string> uploads = server->requestsWithPrefix("/cloud/php/cloud.php");
    EXPECT_EQ(uploads.size(), 2u);
}

TEST_F(CloudSaveNet, AnotherInstallationsCopyIsRestoredOverTheLocalSave) {
    // The real store, so the restored save reaches the disk.
    GamePlatformHost::installAll();
    KUserManager::resetForTesting();
    FileUtil::setAsyncWriter(nullptr);
    // The local file holds 5 credits and the seeded copy 99, so the 99 read at the end can come
    // from nowhere but the restore.
    writeWholeFile(userFile(), kLocal);
    KUserManager::sharedManager();
    const std::string account = uuid(2);
    // The recorded master is uuid(3) and not this installation, which is the state in which the
    // manager offers to load the copy.
    seed(account, uuid(3), account, kSave);
    lookup(cloudBase);
    M* manager = M::sharedManager();
    manager->setCloudID(account);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(manager->getCanWeLoad());
    EXPECT_EQ(manager->getMasterUUID(), uuid(3));

    // Starts the download; once the copy has been restored this installation counts as the master.
    manager->prepareToBecomeMaster();
    ASSERT_TRUE(settle());
    EXPECT_EQ(M::CLOUDSAVE_LAST_ERROR, M::ERROR_NONE);
    EXPECT_EQ(manager->isMaster(), 1);
    EXPECT_EQ(manager->getDownloadId(), account);
    EXPECT_EQ(KUserManager::sharedManager()->getStringValueForKey("credits"), "99");
    // The store in memory and the file are checked separately, since a restore that reached memory
    // alone would be lost at the next start.
    EXPECT_NE(readWholeFile(userFile()).find("\"credits\":\"99\""), std::string::npos);
    // The .before_restore file beside the save must be gone once the restore has succeeded.
    EXPECT_FALSE(fileExists(userFile() + ".before_restore"));
}

TEST_F(CloudSaveNet, TheRestoreHoldsSavesKeepsConsentAndRestartsTheGame) {
    const std::string account = uuid(4);
    seed(account, uuid(5), account, kSave);
    // Setting the server directly skips the lookup file and the master check, so the test covers
    // the download alone.
    ServerConfig::CLOUDSAVE_URL = "https://" + cloudBase;
    // One above 1500, the highest progress that still sends no backup.
    host->progress = 1501;  // a backup goes with the request
    M::sharedManager()->downloadFromCloud(account);
    ASSERT_TRUE(settle());
    EXPECT_EQ(host->restoredText, kSave);
    // Hold 2 is taken once and released once, in that order. A missing "2-" would mean that saving
    // stays blocked after the restore.
    EXPECT_EQ(host->holdLog, (std::vector<std::string>{"2+", "2-"}));
    EXPECT_EQ(host->consentLog, (std::vector<std::string>{"gdpr=1", "performance=0", "targetedAds=1"}));
    EXPECT_TRUE(host->cloudAccepted);
    EXPECT_TRUE(host->cloudEnabled);
    EXPECT_TRUE(host->privacyTriggered);
    EXPECT_EQ(host->restarts, 1);
    EXPECT_TRUE(fileExists(folders.cache + "_zips/backup_user.json.zip"));
}

// One row of the table of bad answers: where the server is, what it sends and which error the
// manager must report.
struct BadDownload {
    const char* name;
    std::string path;  // the server's base path, under which php/download.php answers
    std::string body;  // written as the fixture when not empty
    int error;
};

TEST_F(CloudSaveNet, BadDownloadsNeverTouchTheLocalSave) {
    const std::string account = uuid(6);
    const std::string zipWithout = folders.cache + "without.zip";
    // The entry holds a good save under another name, so the name alone is the reason for refusing
    // it.
    ASSERT_TRUE(writeMinizipArchive(zipWithout, {{"other", kSave}}));
    const std::string zipArray = folders.cache + "array.zip";
    ASSERT_TRUE(writeMinizipArchive(zipArray, {{account, "[1,2,3]"}}));
    const std::string zipText = folders.cache + "text.zip";
    ASSERT_TRUE(writeMinizipArchive(zipText, {{account, "not a save"}}));
    const std::string zipNoVersion = folders.cache + "noversion.zip";
    // Valid JSON and an object, but without "version" it does not count as a saved state.
    ASSERT_TRUE(writeMinizipArchive(zipNoVersion, {{account, "{\"credits\":\"1\"}"}}));
    // "version" as the store never writes it.
    struct Typed { const char* name; const char* save; };
    const Typed versions[] = {{"version-text", "{\"credits\":\"1\",\"version\":\"1\"}"},
                              {"version-fraction", "{\"credits\":\"1\",\"version\":1.5}"},
                              {"version-bool", "{\"credits\":\"1\",\"version\":true}"},
                              {"version-null", "{\"credits\":\"1\",\"version\":null}"},
                              {"version-object", "{\"credits\":\"1\",\"version\":{}}"},
                              {"version-huge", "{\"credits\":\"1\",\"version\":1e300}"}};
    // Runs parallel to `versions`; the table below picks the archives by index 0 to 5, so a new or
    // moved row must be matched in both places.
    std::vector<std::string> typedZips;
    for (const Typed& t : versions) {
        typedZips.push_back(folders.cache + t.name + ".zip");
        ASSERT_TRUE(writeMinizipArchive(typedZips.back(), {{account, t.save}}));
    }
    // A well-formed save that inflates just past the bound from a reply of some 16 KB.
    const std::string zipInflating = folders.cache + "inflating.zip";
    // The text around the padding is 36 bytes long, so the save inflates to MAX_RESTORED_BYTES +
    // 36. The repeated letter keeps the reply itself small, so the bound on the inflated size is
    // what must stop it.
    const std::string padded = "{\"credits\":\"1\",\"pad\":\"" + std::string(M::MAX_RESTORED_BYTES, 'x') + "\",\"version\":1}";
    ASSERT_TRUE(writeMinizipArchive(zipInflating, {{account, padded}}));
    const std::string base = "bad" + std::to_string(getpid()) + "/";
    // A download reply is the 36-character account id followed directly by the zip, which is why
    // the bodies start with `account`. The last four rows have no fixture: the first of them gets
    // its 404 that way, and the others use paths on which the server answers with an error or a
    // redirect.
    const BadDownload cases[] = {
        {"version as text", base + "vtext", account + readWholeFile(typedZips[0]), M::ERROR_UNREADABLE},
        {"version as a fraction", base + "vfraction", account + readWholeFile(typedZips[1]), M::ERROR_UNREADABLE},
        {"version as a bool", base + "vbool", account + readWholeFile(typedZips[2]), M::ERROR_UNREADABLE},
        {"version as null", base + "vnull", account + readWholeFile(typedZips[3]), M::ERROR_UNREADABLE},
        {"version as an object", base + "vobject", account + readWholeFile(typedZips[4]), M::ERROR_UNREADABLE},
        {"version past the int range", base + "vhuge", account + readWholeFile(typedZips[5]), M::ERROR_UNREADABLE},
        {"save inflating past the bound", base + "inflating", account + readWholeFile(zipInflating), M::ERROR_UNREADABLE},
        {"garbage", base + "garbage", account + std::string(200, 'x'), M::ERROR_UNREADABLE},
        {"empty body", base + "empty", "", M::ERROR_UNREADABLE},
        {"zip without the entry", base + "without", account + readWholeFile(zipWithout), M::ERROR_UNREADABLE},
        {"entry is an array", base + "array", account + readWholeFile(zipArray), M::ERROR_UNREADABLE},
        {"entry is not JSON", base + "text", account + readWholeFile(zipText), M::ERROR_UNREADABLE},
        {"entry is no saved state", base + "noversion", account + readWholeFile(zipNoVersion), M::ERROR_UNREADABLE},
        {"huge body", base + "huge", account + std::string(M::MAX_DOWNLOAD_BYTES + 1, 'P'), M::ERROR_UNREADABLE},
        {"not found", base + "missing", "", M::ERROR_NOT_FOUND},
        {"server error", "__status/500/x", "", M::ERROR_FAILED},
        {"refused", "__status/403/x", "", M::ERROR_REFUSED},
        {"redirect to plain http", "__to_plain/cloud", "", M::ERROR_FAILED},
    };
    for (const BadDownload& c : cases) {
        // "empty body" needs a fixture although its body is empty. Without the file the server
        // would answer 404, and the row would repeat "not found".
        if (!c.body.empty() || std::string(c.name) == "empty body") {
            server->writeFixture(c.path + "/php/download.php", c.body);
        }
    }
    writeWholeFile(userFile(), kLocal);
    for (const BadDownload& c : cases) {
        // A new manager and a popup count of zero make the popup check below speak for this row
        // alone. The restarts and the restored text are not reset, so they must stay untouched
        // through the whole loop.
        M::destroyForTesting();
        host->cloudPopupTriggers = 0;
        ServerConfig::CLOUDSAVE_URL = server->url(c.path);
        M::sharedManager()->downloadFromCloud(account);
        ASSERT_TRUE(settle()) << c.name;
        if (std::string(c.name) == "huge body") {
            // Refused as unreadable here, or by the client's own size limit as a failed transfer.
            EXPECT_TRUE(M::CLOUDSAVE_LAST_ERROR == M::ERROR_UNREADABLE || M::CLOUDSAVE_LAST_ERROR == M::ERROR_FAILED);
            EXPECT_TRUE(host->restoredText.empty());
            EXPECT_EQ(readWholeFile(userFile()), kLocal);
            continue;
        }
        EXPECT_EQ(M::CLOUDSAVE_LAST_ERROR, c.error) << c.name;
        EXPECT_TRUE(host->restoredText.empty()) << c.name;
        EXPECT_EQ(host->restarts, 0) << c.name;
        EXPECT_EQ(readWholeFile(userFile()), kLocal) << c.name;
        EXPECT_FALSE(fileExists(userFile() + ".before_restore")) << c.name;
        // A copy that arrived but cannot be used raises the popup once and ends as Done, as
        // "garbage" does. A transfer that went wrong, such as "not found", raises none and ends as
        // Failed.
        EXPECT_EQ(host->cloudPopupTriggers, c.error == M::ERROR_UNREADABLE ? 1 : 0) << c.name;
        EXPECT_EQ(M::sharedManager()->CLOUDSAVE_STATUS(),
                  c.error == M::ERROR_UNREADABLE ? CloudSaveStatusNS::Done : CloudSaveStatusNS::Failed)
            << c.name;
    }
    // A server whose certificate is not trusted, or names another host, is never believed.
    seed(account, uuid(8), account, kSave);
    // A good copy was seeded just before, so the empty restoredText here comes from the refused
    // connection and not from a missing or bad copy.
    for (const char* listener : {"other", "wronghost"}) {
        M::destroyForTesting();
        ServerConfig::CLOUDSAVE_URL = server->url("cloud", listener);
        M::sharedManager()->downloadFromCloud(account);
        ASSERT_TRUE(settle()) << listener;
        EXPECT_EQ(M::CLOUDSAVE_LAST_ERROR, M::ERROR_FAILED) << listener;
        EXPECT_TRUE(host->restoredText.empty()) << listener;
    }
    // Nothing answers at all.
    M::destroyForTesting();
    // Port 1 on the loopback address is expected to be closed, so the connection is refused at
    // once and the test does not wait for a timeout.
    ServerConfig::CLOUDSAVE_URL = "https://127.0.0.1:1/cloud";
    M::sharedManager()->downloadFromCloud(account);
    ASSERT_TRUE(settle());
    EXPECT_EQ(M::CLOUDSAVE_LAST_ERROR, M::ERROR_FAILED);
    EXPECT_EQ(readWholeFile(userFile()), kLocal);
}

// What an upload may send a restore takes back whole, down to a copy past the client's general
// reply cap and a save at the restore's bound.
TEST_F(CloudSaveNet, UploadsAndRestoresEverySaveWithinTheBound) {
    const std::string account = uuid(10);
    host->userFileUUID = account;
    seed(account, host->cloudUUID, account, kSave);
    ServerConfig::CLOUDSAVE_URL = "https://" + cloudBase;
    struct Case {
        const char* name;
        std::string save;
    };
    // The first save stresses the size of the transfer: at about four fifths it deflates to nearly
    // 5 MiB. The second stresses the inflated size, being exactly the largest that is still
    // accepted.
    const Case cases[] = {
        {"6 MiB that deflates little", saveOfSize(6u * 1024 * 1024, false)},
        {"a save at the bound", saveOfSize(M::MAX_RESTORED_BYTES, true)},
    };
    for (const Case& c : cases) {
        M::destroyForTesting();
        host->userJson = c.save;
        host->restoredText.clear();
        M* manager = M::sharedManager();
        manager->saveToLocal("");
        const std::string zip = folders.cache + "_zips/" + account + ".zip";
        ASSERT_TRUE(fileExists(zip)) << c.name;
        // The first copy is past what the client takes by default.
        if (&c == &cases[0]) {
            // Guards the purpose of the first case: a copy within the default cap would pass
            // without showing that downloads are allowed more.
            ASSERT_GT(readWholeFile(zip).size(), HttpClient::MAX_BODY_SIZE);
        }
        manager->uploadToCloud("");
        ASSERT_TRUE(settle()) << c.name;
        ASSERT_EQ(M::CLOUDSAVE_LAST_ERROR, M::ERROR_NONE) << c.name;

        // The manager is dropped and the local save replaced before the download, so the text
        // restored must have come from the server.
        M::destroyForTesting();
        host->userJson = kLocal;
        M::sharedManager()->downloadFromCloud(account);
        ASSERT_TRUE(settle()) << c.name;
        EXPECT_EQ(M::CLOUDSAVE_LAST_ERROR, M::ERROR_NONE) << c.name;
        EXPECT_EQ(host->restoredText.size(), c.save.size()) << c.name;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of text; the size
        // check above it gives the first clue instead.
        EXPECT_TRUE(host->restoredText == c.save) << c.name;
        // The fake host's count runs on over both cases: 1 after the first, 2 after the second.
        EXPECT_EQ(host->restarts, static_cast<int>(&c - cases) + 1) << c.name;
    }
}

// A copy that no restore could take back is refused before anything is sent, and the local save
// stays as it was.
TEST_F(CloudSaveNet, ACopyPastWhatARestoreTakesIsNeverSent) {
    // The back-off checked below applies while the content manager is connected.
    ASSERT_TRUE(connect());
    const std::string account = uuid(11);
    host->userFileUUID = account;
    seed(account, host->cloudUUID, account, kSave);
    ServerConfig::CLOUDSAVE_URL = "https://" + cloudBase;
    const std::string zip = folders.cache + "_zips/" + account + ".zip";
    struct Case {
        const char* name;
        std::string save;  // zipped by the manager when not empty; else `copy` is the copy
        std::string copy;
    };
    // The first copy is tiny but inflates one byte too far. The second is not even a zip, as its
    // size alone matters: 36 bytes of id plus MAX_DOWNLOAD_BYTES - 35 make a reply of
    // MAX_DOWNLOAD_BYTES + 1.
    const Case cases[] = {
        {"a save a byte past the bound", saveOfSize(M::MAX_RESTORED_BYTES + 1, true), ""},
        {"a copy whose reply is a byte past the bound", "",
         std::string(M::MAX_DOWNLOAD_BYTES - M::UUID_LENGTH + 1, 'Z')},
    };
    writeWholeFile(userFile(), kLocal);
    for (const Case& c : cases) {
        M::destroyForTesting();
        // Read after the old manager is gone, so the expected back-off starts from the value that
        // the new one uses.
        const int interval = M::CLOUDSAVE_SYNC_INTERVAL_SECONDS;
        M* manager = M::sharedManager();
        if (!c.save.empty()) {
            host->userJson = c.save;
            manager->saveToLocal("");
        } else {
            FileUtil::createDirectoryAtPath(folders.cache + "_zips/");
            writeWholeFile(zip, c.copy);
            manager->getLocalZipFileName();
        }
        ASSERT_TRUE(fileExists(zip)) << c.name;
        // The shared server also logs the uploads of earlier tests, so the check compares the
        // count before and after.
        const std::size_t sent = server->requestsWithPrefix("/cloud/php/cloud.php").size();
        manager->uploadToCloud("");
        ASSERT_TRUE(settle()) << c.name;
        EXPECT_EQ(server->requestsWithPrefix("/cloud/php/cloud.php").size(), sent) << c.name;
        EXPECT_EQ(M::CLOUDSAVE_LAST_ERROR, M::ERROR_FAILED) << c.name;
        EXPECT_EQ(manager->CLOUDSAVE_STATUS(), CloudSaveStatusNS::Failed) << c.name;
        // The integer division yields the next even number above the interval: 10 becomes 12, and
        // so does 11.
        EXPECT_EQ(M::CLOUDSAVE_SYNC_INTERVAL_SECONDS, (interval + 2) / 2 * 2) << c.name;
        // The refused copy is deleted too, so it is not left behind to be tried again.
        EXPECT_FALSE(fileExists(zip)) << c.name;
        EXPECT_EQ(readWholeFile(userFile()), kLocal) << c.name;
        // The cloud copy is the one seeded.
        M::destroyForTesting();
        // Without clearing it, the second case would pass on the text that the first one restored.
        host->restoredText.clear();
        M::sharedManager()->downloadFromCloud(account);
        ASSERT_TRUE(settle()) << c.name;
        EXPECT_EQ(host->restoredText, kSave) << c.name;
    }
}

TEST_F(CloudSaveNet, FailedUploadsBackOff) {
    ASSERT_TRUE(connect());
    const std::string base = "upbad" + std::to_string(getpid()) + "/";
    // These three fixtures answer with status 200 but with a body that the manager does not take
    // as a successful upload.
    server->writeFixture(base + "letters/php/cloud.php", "abcd");
    server->writeFixture(base + "short/php/cloud.php", "0010");
    server->writeFixture(base + "empty/php/cloud.php", "");
    host->userFileUUID = uuid(7);
    // One manager serves the whole test, because the failures must add up across the uploads.
    M* manager = M::sharedManager();
    int interval = M::CLOUDSAVE_SYNC_INTERVAL_SECONDS;
    for (const std::string& path : {base + "letters", base + "short", base + "empty", std::string("__status/500/x"),
                                    std::string("__to_plain/cloud")}) {
        ServerConfig::CLOUDSAVE_URL = server->url(path);
        manager->saveToLocal("");
        manager->uploadToCloud("");
        ASSERT_TRUE(settle()) << path;
        // Applied once per failure to the running value, so a start at 10 would give 12, 14, 16,
        // 18 and 20.
        interval = (interval + 2) / 2 * 2;
        EXPECT_EQ(M::CLOUDSAVE_SYNC_INTERVAL_SECONDS, interval) << path;
        // An odd body behind a 200 backs off but leaves the last error at ERROR_NONE. The two "__"
        // paths, an error status and a redirect to plain http, set an error as well.
        EXPECT_NE(M::CLOUDSAVE_LAST_ERROR == M::ERROR_NONE, path.find("__") != std::string::npos) << path;
    }
    EXPECT_EQ(M::uploadFailures(), 5);
    // A "_normal" upload from an installation that is not master is refused.
    ServerConfig::CLOUDSAVE_URL = "https://" + cloudBase;
    manager->saveToLocal("");
    // This test writes no cs.cfg, so the lookups counted here find no file and leave CLOUDSAVE_URL
    // as the test set it.
    const std::size_t lookups = server->requestsWithPrefix("/" + prefix + "cs.cfg").size();
    manager->uploadToCloud("");
    ASSERT_TRUE(settle());
    EXPECT_EQ(M::CLOUDSAVE_LAST_ERROR, M::ERROR_REFUSED);
    // The sixth failure in a row asks for the lookup file again (besides the upload's own request).
    EXPECT_EQ(M::uploadFailures(), 0);
    EXPECT_EQ(server->requestsWithPrefix("/" + prefix + "cs.cfg").size(), lookups + 2);

    // With an override, failures double it up to 300.
    M::CLOUDSAVE_SYNC_INTERVAL_SECONDS_OVERRIDE = 200;
    ServerConfig::CLOUDSAVE_URL = server->url(base + "letters");
    manager->uploadToCloud("");
    ASSERT_TRUE(settle());
    // Doubling 200 would give 400, which is cut to 300; the second failure then has no further
    // effect.
    EXPECT_EQ(M::CLOUDSAVE_SYNC_INTERVAL_SECONDS_OVERRIDE, 300);
    manager->uploadToCloud("");
    ASSERT_TRUE(settle());
    EXPECT_EQ(M::CLOUDSAVE_SYNC_INTERVAL_SECONDS_OVERRIDE, 300);
}

TEST_F(CloudSaveNet, ALookupFileNamingABadHostLeavesTheServerUnknown) {
    // In a URL, text before "@" is user information and not the host, while "?" or "#" would
    // swallow the php path added behind the line. The others have a space, a scheme of their own
    // or a port with too many digits.
    const char* bad[] = {"evil.example@127.0.0.1/cloud", "127.0.0.1/cloud?steal=1", "127.0.0.1/cloud#x",
                         "127.0.0.1/clo ud", "http://127.0.0.1/cloud", "127.0.0.1:99999999/cloud"};
    M* manager = M::sharedManager();
    for (const char* line : bad) {
        lookup(std::string(line) + "\n120");
        ServerConfig::CLOUDSAVE_URL.clear();
        manager->doDownloadConfig();
        ASSERT_TRUE(settle()) << line;
        EXPECT_EQ(ServerConfig::CLOUDSAVE_URL, "") << line;
        // The second line is read even when the first is rejected, so a bad host does not cost the
        // interval.
        EXPECT_EQ(M::CLOUDSAVE_SYNC_INTERVAL_SECONDS_OVERRIDE, 120) << line;
        // Without a server an upload only asks for the lookup file again.
        const std::size_t before = server->requestsWithPrefix("/" + prefix + "cs.cfg").size();
        manager->uploadToCloud("");
        ASSERT_TRUE(settle());
        EXPECT_EQ(server->requestsWithPrefix("/" + prefix + "cs.cfg").size(), before + 1) << line;
    }
    lookup(cloudBase + ".com/\r\n120");
    manager->doDownloadConfig();
    ASSERT_TRUE(settle());
    EXPECT_EQ(ServerConfig::CLOUDSAVE_URL, "https://" + cloudBase + ".com");
}

}  // namespace
