/*
 * Checks the rules of a timed event without any transfer: its files are written straight into the
 * cache folder and the poll's reply is passed to the manager's callback. From there the tests
 * follow the event through being shown, entered, played and claimed. Two times matter throughout,
 * the fixed clock and the server time saved with the player, and a test that moves the first
 * usually has to renew the second.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/HttpRequest.h"
#include "foundation/HttpResponse.h"
#include "tests/state/EventTestSupport.h"
#include "tests/state/RulesTestSupport.h"

namespace {

// The event side of the player, with the event's files already in the cache folder and the poll
// reply handed over directly.
class Events : public RulesFixture {
protected:
    // The default event began a day ago and has exactly five days left.
    void SetUp() override {
        RulesFixture::SetUp();
        description.start = kNow - 86400;
        description.end = kNow + 5 * 86400;
        trustTheClock();
    }

    // Saves the present clock time as the server's. After each setFixedTime this has to be
    // repeated, or the saved moment lags behind and the event may not count as over.
    void trustTheClock() { user()->setLongValueForKey(NumberUtil::getCurrentTime(), "server_time"); }
    void storeFiles(const EventDescription& event, bool layouts = true) {
        writeWholeFile(folders.cache + "event" + std::to_string(event.eventId) + ".json", event.json());
        const std::vector<std::string> names = {"button", "startPopup", "infoPopup", "endPopup", "environment", "enemy1", "interface"};
        for (const std::string& name : names) {
            if (!layouts && name != "button") continue;
            const std::string file = folders.cache + "event" + std::to_string(event.eventId) + "_" + name + ".zip";
            // Only the four signature bytes of a zip and some text are written, so the file can't
            // be unpacked; these tests need no more than its presence.
            writeWholeFile(file, "PK\x03\x04 layout");
            // The version is kept as text in a companion file beside the layout, as in
            // event1_button.zip.string.
            writeWholeFile(file + ".string", std::to_string(event.version));
        }
    }
    // The response is marked as succeeded for any code, so with 500 only the status tells the
    // manager to ignore the body.
    void reply(int eventId, int version, int code = 200) {
        HttpRequest* request = HttpRequest::create();
        request->setTag("update");
        HttpResponse* response = new HttpResponse(request);
        response->setResponseCode(code);
        response->setSucceed(true);
        const std::string body = StringUtil::formatString("{\"eventId\":%d,\"eventVersion\":%d}", eventId, version);
        response->getResponseData().assign(body.begin(), body.end());
        events()->onHttpRequestCompleted(nullptr, response);
        // Gives up the reference that came with new, once the callback has returned.
        response->release();
    }
    VyrEventManager* events() { return VyrEventManager::sharedManager(); }
    // The files go first, so that the description is already in the cache when the reply names its
    // event.
    void announce(const EventDescription& event) {
        storeFiles(event);
        reply(event.eventId, event.version);
    }

    EventDescription description;
};

TEST_F(Events, BeforeAnyReplyNothingIsSwitchedOrRead) {
    description.eventId = 1;
    // Files in the cache are not enough: without a reply no event is chosen and the description
    // stays unread.
    storeFiles(description);
    EXPECT_EQ(-1, events()->getServerEventId());
    EXPECT_EQ(0, VyrEventManager::getEventId());
    EXPECT_EQ(0, events()->getStartTime());
    EXPECT_FALSE(events()->getShowBasicUI());
}

TEST_F(Events, ASoundDescriptionIsTakenAndTheEventShown) {
    announce(description);
    EXPECT_EQ(1, events()->getServerEventId());
    EXPECT_EQ(1, VyrEventManager::getEventId());
    EXPECT_EQ(description.start, events()->getStartTime());
    EXPECT_EQ(description.end, events()->getEndTime());
    EXPECT_EQ(description.milestones, events()->getMilestones());
    EXPECT_EQ(description.rewards, events()->getRewards());
    EXPECT_TRUE(events()->getShowBasicUI());
    EXPECT_TRUE(events()->getShowUI());
    EXPECT_TRUE(events()->getIsActive());
    EXPECT_TRUE(events()->getRequiresValidTime());
    EXPECT_FALSE(events()->getGameIsOutOfDate());
    EXPECT_EQ("5 DAYS LEFT", events()->getTimeLeftString());
}

TEST_F(Events, AForgedOrMismatchedDescriptionChangesNothingAndGoes) {
    const std::string path = folders.cache + "event1.json";
    EventDescription upper = description;
    storeFiles(upper);
    // The mark is right except for its upper case letters, so the comparison must respect case.
    writeWholeFile(path, upper.json(StringUtil::toUpperCase(upper.mark())));
    reply(1, 3);
    EXPECT_EQ(0, events()->getStartTime());
    EXPECT_FALSE(fileExists(path));
    EXPECT_FALSE(events()->getShowBasicUI());

    EventDescription other = description;
    // This description carries its own correct mark but names event 8 inside the file of event 1.
    // The file is written anew each time because the previous refusal deleted it.
    other.eventId = 8;
    writeWholeFile(path, other.json());
    reply(1, 3);
    EXPECT_EQ(0, events()->getStartTime());
    EXPECT_FALSE(fileExists(path));

    // The comma before the closing brace makes this invalid JSON, which ends the same way as a
    // wrong mark.
    writeWholeFile(path, "{\"_version\":3,\"eventId\":1,}");
    reply(1, 3);
    EXPECT_FALSE(fileExists(path));
    EXPECT_EQ(0, events()->getStartTime());
}

TEST_F(Events, AnEnteredEventIsKeptUntilItIsClaimed) {
    description.eventId = 6;
    announce(description);
    // Entering ties the player to event 6, so announcing event 7 changes nothing until the prize
    // is claimed.
    events()->setHasSeenEvent(true);
    EXPECT_EQ(VyrEventManager::STATE_ENTERED, user()->getEventState(6));
    EventDescription next = description;
    next.eventId = 7;
    announce(next);
    EXPECT_EQ(6, VyrEventManager::getEventId());
    // A claimed event is never switched to again.
    user()->setEventState(9, VyrEventManager::STATE_CLAIMED);
    user()->setEventState(6, VyrEventManager::STATE_CLAIMED);
    // With 6 claimed a switch is possible again, but 9 is marked as claimed too and is passed
    // over. Only the reply naming 7 moves on.
    reply(9, 3);
    EXPECT_EQ(6, VyrEventManager::getEventId());
    reply(7, 3);
    EXPECT_EQ(7, VyrEventManager::getEventId());
}

TEST_F(Events, ServerEventIdsOutsideTheRangeReadAsNone) {
    reply(1500, 3);
    EXPECT_EQ(0, events()->getServerEventId());
    // 1024 is still accepted, while 1500 read as 0. The failed reply after it leaves the last good
    // id standing.
    reply(1024, 3);
    EXPECT_EQ(1024, events()->getServerEventId());
    reply(5, 4, 500);
    EXPECT_EQ(1024, events()->getServerEventId());
}

TEST_F(Events, EnemiesAccrueEveryHalfMinuteWithAnOutbreakBonus) {
    announce(description);
    events()->setHasSeenEvent(true);
    // Right after entering: counted from the start and the bonus due at once, up to 30.
    EXPECT_EQ(30, events()->getEnemyCount());
    user()->setIntValueForKey(3, "event_enemies");
    // 95 seconds hold three full half minutes, so 3 enemies become 6. The 5 seconds left over are
    // not lost: the saved time moves to kNow - 5, not to kNow.
    user()->setLongValueForKey(kNow - 95, "event_last_enemy_time");
    user()->setLongValueForKey(kNow - 100, "event_last_outbreak_time");
    EXPECT_FALSE(events()->getIsReadyForOutbreak());
    EXPECT_EQ(6, events()->calculateEnemyCount(true));
    EXPECT_EQ(kNow - 5, user()->getLongValueForKey("event_last_enemy_time"));
    user()->setIntValueForKey(20, "event_enemies");
    // Ten seconds add nothing, so the rise from 20 to 30 comes from the outbreak alone, due 601
    // seconds after the last one. Paying it sets the outbreak time to now.
    user()->setLongValueForKey(kNow - 10, "event_last_enemy_time");
    user()->setLongValueForKey(kNow - 601, "event_last_outbreak_time");
    EXPECT_TRUE(events()->getIsReadyForOutbreak());
    EXPECT_EQ(30, events()->calculateEnemyCount(true));
    EXPECT_EQ(kNow, user()->getLongValueForKey("event_last_outbreak_time"));
    events()->decrementEnemies();
    EXPECT_EQ(29, events()->getEnemyCount());
    events()->incrementScore();
    events()->incrementScore();
    EXPECT_EQ(2, events()->getScore());
}

TEST_F(Events, CommunityProgressRisesPastOneTowardsItsEnd) {
    description.start = kNow;
    description.end = kNow + 1000;
    announce(description);
    const struct {
        long offset;
        // The event lasts 1000 seconds, so the offsets are its start, middle and end. Progress is
        // not linear: 0.41 at half time, then past 1 to about 1.179.
        float ratio;
    } table[] = {{0, 0.0f}, {500, 0.41f}, {1000, 1.179f}};
    for (const auto& row : table) {
        NumberUtil::setFixedTime(kNow + row.offset);
        trustTheClock();
        EXPECT_NEAR(row.ratio, events()->getGlobalProgressRatio(), 1e-3) << row.offset;
    }
}

TEST_F(Events, TheTimeTextCountsDownThenAsksForTheClaim) {
    announce(description);
    // Three days and five hours read as 3 days, so the text rounds down. With 47 hours left it has
    // changed to hours, minutes and seconds.
    NumberUtil::setFixedTime(description.end - (3 * 86400 + 5 * 3600));
    trustTheClock();
    EXPECT_EQ("3 DAYS LEFT", events()->getTimeLeftString());
    NumberUtil::setFixedTime(description.end - 47 * 3600);
    trustTheClock();
    EXPECT_EQ(NumberUtil::formatTimeScoreHoursMinutesSeconds(47 * 3600), events()->getTimeLeftString());
    events()->setHasSeenEvent(true);
    NumberUtil::setFixedTime(description.end + 60);
    // The clock is past the end but the saved server time is 10 seconds short of it, so the event
    // reads as ended without offering the prize. Once the server time passes the end too, the
    // claim opens.
    user()->setLongValueForKey(description.end - 10, "server_time");
    EXPECT_EQ("ENDED", events()->getTimeLeftString());
    EXPECT_FALSE(events()->getHasEnded(true));
    user()->setLongValueForKey(description.end + 30, "server_time");
    EXPECT_EQ("CLAIM PRIZE!", events()->getTimeLeftString());
    EXPECT_TRUE(events()->getHasEnded(true));
}

TEST_F(Events, TheFinalPrizePaysEveryPartOnce) {
    announce(description);
    events()->setHasSeenEvent(true);
    // Experience raises the rank first, because the prestige part of the prize grows with it. The
    // rank is then read before the claim, to work out the expected amount.
    for (int i = 0; i < 40; ++i) user()->addXP(1000000);
    const std::int64_t rank = user()->getRank();
    NumberUtil::setFixedTime(description.end + 60);
    trustTheClock();
    const std::int64_t diamonds = user()->getTotalDiamonds();
    events()->doClaim();
    EXPECT_EQ(CrateTypeNS::ELITE, events()->getLastClaimedCrateType());
    // Seven points per rank, rounded up to a multiple of five: rank 3 would give 21, then 4.2
    // rounded up to 5, and so 25.
    const int points = static_cast<int>(std::ceil(7.0f * static_cast<float>(rank) / 5.0f) * 5.0f);
    EXPECT_EQ(points, user()->getTotalPrestigePoints());
    EXPECT_EQ(points, events()->getLastClaimedReward().prestige);
    EXPECT_EQ(diamonds + 15, user()->getTotalDiamonds());
    EXPECT_EQ(15, events()->getLastClaimedReward().diamonds);
    EXPECT_EQ(VyrEventManager::STATE_CLAIMED, user()->getEventState(1));
    // The event is already marked as claimed, so a second call adds no more points.
    events()->doClaim();
    EXPECT_EQ(points, user()->getTotalPrestigePoints());
}

TEST_F(Events, TwoPartsOfOneKindAreBothShownAndHugeValuesSaturate) {
    // The two diamond parts add up to 12, and the prestige value is larger than a 32-bit int can
    // hold, so it must not wrap to a negative number. The unknown kind and the part without a
    // colon are skipped, and with no crate listed the crate type stays -1.
    description.finalReward = "diamonds:5,diamonds:7,prestige:99999999999,planetoids:2K,junk:1,x";
    announce(description);
    events()->setHasSeenEvent(true);
    NumberUtil::setFixedTime(description.end + 60);
    trustTheClock();
    events()->doClaim();
    EXPECT_EQ(12, events()->getLastClaimedReward().diamonds);
    EXPECT_EQ(-1, events()->getLastClaimedCrateType());
    EXPECT_GT(events()->getLastClaimedReward().prestige, 0);
    // 2K stands for 2000 and is multiplied by the player's rank.
    EXPECT_NEAR(2000.0 * static_cast<double>(user()->getRank()),
                BigNumber::create(events()->getLastClaimedReward().credits)->getApproximateValue(), 1e-6);
}

TEST_F(Events, WithoutTrustedTimeOnlyATestEventCanBeEntered) {
    announce(description);
    // Without a saved server time the basic UI remains, but the full UI is hidden and entering has
    // no effect.
    user()->removeValueForKey("server_time");
    EXPECT_TRUE(events()->getShowBasicUI());
    EXPECT_FALSE(events()->getShowUI());
    events()->setHasSeenEvent(true);
    EXPECT_FALSE(events()->getHasSeenEvent());
    EventDescription test = description;
    test.eventId = 2;
    // The flag lifts the need for a valid time. Event 2 can take over from event 1 because that
    // one was never entered.
    test.cheat = true;
    announce(test);
    EXPECT_FALSE(events()->getRequiresValidTime());
    events()->setHasSeenEvent(true);
    EXPECT_TRUE(events()->getHasSeenEvent());
}

TEST_F(Events, ADescriptionForANewerGameHidesTheEvent) {
    // The description asks for a higher version than the game has, so it is read but its UI stays
    // hidden.
    description.gameVersion = 2;
    announce(description);
    EXPECT_TRUE(events()->getGameIsOutOfDate());
    EXPECT_FALSE(events()->getShowUI());
}

TEST_F(Events, MilestonesFallBackToTheirDefaults) {
    // Empty lists in the description are replaced by built-in ones, so callers still find five
    // milestones and a last reward.
    description.milestones.clear();
    description.rewards.clear();
    announce(description);
    EXPECT_EQ(std::vector<int>({100, 200, 300, 400, 5000}), events()->getMilestones());
    EXPECT_EQ("planetoids:1T", events()->getRewards().back());
}

}  // namespace
