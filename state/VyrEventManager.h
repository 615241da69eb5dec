#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "state/CrateReward.h"

class HttpClient;
class HttpResponse;

/// Timed events: polls the game server for the current event, reconciles it with the player's,
/// fetches and checks the event's description and layouts through the content manager, and runs
/// the player's side of the event: when its interface shows, time left, the simulated community
/// progress, waiting event enemies, the score, the milestones and the final prize.
///
/// The description carries a salted MD5 mark; the salt is a build setting shared with whoever
/// makes the event files, and it is never logged. A description that fails its mark or names
/// another event is deleted with its version note and nothing of it is used; it is fetched again
/// at most once per 61 seconds. A process-wide singleton (reference counted, so that it can
/// receive HTTP replies); main thread only.
class VyrEventManager : public engine::Object {
public:
    /// Event states kept per event id in the saved state.
    enum EventState { STATE_NOT_SEEN = 0, STATE_ENTERED = 1, STATE_CLAIMED = 2 };
    static constexpr int ENEMY_SECONDS = 30;
    static constexpr int OUTBREAK_ENEMIES = 15;
    /// Seconds after an outbreak bonus before the next one is due.
    static constexpr int getOutbreakInterval() { return 600; }
    /// The most event enemies that wait at once.
    static constexpr int getEnemyLimit() { return 30; }

    /// Creates the manager on first use, which sends the first poll.
    static VyrEventManager* sharedManager();
    void init();

    // ---- Files, polling and downloads ----
    void updateEvent();
    /// The player's event ("event_id"; 0 none).
    static int getEventId();
    /// The event the server announced (-1 before any reply); polls when the last poll is more
    /// than 300 seconds old.
    int getServerEventId();
    int getServerEventVersion() const { return serverEventVersion_; }
    void doTalkToTheServer();
    void onHttpRequestCompleted(HttpClient* client, HttpResponse* response);
    void onFileDownloaded() { updateEvent(); }
    std::vector<std::string> getFiles() const;
    bool getContentIsReady();
    void downloadEventInfo();
    void downloadEventIcon();
    void doDownloadEventFile(const std::string& name, const std::string& kind);
    bool getGameIsOutOfDate() const { return outOfDate_; }
    bool getRequiresValidTime() const { return !testEvent_; }
    /// Seconds since the epoch of the last request of a kind; 0 when never.
    std::int64_t getDownloadStamp(const std::string& kind) const;

    /// The integrity text of a description, without its salt.
    static std::string integrityText(int eventId, int version, std::int64_t start, std::int64_t end, bool cheat,
                                     const std::vector<int>& milestones, const std::vector<std::string>& rewards,
                                     const std::string& finalReward);
    /// The lower-case MD5 mark of an integrity text under the build's salt.
    static std::string markOf(const std::string& integrity);

    // ---- Progress, enemies and rewards ----
    bool getShowBasicUI();
    bool getShowUI();
    bool getIsActive();
    bool getHasSeenEvent();
    void setHasSeenEvent(bool unused);
    std::int64_t getTimeLeft();
    std::string getTimeLeftString();
    std::int64_t getStartTime() const { return startTime_; }
    std::int64_t getEndTime() const { return endTime_; }
    float getGlobalProgressRatio();
    bool getHasEnded(bool verify);
    int getEnemyCount() { return calculateEnemyCount(false); }
    int calculateEnemyCount(bool save);
    void decrementEnemies();
    bool getIsReadyForOutbreak();
    int getScore();
    void incrementScore();
    std::vector<int> getMilestones() const;
    std::vector<std::string> getRewards() const;
    void doClaim();

    /// Receiver of the claimed prize (the reveal's inputs), set at start-up.
    static void setRevealReceiver(void (*receiver)(int crateType, const CrateReward& reward));
    int getLastClaimedCrateType() const { return lastClaimedCrateType_; }
    const CrateReward& getLastClaimedReward() const { return lastClaimedReward_; }

    static void destroyForTesting();

private:
    VyrEventManager() = default;
    void stamp(const std::string& kind);
    bool readDescription(int eventId, const std::string& name);
    bool timeIsTrusted();

    std::map<std::string, std::int64_t> stamps_;
    int serverEventId_ = -1;
    int serverEventVersion_ = 0;
    std::uint32_t nextContentCheck_ = 0;
    bool contentReady_ = false;
    bool outOfDate_ = false;
    std::int64_t startTime_ = 0;
    std::int64_t endTime_ = 0;
    std::vector<int> milestones_;
    std::vector<std::string> rewards_;
    std::string finalReward_;
    bool testEvent_ = false;

    int lastClaimedCrateType_ = -1;
    CrateReward lastClaimedReward_;
};
