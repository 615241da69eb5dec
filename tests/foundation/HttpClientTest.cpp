/*
 * Drives the shared HTTP client against a loopback test server, and without a network where the
 * request never gets as far as a transfer. Requests go to worker threads, and their finished
 * replies wait in a queue until a frame of the scheduler hands them to the recorder, so a test
 * must run frames before it looks at a reply. A transfer that fails is reported with succeeded
 * false and code -1, whereas an HTTP error status counts as a completed transfer. The client and
 * its switches are shared by the whole process, so tests that change them have to mind the next
 * one.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "foundation/HttpClient.h"
#include "foundation/HttpRequest.h"
#include "foundation/HttpResponse.h"
#include "tests/foundation/NetTestSupport.h"
#include "tests/support/TestServer.h"

namespace {

class HttpClientNet : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // server that is not there.
        ASSERT_TRUE(TestServer::shared().ok()) << "the loopback test server did not start";
        HttpClient::sharedManager()->setCABundle(TestServer::shared().caBundle());
        recorder = engine::RefPtr<ReplyRecorder>(new ReplyRecorder());
        // The RefPtr took a reference of its own, so the one from new is given up here and the
        // recorder goes with the fixture.
        recorder->release();
    }
    void TearDown() override { HttpClient::sharedManager()->setCABundle(""); }

    // Sends a GET and runs frames until one more reply has arrived. A maxBody of 0 leaves the
    // request's own limit alone. The result refers to an element inside recorder->replies, so
    // finish with it before the next fetch, which may move the elements.
    const ReplyRecorder::Reply& fetch(const std::string& url, int readTimeout = 10, std::size_t maxBody = 0) {
        HttpRequest* request = makeRequest(recorder.get(), url, "probe");
        request->setTimeoutForRead(readTimeout);
        if (maxBody) request->setMaxBodySize(maxBody);
        std::size_t before = recorder->replies.size();
        HttpClient::sharedManager()->send(request);
        EXPECT_TRUE(runFramesUntil([&] { return recorder->replies.size() > before; }));
        // After a timeout there is no new reply. An empty one is added so that back() is valid and
        // the caller's checks fail in the ordinary way.
        if (recorder->replies.size() <= before) recorder->replies.resize(before + 1);
        return recorder->replies.back();
    }

    engine::RefPtr<ReplyRecorder> recorder;
};

TEST_F(HttpClientNet, AFileAnswersWithItsBodyAndCode200) {
    TestServer::shared().writeFixture("http/hello.txt", "hello");
    const auto& reply = fetch(TestServer::shared().url("http/hello.txt"));
    EXPECT_TRUE(reply.succeeded);
    EXPECT_EQ(200, reply.code);
    EXPECT_EQ("hello", reply.body);
    EXPECT_EQ("probe", reply.tag);
}

// succeeded only says that an answer came back; a caller has to read the code to tell a 404 from a
// 200. The body of the error page is delivered too.
TEST_F(HttpClientNet, AnHttpErrorStatusIsASuccessfulTransferWithThatCode) {
    struct Case { const char* path; int code; };
    for (Case c : {Case{"http/missing.txt", 404}, Case{"__status/500/x", 500}, Case{"__status/403/x", 403}}) {
        const auto& reply = fetch(TestServer::shared().url(c.path));
        EXPECT_TRUE(reply.succeeded) << c.path;
        EXPECT_EQ(c.code, reply.code) << c.path;
        EXPECT_FALSE(reply.body.empty()) << c.path;
    }
}

TEST_F(HttpClientNet, ARefusedCertificateFailsWithCodeMinusOne) {
    TestServer::shared().writeFixture("http/secret.txt", "secret");
    // Both listeners are refused before any content is handed over: the body stays empty, and the
    // reason is found in the error text.
    for (const char* listener : {"other", "wronghost"}) {
        const auto& reply = fetch(TestServer::shared().url("http/secret.txt", listener));
        EXPECT_FALSE(reply.succeeded) << listener;
        EXPECT_EQ(-1, reply.code) << listener;
        EXPECT_EQ("", reply.body) << listener;
        EXPECT_FALSE(reply.error.empty()) << listener;
    }
}

TEST_F(HttpClientNet, WithoutTheTestCaTheSystemAuthoritiesRefuseTheServer) {
    HttpClient::sharedManager()->setCABundle("");
    const auto& reply = fetch(TestServer::shared().url("http/secret.txt"));
    EXPECT_FALSE(reply.succeeded);
    EXPECT_EQ(-1, reply.code);
}

TEST_F(HttpClientNet, ATransferOverItsTimeLimitFails) {
    TestServer::shared().writeFixture("http/slow.txt", "slow");
    // The read limit is 1 against a delay of 20 in the path, so the limit is reached long before
    // the file could be answered.
    const auto& reply = fetch(TestServer::shared().url("__delay/20/http/slow.txt"), 1);
    EXPECT_FALSE(reply.succeeded);
    EXPECT_EQ(-1, reply.code);
    EXPECT_NE("slow", reply.body);
}

TEST_F(HttpClientNet, ABodyOverItsLimitFailsTheReplyAtOnce) {
    TestServer::shared().writeFixture("http/six.txt", "123456");
    // The limit is inclusive: six bytes pass with a limit of 6 and fail with 5. On failure the
    // body is dropped whole, not cut to the first five bytes.
    const auto& fits = fetch(TestServer::shared().url("http/six.txt"), 10, 6);
    EXPECT_TRUE(fits.succeeded);
    EXPECT_EQ("123456", fits.body);
    const auto& over = fetch(TestServer::shared().url("http/six.txt"), 10, 5);
    EXPECT_FALSE(over.succeeded);
    EXPECT_EQ(-1, over.code);
    EXPECT_TRUE(over.body.empty());
    // A body without a length that never ends stops at the limit, long before the time limit.
    const auto start = std::chrono::steady_clock::now();
    const auto& endless = fetch(TestServer::shared().url("__endless"), 60, 1024 * 1024);
    EXPECT_FALSE(endless.succeeded);
    // 1024 * 1024 is the 1048576 in the message. Matching it tells the size limit apart from other
    // failures, which would also give succeeded false.
    EXPECT_NE(std::string::npos, endless.error.find("over 1048576 bytes")) << endless.error;
    EXPECT_TRUE(endless.body.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(HttpClientNet, ATransferSlowerThanTheLowSpeedLimitFails) {
    const auto start = std::chrono::steady_clock::now();
    // The read limit of 60 is set high so that the low-speed rule has to end the transfer. The
    // time check below allows ten seconds on top of that rule's own period.
    const auto& slow = fetch(TestServer::shared().url("__drip/40"), 60);
    EXPECT_FALSE(slow.succeeded);
    EXPECT_NE(std::string::npos, slow.error.find("too slow")) << slow.error;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(HttpClient::LOW_SPEED_TIME + 10));
}

TEST_F(HttpClientNet, AGetFollowsThreeRedirectsAndFailsOnTheFourth) {
    TestServer::shared().writeFixture("http/end.txt", "end");
    // The number in the path counts down with each hop: 3, 2, 1, 0. The effective address
    // therefore ends at /__redirect/0/, which shows that all three redirects were followed.
    const auto& three = fetch(TestServer::shared().url("__redirect/3/http/end.txt"));
    EXPECT_TRUE(three.succeeded);
    EXPECT_EQ(200, three.code);
    EXPECT_EQ("end", three.body);
    EXPECT_NE(std::string::npos, three.effectiveUrl.find("/__redirect/0/http/end.txt"));
    // One redirect more fails the whole request: the caller gets -1, not the status of the last
    // redirect.
    const auto& four = fetch(TestServer::shared().url("__redirect/4/http/end.txt"));
    EXPECT_FALSE(four.succeeded);
    EXPECT_EQ(-1, four.code);
}

TEST_F(HttpClientNet, AnHttpsRequestNeverFollowsARedirectToPlainHttp) {
    TestServer::shared().writeFixture("http/plain.txt", "plain");
    const auto& reply = fetch(TestServer::shared().url("__to_plain/http/plain.txt"));
    EXPECT_FALSE(reply.succeeded);
    EXPECT_NE("plain", reply.body);
    // The server's own record shows that the plain request was never made, which an unexpected
    // body alone could not prove. The prefix begins at the path's start, so the /__to_plain/
    // request does not match it.
    EXPECT_TRUE(TestServer::shared().requestsWithPrefix("/http/plain.txt").empty());
}

TEST_F(HttpClientNet, APostSendsItsBodyAndTheCookieTextAsIs) {
    HttpRequest* request = makeRequest(recorder.get(), TestServer::shared().url("__echo"), "post", HttpRequest::kHttpPost);
    // The length is passed separately and must match the text: "a=1&b=2" has 7 characters.
    request->setRequestData("a=1&b=2", 7);
    // This text is not in name=value form; it has to reach the server unchanged.
    request->setCookie("1234_5678_overwrite");
    HttpClient::sharedManager()->send(request);
    // An ASSERT is needed here, since reading replies[0] from an empty list would be undefined.
    ASSERT_TRUE(runFramesUntil([&] { return recorder->replies.size() == 1; }));
    const auto& reply = recorder->replies[0];
    EXPECT_EQ(200, reply.code);
    EXPECT_NE(std::string::npos, reply.body.find("method=POST"));
    EXPECT_NE(std::string::npos, reply.body.find("cookie=1234_5678_overwrite"));
    EXPECT_NE(std::string::npos, reply.body.find("agent=Mozilla/5.0"));
    EXPECT_NE(std::string::npos, reply.body.find("body=a=1&b=2"));
}

TEST_F(HttpClientNet, ClearingTheQueueAnswersEveryWaitingRequestWithAFailedReply) {
    TestServer::shared().writeFixture("http/busy.txt", "busy");
    HttpClient* client = HttpClient::sharedManager();
    // Six slow transfers keep every worker busy, so the next two wait in the queue.
    for (int i = 0; i < HttpClient::WORKER_COUNT; ++i) {
        client->send(makeRequest(recorder.get(), TestServer::shared().url("__delay/2/http/busy.txt"), "slow"));
    }
    client->send(makeRequest(recorder.get(), TestServer::shared().url("http/busy.txt"), "waiting-1"));
    client->send(makeRequest(recorder.get(), TestServer::shared().url("http/busy.txt"), "waiting-2"));
    // Workers pick up requests on their own threads, so the queue length is polled: of eight sent,
    // six are taken and two remain. The loop gives up after 20000 waits of a millisecond.
    for (int wait = 0; wait < 20000 && client->getQueueLength() != 2; ++wait) usleep(1000);
    ASSERT_EQ(2, client->getQueueLength());
    client->clearRequestQueue();
    EXPECT_EQ(0, client->getQueueLength());
    ASSERT_TRUE(runFramesUntil([&] { return recorder->replies.size() == 8; }));
    // The cleared requests are answered first, because the six transfers are still held up by
    // their delay.
    EXPECT_EQ("waiting-1", recorder->replies[0].tag);
    EXPECT_EQ("waiting-2", recorder->replies[1].tag);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(recorder->replies[static_cast<std::size_t>(i)].succeeded);
        EXPECT_EQ(-1, recorder->replies[static_cast<std::size_t>(i)].code);
    }
    // Clearing touches only what waits in the queue: the six transfers under way complete
    // normally.
    for (std::size_t i = 2; i < 8; ++i) EXPECT_EQ(200, recorder->replies[i].code);
}

TEST_F(HttpClientNet, ReleasingTheRequestersReferenceAfterSendingKeepsTheCallback) {
    TestServer::shared().writeFixture("http/kept.txt", "kept");
    HttpRequest* request = new HttpRequest();
    request->setRequestType(HttpRequest::kHttpGet);
    request->setUrl(TestServer::shared().url("http/kept.txt"));
    request->setTag("kept");
    request->setResponseCallback(recorder.get(), httpresponse_selector(ReplyRecorder::onReply));
    HttpClient::sharedManager()->send(request);
    // This gives up the test's only reference while the request may still be in flight. The client
    // must hold its own until the callback has run.
    request->release();
    ASSERT_TRUE(runFramesUntil([&] { return recorder->replies.size() == 1; }));
    EXPECT_EQ("kept", recorder->replies[0].body);
    // With the one reply delivered nothing is pending, and the dispatcher has gone back to sleep.
    EXPECT_EQ(0, HttpClient::sharedManager()->getPendingCount());
    EXPECT_TRUE(HttpClient::sharedManager()->isDispatcherPaused());
}

// Requests that need no network: unset types are answered by the workers at once.
class HttpClientDispatch : public ::testing::Test {
protected:
    void SetUp() override {
        recorder = engine::RefPtr<ReplyRecorder>(new ReplyRecorder());
        recorder->release();
    }
    engine::RefPtr<ReplyRecorder> recorder;
};

TEST_F(HttpClientDispatch, AnUnsetRequestTypeIsNotTransferredAndFails) {
    HttpClient::sharedManager()->send(makeRequest(recorder.get(), "https://127.0.0.1:1/x", "unset", HttpRequest::kHttpUnknown));
    ASSERT_TRUE(runFramesUntil([&] { return recorder->replies.size() == 1; }));
    EXPECT_FALSE(recorder->replies[0].succeeded);
    EXPECT_EQ(-1, recorder->replies[0].code);
}

TEST_F(HttpClientDispatch, OnlyHttpAndHttpsAddressesAreTransferred) {
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "gopher://127.0.0.1/"}) {
        HttpClient::sharedManager()->send(makeRequest(recorder.get(), url, url));
    }
    // The three replies may arrive in a different order than they were sent, so the checks below
    // name them by tag and not by position.
    ASSERT_TRUE(runFramesUntil([&] { return recorder->replies.size() == 3; }));
    for (const auto& reply : recorder->replies) {
        EXPECT_FALSE(reply.succeeded) << reply.tag;
        EXPECT_EQ(-1, reply.code) << reply.tag;
        // For the file address, an empty body also shows that nothing was read from the disk.
        EXPECT_EQ("", reply.body) << reply.tag;
    }
}

TEST_F(HttpClientDispatch, TenFinishedRepliesAreHandedOutSixInOneFrameAndFourInTheNext) {
    HttpClient* client = HttpClient::sharedManager();
    for (int i = 0; i < 10; ++i) client->send(makeRequest(recorder.get(), "x", "unset", HttpRequest::kHttpUnknown));
    // Drops what the pool still holds, so that the waiting requests and replies have to live on
    // the client's own references.
    engine::AutoreleasePool::shared().drain();
    // No frames are run in this wait, so the replies pile up in the queue instead of reaching the
    // recorder.
    for (int wait = 0; wait < 20000 && client->getReplyQueueLength() < 10; ++wait) usleep(1000);
    ASSERT_EQ(10, client->getReplyQueueLength());
    // Called directly, one call stands for one frame. It hands out six of the ten and stays awake
    // for the other four; the second call empties the queue and pauses the dispatcher.
    client->dispatchResponseCallbacks(1.0f / 60);
    EXPECT_EQ(6u, recorder->replies.size());
    EXPECT_FALSE(client->isDispatcherPaused());
    client->dispatchResponseCallbacks(1.0f / 60);
    EXPECT_EQ(10u, recorder->replies.size());
    EXPECT_TRUE(client->isDispatcherPaused());
}

TEST_F(HttpClientDispatch, ARequestWithoutATargetIsStillAnsweredAndReleased) {
    HttpClient* client = HttpClient::sharedManager();
    HttpRequest* request = new HttpRequest();
    request->setRequestType(HttpRequest::kHttpUnknown);
    engine::Object* user = new engine::Object();
    request->setUserObject(user);
    user->release();
    // The count is traced as follows: new gives 1, the request's hold makes 2, the release above
    // leaves 1 and watch makes it 2 again. Only when the answered request is freed does it fall to
    // 1, the value checked at the end.
    engine::RefPtr<engine::Object> watch(user);
    client->send(request);
    request->release();
    // Without a target no reply is recorded, so the pending count is the sign that the request is
    // finished.
    ASSERT_TRUE(runFramesUntil([&] { return client->getPendingCount() == 0; }));
    EXPECT_EQ(1u, watch->retainCount());
}

TEST_F(HttpClientDispatch, WhenNoWorkerCanStartEveryRequestGetsAFailedReply) {
    // A client that already exists may have its workers running. It is destroyed first so that the
    // next sharedManager() call builds one with the switch set.
    HttpClient::destroyInstance();
    HttpClient::FAIL_WORKER_START_FOR_TESTING = true;
    HttpClient* client = HttpClient::sharedManager();
    client->send(makeRequest(recorder.get(), "https://127.0.0.1:1/x", "first"));
    client->send(makeRequest(recorder.get(), "https://127.0.0.1:1/y", "second"));
    ASSERT_TRUE(runFramesUntil([&] { return recorder->replies.size() == 2; }));
    for (const auto& reply : recorder->replies) {
        EXPECT_FALSE(reply.succeeded);
        EXPECT_EQ(-1, reply.code);
    }
    EXPECT_EQ("first", recorder->replies[0].tag);
    HttpClient::destroyInstance();
}

TEST_F(HttpClientDispatch, TheEnginesSchedulerDrivesTheDispatcherOnlyWhileRepliesArePending) {
    HttpClient* client = HttpClient::sharedManager();
    engine::Scheduler& scheduler = engine::Director::shared().scheduler();
    // The dispatcher stays registered with the scheduler even when idle; it is paused and resumed,
    // not added and removed.
    EXPECT_TRUE(scheduler.isScheduled(client, &HttpClient::dispatchResponseCallbacks));
    client->send(makeRequest(recorder.get(), "x", "unset", HttpRequest::kHttpUnknown));
    // send() itself wakes the dispatcher, before a reply exists.
    EXPECT_FALSE(scheduler.isTargetPaused(client));
    for (int frame = 0; frame < 20000 && recorder->replies.empty(); ++frame) {
        scheduler.tick(1.0f / 60);
        usleep(500);
    }
    ASSERT_EQ(1u, recorder->replies.size());
    EXPECT_TRUE(scheduler.isTargetPaused(client));
}

// Offline, a request to a server that would answer fails all the same, within the frames that
// follow and never by a transfer's time: no thread takes part.
TEST_F(HttpClientNet, OfflineEveryRequestFailsAtOnceWithoutATransfer) {
    TestServer::shared().writeFixture("http/offline.txt", "there");
    HttpClient::OFFLINE = true;
    HttpClient* client = HttpClient::sharedManager();
    engine::Scheduler& scheduler = engine::Director::shared().scheduler();
    client->send(makeRequest(recorder.get(), TestServer::shared().url("http/offline.txt"), "first"));
    client->send(makeRequest(recorder.get(), TestServer::shared().url("http/offline.txt"), "second"));
    // Even a failure known at once is not delivered from inside send(): callbacks come on a later
    // frame, so a caller is not re-entered.
    EXPECT_TRUE(recorder->replies.empty());
    // The dispatcher's first tick after it wakes only starts its timer.
    int ticks = 0;
    // Two ticks are expected: one to start the timer and one to hand out both replies. The third
    // is only a margin that the check on ticks then rules out.
    for (; ticks < 3 && recorder->replies.size() < 2; ++ticks) scheduler.tick(1.0f / 60);
    ASSERT_EQ(2u, recorder->replies.size());
    EXPECT_LE(ticks, 2);
    client->send(makeRequest(recorder.get(), TestServer::shared().url("http/offline.txt"), "third"));
    // A single tick has to deliver the third reply, with none spent on starting the timer.
    scheduler.tick(1.0f / 60);
    HttpClient::OFFLINE = false;
    ASSERT_EQ(3u, recorder->replies.size());
    for (const auto& reply : recorder->replies) {
        EXPECT_FALSE(reply.succeeded) << reply.tag;
        EXPECT_EQ(-1, reply.code) << reply.tag;
    }
    EXPECT_EQ("first", recorder->replies[0].tag);
    EXPECT_TRUE(client->isDispatcherPaused());
}

// Outside development the address is cut at the first ? or #, so a userID in the query stays out
// of the log; with development set it is logged whole.
TEST(HttpRequestLog, ReleaseBuildsLogTheAddressWithoutItsQuery) {
    struct Case { const char* url; bool development; const char* logged; };
    for (Case c : {Case{"https://h/php/consent.php?userID=abc", false, "https://h/php/consent.php"},
                   Case{"https://h/php/consent.php?userID=abc", true, "https://h/php/consent.php?userID=abc"},
                   Case{"https://h/a#frag", false, "https://h/a"},
                   Case{"https://h/plain", false, "https://h/plain"}}) {
        EXPECT_EQ(c.logged, HttpRequest::loggableUrl(c.url, c.development)) << c.url;
    }
}

TEST(HttpRequestFields, ANewRequestIsUnsetWithTheClientDefaults) {
    HttpRequest* request = HttpRequest::create();
    EXPECT_EQ(HttpRequest::kHttpUnknown, request->getRequestType());
    EXPECT_EQ(5, request->getTimeoutForConnect());
    EXPECT_EQ(10, request->getTimeoutForRead());
    EXPECT_EQ(-1, request->getBeginTime());
    EXPECT_EQ(nullptr, request->getResponse());
    // Narrowing keeps the low byte of a wide character: 0x0141 becomes 0x41, which is 'A'.
    EXPECT_EQ("AB", HttpRequest::narrow(L"\u0141B"));
}

}  // namespace
