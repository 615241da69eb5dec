/*
 * Drives the cloud save manager without a server, by handing its reply handlers responses built in
 * the test. The fixture installs a fake platform host, pins the clock and empties both server
 * addresses, and reply() stands in for the HTTP client. Tests that need a server address use a
 * closed loopback port, so what the manager sends fails and the hand-made replies or the files on
 * disk are what counts. Manager, host, addresses and clock are global, so TearDown lets pending
 * requests finish before it puts them back.
 */
#include "platform/VyrCloudSaveManager.h"

#include <gtest/gtest.h>

#include "foundation/HttpRequest.h"
#include "foundation/HttpResponse.h"
#include "foundation/NumberUtil.h"
#include "foundation/ServerConfig.h"
#include "tests/foundation/FileTestSupport.h"
#include "tests/foundation/NetTestSupport.h"
#include "tests/platform/FakePlatformHost.h"

namespace {

using M = VyrCloudSaveManager;
// The time at which each test starts; the upload test moves the clock a few seconds around it.
constexpr std::int64_t kNow = 1800000000;
const std::string kCloudId = "33333333-3333-4333-8333-333333333333";

class CloudSave : public ::testing::Test {
protected:
    void SetUp() override {
        M::destroyForTesting();
        host = FakePlatformHost::install();
        NumberUtil::setFixedTime(kNow);
        // Copied before the addresses are cleared, and put back by index in TearDown.
        saved_ = {ServerConfig::CLOUDSAVE_URL, ServerConfig::CLOUDSAVE_URL_LOOKUP};
        // No object store and no server: nothing is sent.
        ServerConfig::CLOUDSAVE_URL.clear();
        ServerConfig::CLOUDSAVE_URL_LOOKUP.clear();
    }
    void TearDown() override {
        // Requests to the closed loopback port fail at once; their replies must not reach later tests.
        runFramesUntil([] { return HttpClient::sharedManager()->getPendingCount() == 0; });
        // The manager goes first, while the host it works with is still installed.
        M::destroyForTesting();
        PlatformHost::install(nullptr);
        ServerConfig::CLOUDSAVE_URL = saved_[0];
        ServerConfig::CLOUDSAVE_URL_LOOKUP = saved_[1];
        NumberUtil::useRealTime();
    }
    // A reply as the HTTP client would hand it over.
    static void reply(void (M::*handler)(HttpClient*, HttpResponse*), const std::string& tag, int code,
                      const std::string& body) {
        // The tag tells the handler which request is being answered, so a test can also pass one
        // that the handler must ignore.
        HttpRequest* request = HttpRequest::create();
        request->setTag(tag);
        HttpResponse* response = new HttpResponse(request);
        // Success here means that the transfer completed. The status code is separate, which is
        // how a 403 or 404 reaches the handler as a completed reply.
        response->setSucceed(true);
        response->setResponseCode(code);
        response->getResponseData().assign(body.begin(), body.end());
        (M::sharedManager()->*handler)(nullptr, response);
        response->release();
    }

