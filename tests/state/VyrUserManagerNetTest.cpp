/*
 * Runs the player state's server requests against a loopback test server and checks what their
 * replies leave behind. Each test gets its own folder on that server, named after the test, so
 * fixtures and recorded requests do not mix. A test writes a fixture, may send the addresses
 * through a special path or another listener, starts a request, and runs frames until the pending
 * count is back at zero. The proof is then the stored "server_time" key, the server's list of
 * received requests, or the captured log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/HttpClient.h"
#include "foundation/ServerConfig.h"
#include "tests/foundation/NetTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"
#include "tests/support/TestServer.h"

namespace {

// The game server and the consent-receipt service of the test server, in a folder of the test's
// own, answering with the fixtures of tests/state/fixtures.
class PlayerStateNet : public PlayerStateFixture {
protected:
    void SetUp() override {
        PlayerStateFixture::SetUp();
        ASSERT_TRUE(TestServer::shared().ok()) << "the loopback test server did not start";
        // Both the CA bundle and the server addresses are settings shared by the whole process, so
        // TearDown has to put them back.
        HttpClient::sharedManager()->setCABundle(TestServer::shared().caBundle());
        base = std::string("state/") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        serveFrom("");
    }
    void TearDown() override {
        // Requests are finished before the settings are reset and the base fixture is torn down,
        // so that no reply arrives in a later test.
        runFramesUntil([this] { return user()->getPendingRequestCount() == 0; });
        HttpClient::sharedManager()->setCABundle("");
        ServerConfig::configureFromBuildSettings();
        PlayerStateFixture::TearDown();
    }
    // Points the servers at the test's folder, behind a special path of the test server or on
    // another listener.
    void serveFrom(const std::string& special, const std::string& listener = "good") {
        // The special path and the listener apply to the game and trust addresses; the other two
        // stay on the plain ones. With "__status/500/" the game address ends in
        // "__status/500/state/<test name>/game/".
        TestServer& server = TestServer::shared();
        ServerConfig::configure(server.url(special + base + "game/", listener), server.url(base + "cdn/"),
                                server.url(base + "s3/"), server.url(special + base + "trust/", listener));
    }
    void serveFixture(const std::string& path, const std::string& fixture) {
        TestServer::shared().writeFixture(
            base + path, readWholeFile(std::string(SOLVANE_SOURCE_DIR) + "/tests/state/fixtures/" + fixture));
    }
    // Sends the server-time request and waits for its reply; answers the stored server time.
    std::int64_t askServerTime() {
        // Answers -1 when the key is absent, which tells "nothing stored" apart from a stored
        // time.
        user()->doRequestServerTime();
        EXPECT_TRUE(runFramesUntil([this] { return user()->getPendingRequestCount() == 0; }));
        return user()->contains("server_time") ? user()->getLongValueForKey("server_time") : -1;
    }

    std::string base;
};

TEST_F(PlayerStateNet, AGoodServerTimeIsStored) {
    serveFixture("game/api/get-server-timestamp.json", "server_time_ok.json");
    EXPECT_EQ(askServerTime(), 1700000123);
    EXPECT_TRUE(user()->isTimeValid());
}

TEST_F(PlayerStateNet, RepliesThatAreNotASaneTimeLeaveTheClockAsItWas) {
    const char* const fixtures[] = {"server_time_capitals_zero.json", "server_time_failure.json",
                                    "server_time_text.json",          "server_time_huge.json",
                                    "server_time_negative.json",      "server_time_array.json",
                                    "server_time_short.txt"};
    // A time stored beforehand makes a refused reply visible: 1699990000 must survive each
    // fixture, where an overwrite or a removed key would give another answer.
    user()->setLongValueForKey(1699990000, "server_time");
    for (const char* fixture : fixtures) {
        serveFixture("game/api/get-server-timestamp.json", fixture);
        EXPECT_EQ(askServerTime(), 1699990000) << fixture;
    }
}

TEST_F(PlayerStateNet, ABadStatusOrAMissingReplyChangesNothing) {
    // The body is a good one, so the 500 status alone accounts for the -1.
    serveFixture("game/api/get-server-timestamp.json", "server_time_ok.json");
    serveFrom("__status/500/");
    EXPECT_EQ(askServerTime(), -1);
    // The same server answering again is heard.
    serveFrom("");
    EXPECT_EQ(askServerTime(), 1700000123);
}

TEST_F(PlayerStateNet, ACertificateFromAnotherAuthorityIsRefused) {
    // The reply would be accepted from the default listener, so -1 shows that the connection
    // itself was turned down.
    serveFixture("game/api/get-server-timestamp.json", "server_time_ok.json");
    serveFrom("", "other");
    EXPECT_EQ(askServerTime(), -1);
    serveFrom("", "wronghost");
    EXPECT_EQ(askServerTime(), -1);
}

TEST_F(PlayerStateNet, AServerThatAnswersTooLateTimesOut) {
    serveFixture("game/api/get-server-timestamp.json", "server_time_ok.json");
    // The read timeout is 20 s.
    serveFrom("__delay/22/");
    // The 22 s delay outlasts the timeout by 2 s, so the good fixture is not stored.
    EXPECT_EQ(askServerTime(), -1);
}

TEST_F(PlayerStateNet, TheConsentReceiptIsPostedAndItsWithdrawalNamesTheSave) {
    serveFixture("trust/request/v1/consentreceipts", "consent_ok.json");
    serveFixture("game/php/consent.php", "consent_ok.json");
    const std::string uuid = user()->getUserFileUUID();
    user()->trustSetConsent();
    user()->trustWithdrawConsent();
    // Counted before a frame has run: each of the two calls must have started a request of its
    // own.
    EXPECT_EQ(user()->getPendingRequestCount(), 2);
    EXPECT_TRUE(runFramesUntil([this] { return user()->getPendingRequestCount() == 0; }));
    const std::vector<std::string> receipts = TestServer::shared().requestsWithPrefix("/" + base + "trust/");
    ASSERT_EQ(receipts.size(), 1u);
    const std::vector<std::string> withdrawals = TestServer::shared().requestsWithPrefix("/" + base + "game/php/");
    ASSERT_EQ(withdrawals.size(), 1u);
    EXPECT_NE(withdrawals[0].find("consent.php?userID=" + uuid), std::string::npos) << withdrawals[0];
    // Replies to the consent requests must not be taken for a server time.
    EXPECT_FALSE(user()->contains("server_time"));
}

TEST_F(PlayerStateNet, TheConsentServicesSettingsAreNeverLogged) {
    serveFixture("trust/request/v1/consentreceipts", "consent_ok.json");
    // The values to look for are read from the receipt body itself, so the test follows whatever
    // settings are in use.
    std::unique_ptr<JSONValue> receipt(SimpleJSON::Parse(user()->getConsentReceiptBody().c_str()));
    ASSERT_TRUE(receipt && receipt->IsObject());
    const std::string token = receipt->AsObject().stringValueForKey("requestInformation");
    const std::vector<JSONValue*> purposes = receipt->AsObject().arrayValueForKey("purposes");
    ASSERT_EQ(purposes.size(), 1u);
    const std::string purpose = purposes[0]->AsObject().stringValueForKey("Id");
    // An empty text is found at position 0 of any log, so both values must hold something before
    // the searches below mean anything.
    ASSERT_FALSE(token.empty());
    ASSERT_FALSE(purpose.empty());
    ::testing::internal::CaptureStderr();
    // The 500 reply sends the request down its failure path, and the log of the whole exchange is
    // captured.
    serveFrom("__status/500/");
    user()->trustSetConsent();
    runFramesUntil([this] { return user()->getPendingRequestCount() == 0; });
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(logged.find(token), std::string::npos);
    EXPECT_EQ(logged.find(purpose), std::string::npos);
}

TEST_F(PlayerStateNet, TheConsentReceiptHoldsItsFieldsInTheServicesOrder) {
    const std::string body = user()->getConsentReceiptBody();
    std::unique_ptr<JSONValue> root(SimpleJSON::Parse(body.c_str()));
    ASSERT_TRUE(root && root->IsObject()) << body;
    const JSONObject& receipt = root->AsObject();
    EXPECT_EQ(receipt.stringValueForKey("identifier"), user()->getUserFileUUID());
    EXPECT_FALSE(receipt.stringValueForKey("requestInformation").empty());
    EXPECT_FALSE(receipt.boolValueForKey("test"));
    // Order is checked on the raw text; position 0 means that the identifier opens the object.
    EXPECT_EQ(body.find("{\"identifier\""), 0u);
    EXPECT_LT(body.find("\"requestInformation\""), body.find("\"purposes\":[{\"Id\":"));
    EXPECT_LT(body.find("\"purposes\""), body.find("\"test\":false}"));
}

}  // namespace
