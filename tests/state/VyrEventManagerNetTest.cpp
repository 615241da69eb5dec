/*
 * Runs the event manager with real transfers from a loopback HTTPS server, from the first poll to
 * the files in the cache folder. A test first points the server addresses at its own folder and
 * places the files there, then start() creates the managers and runs frames until the transfers
 * end. The checks look at the manager's state and also at the server's request log, which shows
 * how often something was asked for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/HttpClient.h"
#include "foundation/ServerConfig.h"
#include "tests/foundation/ContentTestSupport.h"
#include "tests/foundation/NetTestSupport.h"
#include "tests/state/EventTestSupport.h"
#include "tests/state/RulesTestSupport.h"
#include "tests/support/TestServer.h"

namespace {

std::string fixture(const std::string& name) { return readWholeFile(std::string(SOLVANE_SOURCE_DIR) + "/assets/fixtures/" + name); }
// These files are read from the build folder, not the source tree, so they must exist there before
// the tests run.
std::string markedFixture(const std::string& name) { return readWholeFile(std::string(SOLVANE_BINARY_DIR) + "/fixtures/" + name); }

// The timed events against the project's HTTPS server on loopback: the poll on the game server,
// the description and layouts through the content service, the server time for trusted time.
class EventsNet : public RulesFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestServer::shared().ok()) << "the loopback test server did not start";
        RulesFixture::SetUp();
        // The client needs the test server's own certificate authority, or it could not verify the
        // HTTPS connections. TearDown clears it again.
        HttpClient::sharedManager()->setCABundle(TestServer::shared().caBundle());
        ContentEvents::install();
        VyrContentManager::Receivers receivers;
        // Passes the news of a finished event file from the content service to the event manager,
        // which otherwise would not hear through this link that its description has arrived.
        receivers.eventFileDownloaded = [] { VyrEventManager::sharedManager()->onFileDownloaded(); };
        VyrContentManager::setReceivers(receivers);
        // The test's name is part of each path, so files and logged requests of one test can't be
        // mistaken for another's. It has to be set before the first serve(), which puts it in
        // front of the path.
        base = std::string("events/") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        serve("game/config/v1.4.0/version.cfg", fixture("version.cfg"));
        serve("game/api/get-server-timestamp.json",
              StringUtil::formatString("{\"result\":\"success\",\"timestamp\":%lld}", static_cast<long long>(kNow)));
    }
    void TearDown() override {
        // Transfers must end before the receivers and the folders go, or a late reply would reach
        // a half dismantled fixture.
        settle();
        VyrContentManager::setReceivers(VyrContentManager::Receivers());
        HttpClient::sharedManager()->setCABundle("");
        RulesFixture::TearDown();
    }

    // The prefix goes only into the game server's address. A test can so delay the poll while
    // content, s3 and trust requests are answered normally.
    void configure(const std::string& gamePrefix = std::string()) {
        const TestServer& server = TestServer::shared();
        ServerConfig::configure(server.url(gamePrefix + base + "game/"), server.url(base + "cdn/"), server.url(base + "s3/"),
                                server.url(base + "trust/"));
    }
    void serve(const std::string& path, const std::string& body) { TestServer::shared().writeFixture(base + path, body); }
    void serveArchive(const std::string& archive, const std::string& entry, const std::string& bytes) {
        ASSERT_TRUE(TestServer::writePythonZip(base + "cdn/assets/v1.4.0.1/" + archive, {{entry, bytes}}));
    }
    // Each layout is a zip within a zip: the inner one is built in the local folder, read back,
    // and packed as the single entry of the served archive. For id 1 and version 3 the button is
    // served as event1_button.zip.zip.r3 and unpacks to event1_button.zip.
    void serveLayouts(int id, int version) {
        for (const char* name : {"button", "startPopup", "infoPopup", "endPopup", "environment", "enemy1", "interface"}) {
            const std::string file = StringUtil::formatString("event%d_%s.zip", id, name);
            std::string layout;
            ASSERT_TRUE(TestServer::writePythonZip(folders.base + file, {{"layout.json", "{}"}}));
            layout = readWholeFile(folders.base + file);
            serveArchive(StringUtil::formatString("%s.zip.r%d", file.c_str(), version), file, layout);
        }
    }
    std::vector<std::string> requests(const std::string& prefix) { return TestServer::shared().requestsWithPrefix("/" + base + prefix); }
    void settle() { runFramesUntil([] { return HttpClient::sharedManager()->getPendingCount() == 0; }); }
    // Starts the content service and the event manager and lets every transfer finish.
    VyrEventManager* start() {
        // The content service comes first because the event manager's downloads go through it.
        // Settling twice at the end leaves room for transfers that begin only once an earlier one
        // has finished.
        VyrContentManager::sharedManager();
        settle();
        VyrEventManager* events = VyrEventManager::sharedManager();
        settle();
        settle();
        return events;
    }
    // Lets the clock run on so that the throttled requests may go out again, a minute at a time.
    void passMinutes(VyrEventManager* events, int minutes) {
        for (int i = 1; i <= minutes; ++i) {
            // Steps of 62 seconds land just past each full minute. Five steps reach 310 seconds,
            // which is also beyond the five minutes between polls.
            NumberUtil::setFixedTime(kNow + 62 * i);
            events->updateEvent();
            settle();
        }
    }

    std::string base;
};

TEST_F(EventsNet, TheCurrentEventIsPolledFetchedCheckedAndShown) {
    configure();
    serve("game/config/v1.4.0/event.json", fixture("event.json"));
    serveArchive("event1.json.zip.r3", "event1.json", markedFixture("event1.json"));
    serveLayouts(1, 3);
    VyrEventManager* events = start();
    EXPECT_EQ(1, events->getServerEventId());
    EXPECT_EQ(3, events->getServerEventVersion());
    EXPECT_EQ(1, VyrEventManager::getEventId());
    EXPECT_EQ(1699900000, events->getStartTime());
    EXPECT_EQ(1700500000, events->getEndTime());
    EXPECT_EQ(std::vector<int>({100, 250, 500, 1000, 2500}), events->getMilestones());
    ASSERT_EQ(1u, requests("game/config/v1.4.0/event.json").size());
    // The time in the query is the fixed clock's, so the request can be compared with a constant.
    EXPECT_NE(std::string::npos, requests("game/config/v1.4.0/event.json").front().find("?time=1700000000&rcb="));
    EXPECT_TRUE(events->getShowBasicUI());
    // The served timestamp makes the player's time valid, and getShowUI needs that in addition to
    // what getShowBasicUI asks for.
    EXPECT_TRUE(user()->isTimeValid());
    EXPECT_TRUE(events->getShowUI());
    EXPECT_TRUE(VyrContentManager::sharedManager()->getHasFiles(events->getFiles()));
    // A second poll waits for its five minutes.
    events->getServerEventId();
    settle();
    EXPECT_EQ(1u, requests("game/config/v1.4.0/event.json").size());
}

TEST_F(EventsNet, AnExpiredEventIsTakenButNotShown) {
    configure();
    serve("game/config/v1.4.0/event.json", "{\"eventId\":2,\"eventVersion\":2}");
    serveArchive("event2.json.zip.r2", "event2.json", markedFixture("event2.json"));
    serveLayouts(2, 2);
    VyrEventManager* events = start();
    // The id follows the poll even though the event ended long before the fixed clock's time. Time
    // left and progress stop at 0 and don't go negative.
    EXPECT_EQ(2, VyrEventManager::getEventId());
    EXPECT_EQ(1690600000, events->getEndTime());
    EXPECT_FALSE(events->getShowBasicUI());
    EXPECT_FALSE(events->getShowUI());
    EXPECT_EQ(0, events->getTimeLeft());
    EXPECT_EQ(0.0f, events->getGlobalProgressRatio());
}

TEST_F(EventsNet, AForgedMarkIsDeletedAndFetchedAgainOnlyOnce) {
    configure();
    serve("game/config/v1.4.0/event.json", fixture("event.json"));
    EventDescription forged;
    // The period includes the present, so the dates give no reason to hide the event. What is
    // wrong is the mark, 32 times the letter a.
    forged.start = kNow - 100;
    forged.end = kNow + 100000;
    serveArchive("event1.json.zip.r3", "event1.json", forged.json(std::string(32, 'a')));
    serveLayouts(1, 3);
    VyrEventManager* events = start();
    // The waiting gives a repeated download the chance to show up in the request log, which is
    // counted below.
    passMinutes(events, 5);
    EXPECT_EQ(0, events->getStartTime());
    EXPECT_FALSE(fileExists(folders.cache + "event1.json"));
    EXPECT_FALSE(events->getShowBasicUI());
    // Five minutes of updates fetch the forged copy once more at most.
    const std::size_t fetches = requests("cdn/assets/v1.4.0.1/event1.json.zip").size();
    EXPECT_GE(fetches, 1u);
    EXPECT_LE(fetches, 2u);
}

TEST_F(EventsNet, ATruncatedArchiveStoresNothing) {
    configure();
    serve("game/config/v1.4.0/event.json", fixture("event.json"));
    ASSERT_TRUE(TestServer::writePythonZip(folders.base + "whole.zip", {{"event1.json", markedFixture("event1.json")}}));
    const std::string whole = readWholeFile(folders.base + "whole.zip");
    // A zip keeps its directory at the end, so the first half can't be opened although its
    // transfer succeeds.
    serve("cdn/assets/v1.4.0.1/event1.json.zip.r3", whole.substr(0, whole.size() / 2));
    VyrEventManager* events = start();
    // Switching to an event needs only the poll's reply. The start stays 0 because no description
    // could be read.
    EXPECT_EQ(1, VyrEventManager::getEventId());
    EXPECT_EQ(0, events->getStartTime());
    EXPECT_FALSE(fileExists(folders.cache + "event1.json"));
    EXPECT_FALSE(events->getShowBasicUI());
}

TEST_F(EventsNet, AMissingPollChangesNothing) {
    configure();
    VyrEventManager* events = start();
    EXPECT_EQ(1u, requests("game/config/v1.4.0/event.json").size());
    // -1 means that no usable reply has come yet, which differs from 0 for no event.
    EXPECT_EQ(-1, events->getServerEventId());
    EXPECT_EQ(0, VyrEventManager::getEventId());
    EXPECT_TRUE(requests("cdn/assets/v1.4.0.1/event").empty());
}

TEST_F(EventsNet, AServerThatDoesNotAnswerHoldsNothingUp) {
    // start() can't be used in this test, since it would wait until the delayed reply is in.
    configure("__delay/3/");
    serve("game/config/v1.4.0/event.json", fixture("event.json"));
    VyrContentManager::sharedManager();
    VyrEventManager* events = VyrEventManager::sharedManager();
    // Frames keep running while the poll is out, and no second poll is sent meanwhile.
    for (int frame = 0; frame < 60; ++frame) {
        HttpClient::sharedManager()->dispatchResponseCallbacks(1.0f / 60);
        engine::AutoreleasePool::shared().drain();
        EXPECT_EQ(-1, events->getServerEventId());
        events->updateEvent();
    }
    EXPECT_EQ(0, VyrEventManager::getEventId());
    EXPECT_FALSE(events->getShowBasicUI());
    EXPECT_GE(HttpClient::sharedManager()->getPendingCount(), 1);
    settle();
    EXPECT_EQ(1, events->getServerEventId());
    // The log holds the path with its delay prefix, so requests(), which begins at the test's
    // folder, would not find it. One entry proves that the sixty frames sent no further poll.
    EXPECT_EQ(1u, TestServer::shared().requestsWithPrefix("/__delay/3/" + base + "game/config/v1.4.0/event.json").size());
}

}  // namespace