    FreshFolders folders;
    FakePlatformHost* host = nullptr;
    std::vector<std::string> saved_;
};

TEST_F(CloudSave, OnlyABareHostWithAnOptionalPortAndPathNamesTheServer) {
    // Pairs a line with whether it may name the server. A port needs digits, and six are too many;
    // schemes, user names, queries, fragments, blanks, control characters and backslashes rule a
    // line out, as does a start with "-" or "/".
    const std::pair<const char*, bool> lines[] = {
        {"cloud.solvane.example", true},   {"cloud.solvane.example:8443", true}, {"127.0.0.1:4443/cloud/v2", true},
        {"a-b.example/p_a~t.h-1/", true},  {"", false},                          {"user@host.example", false},
        {"host.example?x=1", false},       {"host.example#frag", false},        {"host .example", false},
        {"host.example/pa th", false},     {"https://host.example", false},      {"host.example:", false},
        {"host.example:123456", false},    {"host.example\t", false},           {"host.example/\x01", false},
        {"-host.example", false},          {"/path/only", false},                {"host.example\\evil", false},
    };
    for (const auto& line : lines) {
        // acceptedServerLine() reports a rejected line as an empty string; what it returns for a
        // good one is checked through the lookup file below.
        EXPECT_EQ(M::acceptedServerLine(line.first).empty(), !line.second) << '"' << line.first << '"';
    }
}

TEST_F(CloudSave, TheLookupFileSetsTheServerAndTheIntervalOverride) {
    reply(&M::onConfigDownloaded, "config", 200, "cloud.solvane.com/\r\n120");
    EXPECT_EQ(ServerConfig::CLOUDSAVE_URL, "https://cloud.solvane.com");
    EXPECT_EQ(M::CLOUDSAVE_SYNC_INTERVAL_SECONDS_OVERRIDE, 120);

    // Both the manager and the address are reset, so the next result cannot be left over from the
    // first file.
    M::destroyForTesting();
    ServerConfig::CLOUDSAVE_URL.clear();
    reply(&M::onConfigDownloaded, "config", 200, "one.example");
    EXPECT_EQ(ServerConfig::CLOUDSAVE_URL, "https://one.example");
    // A file without a second line leaves no override.
    EXPECT_EQ(M::CLOUDSAVE_SYNC_INTERVAL_SECONDS_OVERRIDE, 0);

    // Ignored: a short body, another status, another tag; a bad host leaves the server as it is.
    reply(&M::onConfigDownloaded, "config", 200, "ab");
    // This body and the next would be valid, so the status and the tag are what make the handler
    // ignore them.
    reply(&M::onConfigDownloaded, "config", 404, "two.example");
    reply(&M::onConfigDownloaded, "other", 200, "two.example");
    reply(&M::onConfigDownloaded, "config", 200, "evil@two.example\n30");
    EXPECT_EQ(ServerConfig::CLOUDSAVE_URL, "https://one.example");
    // The 30 comes from the file whose host was rejected: the two lines are judged separately.
    EXPECT_EQ(M::CLOUDSAVE_SYNC_INTERVAL_SECONDS_OVERRIDE, 30);
}

TEST_F(CloudSave, TheMasterReplyDecidesLoadOrNew) {
    ServerConfig::CLOUDSAVE_URL = "https://127.0.0.1:1";
    M* manager = M::sharedManager();
    manager->setCloudID("abc");  // neither a cloud id nor a keyword: unchanged
    EXPECT_EQ(manager->getCloudID(), "");
    manager->setCloudID(kCloudId);
    EXPECT_EQ(manager->getCloudID(), kCloudId);

    // An empty body means that the account has no master yet, so a new cloud save may be started
    // but there is nothing to load.
    reply(&M::onDownloaded, "master_file", 200, "");
    EXPECT_TRUE(manager->isProbablyNotMaster());
    EXPECT_TRUE(manager->getCanWeNew());
    EXPECT_FALSE(manager->getCanWeLoad());
    reply(&M::onDownloaded, "master_file", 200, "short");  // neither 0 nor 36 bytes: nothing changes
    EXPECT_EQ(manager->getMasterUUID(), "");
    // The reply names this installation's own id, which makes it the master and allows saving.
    reply(&M::onDownloaded, "master_file", 200, host->cloudUUID);
    EXPECT_EQ(manager->isMaster(), 1);
    EXPECT_TRUE(manager->getCanWeSave());
    reply(&M::onDownloaded, "master_file", 403, "");
    EXPECT_EQ(M::CLOUDSAVE_LAST_ERROR, M::ERROR_REFUSED);
    EXPECT_EQ(manager->CLOUDSAVE_STATUS(), CloudSaveStatusNS::Failed);
    // A refusal sets the error and the status but does not take back the mastership learned
    // before.
    EXPECT_EQ(manager->isMaster(), 1);

    // "nil" clears the id, while "none" is a keyword that is stored as it stands.
    manager->setCloudID("nil");
    EXPECT_EQ(manager->getCloudID(), "");
    manager->setCloudID("none");
    EXPECT_EQ(manager->getCloudID(), "none");
}

TEST_F(CloudSave, UploadsAreDueAfterTheIntervalWhenSomethingChanged) {
    ServerConfig::CLOUDSAVE_URL = "https://127.0.0.1:1";
    M* manager = M::sharedManager();
    reply(&M::onDownloaded, "master_file", 200, host->cloudUUID);
    manager->uploadToCloud("");  // stamps the upload time
    EXPECT_FALSE(manager->getIsGoodTimeToUpload(false));  // nothing changed
    manager->invalidate();
    // The upload was stamped at kNow and the interval is 10 seconds: 9 seconds are too few, and
    // exactly 10 are enough.
    NumberUtil::setFixedTime(kNow + 9);
    EXPECT_FALSE(manager->getIsGoodTimeToUpload(false));
    NumberUtil::setFixedTime(kNow + 10);
    EXPECT_TRUE(manager->getIsGoodTimeToUpload(false));
    host->holds[2] = true;  // a restore holds saving back
    EXPECT_FALSE(manager->getIsGoodTimeToUpload(false));
    host->holds[2] = false;
    // With the clock behind the stamp the elapsed time is -5. The upload counts as due, since
    // waiting for the clock to catch up could take arbitrarily long.
    NumberUtil::setFixedTime(kNow - 5);  // the clock went back
    EXPECT_TRUE(manager->getIsGoodTimeToUpload(false));
    M::PLEASE_UPLOAD_NOW = true;
    EXPECT_TRUE(manager->isDesperate());
}

TEST_F(CloudSave, ABackupGoesWithADownloadOnlyPastTheProgressThreshold) {
    ServerConfig::CLOUDSAVE_URL = "https://127.0.0.1:1";  // nobody answers; only the request matters
    M* manager = M::sharedManager();
    // Progress of exactly 1500 writes no backup and 1501 does, so the threshold itself is
    // excluded.
    host->progress = 1500;
    manager->downloadFromCloud(kCloudId);
    EXPECT_FALSE(fileExists(folders.cache + "_zips/backup_user.json.zip"));
    host->progress = 1501;
    manager->downloadFromCloud(kCloudId);
    EXPECT_TRUE(fileExists(folders.cache + "_zips/backup_user.json.zip"));
    // The id is kept from the request on, without waiting for a reply.
    EXPECT_EQ(manager->getDownloadId(), kCloudId);
}

TEST_F(CloudSave, AtStartOneOldBackupCopyIsDeleted) {
    const std::string zips = folders.cache + "_zips/";
    FileUtil::createDirectoryAtPath(zips);
    writeWholeFile(zips + "backup_user.json.zip", "x");
    writeWholeFile(zips + "old_copy.zip", "x");
    writeWholeFile(zips + "22222222-2222-4222-8222-222222222222.zip", "x");
    // Creating the manager is what runs the clean-up, so the files must be in place before this
    // call.
    M::sharedManager();
    int left = 0;
    // Counts the survivors of the two candidates, so the test does not depend on which one was
    // deleted.
    for (const char* name : {"backup_user.json.zip", "old_copy.zip"}) left += fileExists(zips + name) ? 1 : 0;
    EXPECT_EQ(left, 1);
    // A copy named by an account id is not a candidate, as it may still be waiting for its upload.
    EXPECT_TRUE(fileExists(zips + "22222222-2222-4222-8222-222222222222.zip"));
}

}  // namespace
