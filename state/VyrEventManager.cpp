/*
 * Runs a timed event from the server's announcement to the claimed prize. A poll brings an event
 * id and version; updateEvent then decides which event the player is on, fetches its description
 * and icon, and later its layouts, and the reply handler calls updateEvent again. The id, enemies,
 * score and state are kept through VyrUserManager, while dates, milestones and prizes come from a
 * description whose mark has been checked. Stamps per download kind space out the requests.
 * Progress moves from not seen through entered to claimed, and doClaim pays only an entered event
 * whose end the server time confirms.
 */
#include "state/VyrEventManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "engine/core/Director.h"
#include "foundation/BigNumber.h"
#include "foundation/HttpClient.h"
#include "foundation/HttpRequest.h"
#include "foundation/HttpResponse.h"
#include "foundation/JSONObject.h"
#include "foundation/JSONUtil.h"
#include "foundation/JSONValue.h"
#include "foundation/MathUtil.h"
#include "foundation/NumberUtil.h"
#include "foundation/ServerConfig.h"
#include "foundation/StringUtil.h"
#include "foundation/TimeUtil.h"
#include "foundation/VyrContentManager.h"
#include "foundation/DebugManager.h"
#include "state/VyrCrateManager.h"
#include "state/VyrUserManager.h"

#ifndef SOLVANE_EVENT_MARK_SALT
#error "SOLVANE_EVENT_MARK_SALT must come from the build settings"
#endif

namespace {

// Holds the reference that came with new; destroyForTesting gives it back.
VyrEventManager* g_instance = nullptr;
void (*g_reveal)(int, const CrateReward&) = nullptr;

constexpr std::int64_t kPollSeconds = 300;
// The description, the icon and the layout files each have a stamp of their own, so this wait
// applies to each kind separately.
constexpr std::int64_t kDownloadSeconds = 61;
constexpr std::size_t kLargestReply = 524288;
// A description that failed its checks this often for one version is not fetched again until
// the server announces another version.
constexpr int kFetchesPerBadVersion = 2;

const char* const kKeyEventId = "event_id";
const char* const kKeyEnemies = "event_enemies";
const char* const kKeyScore = "event_score";
const char* const kKeyLastEnemyTime = "event_last_enemy_time";
const char* const kKeyLastOutbreakTime = "event_last_outbreak_time";

std::int64_t now() { return NumberUtil::getCurrentTime(); }

VyrUserManager* user() { return VyrUserManager::sharedManager(); }

// Casting a double outside the range of int is undefined in C++, so prize amounts go through the
// saturating conversion.
int saturatedInt(double value) { return NumberUtil::truncateSaturated<int>(value); }

// Failed descriptions counted by server version. The map lives outside the instance, which is why
// destroyForTesting clears it separately.
std::map<int, int>& badFetches() {
    static std::map<int, int> fetches;
    return fetches;
}

}  // namespace

VyrEventManager* VyrEventManager::sharedManager() {
    if (!g_instance) {
        // Assigned before init, because init runs updateEvent, and a call back to sharedManager
        // from there must find this instance.
        g_instance = new VyrEventManager();
        g_instance->init();
    }
    return g_instance;
}

void VyrEventManager::destroyForTesting() {
    if (g_instance) g_instance->release();
    g_instance = nullptr;
    badFetches().clear();
}

// The receiver is a plain global: it may be set before the manager exists and stays in place after
// destroyForTesting. With none set, doClaim pays without a reveal.
void VyrEventManager::setRevealReceiver(void (*receiver)(int, const CrateReward&)) { g_reveal = receiver; }

void VyrEventManager::init() {
    // -1 means that no reply has come yet, as opposed to 0, which a reply can bring; updateEvent
    // moves the player only for an id of 0 or more.
    serverEventId_ = -1;
    updateEvent();
}

void VyrEventManager::stamp(const std::string& kind) { stamps_[kind] = now(); }

std::int64_t VyrEventManager::getDownloadStamp(const std::string& kind) const {
    auto it = stamps_.find(kind);
    // A kind never stamped answers 0, so its age is the whole current time and the first request
    // goes out without waiting.
    return it == stamps_.end() ? 0 : it->second;
}

bool VyrEventManager::timeIsTrusted() { return user()->isTimeValid(); }

// ---- Files, polling and downloads ----

int VyrEventManager::getEventId() { return VyrUserManager::sharedManager()->getIntValueForKey(kKeyEventId); }

int VyrEventManager::getServerEventId() {
    // The request is answered later, so this call still returns the id of the previous reply, or
    // -1 before the first.
    if (now() - getDownloadStamp("update") > kPollSeconds) doTalkToTheServer();
    return serverEventId_;
}

void VyrEventManager::doTalkToTheServer() {
    // Stamped before sending, so further calls within the next 300 seconds, including those from
    // the reply handler, do not start a second poll.
    stamp("update");
    HttpRequest* request = HttpRequest::create();
    request->setRequestType(HttpRequest::kHttpGet);
    const long cacheBuster = static_cast<long>(MathUtil::random() * 1000000.0f);
    // The time and a random number make each address different, which keeps caches from answering
    // with an old announcement.
    request->setUrl(ServerConfig::CONFIG_URL + "event.json" +
                    StringUtil::formatString("?time=%ld&rcb=%ld", static_cast<long>(now()), cacheBuster));
    request->setTag("update");
    request->setTimeoutForRead(60);
    request->setResponseCallback(this, httpresponse_selector(VyrEventManager::onHttpRequestCompleted));
    HttpClient::sharedManager()->send(request);
    user()->isTimeValid();
}

std::vector<std::string> VyrEventManager::getFiles() const {
    // Names are built for the player's event, which can differ from the server's while an entered
    // event is being finished.
    const int id = getEventId();
    static const char* const patterns[] = {"event%d_button.zip",      "event%d_startPopup.zip", "event%d_infoPopup.zip",
                                           "event%d_endPopup.zip",    "event%d_environment.zip", "event%d_enemy1.zip",
                                           "event%d_interface.zip"};
    std::vector<std::string> files;
    for (const char* pattern : patterns) files.push_back(StringUtil::formatString(pattern, id));
    return files;
}

std::string VyrEventManager::integrityText(int eventId, int version, std::int64_t start, std::int64_t end, bool cheat,
                                           const std::vector<int>& milestones, const std::vector<std::string>& rewards,
                                           const std::string& finalReward) {
    // The order and formats are part of the contract with whoever makes the mark; any change here
    // makes readDescription refuse existing descriptions. Event 7, version 2, start 100, end 200
    // and no cheat give "721002000"; milestones, rewards and the final prize follow.
    std::string text = StringUtil::formatString("%d%d%ld%ld%d", eventId, version, static_cast<long>(start),
                                                static_cast<long>(end), cheat ? 1 : 0);
    for (int milestone : milestones) text += StringUtil::formatString("%d", milestone);
    for (const std::string& reward : rewards) text += reward;
    return text + finalReward;
}

std::string VyrEventManager::markOf(const std::string& integrity) {
    return StringUtil::toMD5(std::string(SOLVANE_EVENT_MARK_SALT) + integrity);
}

// Reads and checks the player's description; answers whether it was used.
bool VyrEventManager::readDescription(int eventId, const std::string& name) {
    VyrContentManager* content = VyrContentManager::sharedManager();
    const std::string path = content->getPath(name);
    std::unique_ptr<JSONValue> root(JSONUtil::getJSONFromString(JSONUtil::getJSONStringFromDisk(path)));
    JSONObject* description = root ? JSONUtil::valueAsObject(root.get()) : nullptr;
    bool sound = description != nullptr;
    if (description) {
        const int id = description->intValueForKey("eventId");
        const int version = description->intValueForKey("_version");
        const std::int64_t start = description->longValueForKey("start");
        const std::int64_t end = description->longValueForKey("end");
        const bool cheat = description->boolValueForKey("cheat");
        const std::vector<int> milestones = description->arrayOfIntsValueForKey("milestones");
        const std::vector<std::string> rewards = description->arrayOfStringsValueForKey("rewards");
        const std::string finalReward = description->stringValueForKey("finalReward");
        const std::string mark = markOf(integrityText(id, version, start, end, cheat, milestones, rewards, finalReward));
        sound = DebugManager::check(mark == description->stringValueForKey("synopsis"), "bad hash") && sound;
        // The check stands to the left of sound so that it runs, and can report, even after the
        // mark has failed; the other way round, && would skip it.
        sound = DebugManager::check(id == eventId, "bad event id") && sound;
        // The members change only after both checks pass, so a refused description leaves the
        // dates and prizes of the last good one in place.
        if (sound) {
            startTime_ = start;
            endTime_ = end;
            milestones_ = milestones;
            rewards_ = rewards;
            finalReward_ = finalReward;
            if (cheat) testEvent_ = true;
            // A description that asks for a game version above 1 closes the running-event branch
            // of getShowUI and stops updateEvent from fetching layouts.
            outOfDate_ = description->intValueForKey("gameVersion") > 1;
            return true;
        }
    }
    // A forged, mismatched or unreadable copy goes, so that a sound one can take its place.
    ++badFetches()[serverEventVersion_];
    content->removeItemAtPath(path);
    content->removeItemAtPath(path + ".string");
    return false;
}

void VyrEventManager::updateEvent() {
    const int server = getServerEventId();
    int player = getEventId();
    bool describe = false;
    // The player's id follows the server's only after a reply, and never away from an entered
    // event. An event already past the entered state is not taken up again.
    if (server != player && serverEventId_ >= 0) {
        VyrUserManager* state = user();
        if (player > 0 && state->getEventState(player) == STATE_ENTERED) {
            // The player finishes the entered event before moving on.
            describe = true;
        } else if (state->getEventState(server) <= STATE_ENTERED) {
            state->setIntValueForKey(server, kKeyEventId);
            // Enemies and score belong to a single event, so they restart at 0 together with the
            // change of id.
            state->setIntValueForKey(0, kKeyEnemies);
            state->setIntValueForKey(0, kKeyScore);
            player = server;
        }
    }
    if (describe || player >= 1) {
        if (serverEventVersion_ >= 1) {
            const std::string name = StringUtil::formatString("event%d.json", player);
            // A local copy older than the announced version is fetched anew and not read. With
            // version 4 announced, a copy of version 3 leads to a download and one of version 4 to
            // readDescription.
            if (VyrContentManager::sharedManager()->getLocalVersion(name) < serverEventVersion_) {
                downloadEventInfo();
            } else {
                readDescription(player, name);
                downloadEventIcon();
            }
        }
    }
    // Layouts wait until getShowBasicUI holds, which requires the icon and the description on
    // disk, so the small files come before the large set.
    if (outOfDate_ || serverEventVersion_ < 1 || !getShowBasicUI() || getContentIsReady()) return;
    if (now() - getDownloadStamp("eventFiles") < kDownloadSeconds) return;
    VyrContentManager* content = VyrContentManager::sharedManager();
    std::vector<std::string> missing;
    for (const std::string& file : getFiles()) {
        // Only outdated files are requested, so a set that arrived in part resumes with what it
        // lacks.
        if (content->getLocalVersion(file) < serverEventVersion_) missing.push_back(file);
    }
    stamp("eventFiles");
    content->downloadEventFiles(missing, serverEventVersion_);
}

void VyrEventManager::onHttpRequestCompleted(HttpClient*, HttpResponse* response) {
    if (!response) return;
    std::string body = response->getResponseDataString();
    // An oversized body is emptied, which makes it fail the length test below. The handler still
    // reaches updateEvent, so a bad reply does not stop the event logic.
    if (!DebugManager::check(body.size() < kLargestReply, "event reply too large")) body.clear();
    HttpRequest* request = response->getHttpRequest();
    const std::string tag = request ? request->getTag() : std::string();
    std::unique_ptr<JSONValue> root;
    if (response->getResponseCode() == 200 && response->isSucceed() && tag.size() >= 2 && body.size() >= 8) {
        root.reset(JSONUtil::getJSONFromString(body));
    }
    JSONObject* reply = root ? JSONUtil::valueAsObject(root.get()) : nullptr;
    if (reply && DebugManager::check(tag == "update", "event reply of another kind")) {
        int id = reply->intValueForKey("eventId");
        // An id outside 0 to 1024 is treated as 0, for which getShowBasicUI shows nothing.
        if (!DebugManager::check(id >= 0 && id <= 1024, "event id out of range")) id = 0;
        const int version = reply->intValueForKey("eventVersion");
        // Must precede the assignment below, since it compares with the old version. A new version
        // earns a fresh set of fetch attempts.
        if (version != serverEventVersion_) badFetches().clear();
        serverEventId_ = id;
        serverEventVersion_ = version;
        // Layouts older than the announced version give way to the new ones.
        VyrContentManager* content = VyrContentManager::sharedManager();
        for (const std::string& file : getFiles()) {
            const int local = content->getLocalVersion(file);
            // Negative local versions are left alone; a file is removed only when its version is
            // known and lower, such as 3 against an announced 4.
            if (local >= 0 && local < version) {
                const std::string path = content->getPath(file);
                content->removeItemAtPath(path);
                content->removeItemAtPath(path + ".string");
            }
        }
    }
    updateEvent();
}

bool VyrEventManager::getContentIsReady() {
    const std::uint32_t frame = engine::Director::shared().totalFrames();
    // Between checks the last answer is reused, so a file that arrives or disappears is noticed up
    // to 300 or 900 frames late. The shorter wait applies while content is incomplete.
    if (frame < nextContentCheck_) return contentReady_;
    contentReady_ = VyrContentManager::sharedManager()->getHasFiles(getFiles());
    nextContentCheck_ = frame + (contentReady_ ? 900 : 300);
    return contentReady_;
}

void VyrEventManager::downloadEventInfo() {
    if (now() - getDownloadStamp("eventInfo") < kDownloadSeconds) return;
    // After two failed descriptions of one version the third fetch is withheld, until
    // onHttpRequestCompleted sees a different version and clears the counts.
    if (badFetches()[serverEventVersion_] >= kFetchesPerBadVersion) return;
    doDownloadEventFile(StringUtil::formatString("event%d.json", getEventId()), "eventInfo");
}

void VyrEventManager::downloadEventIcon() {
    if (now() - getDownloadStamp("eventIcon") < kDownloadSeconds) return;
    doDownloadEventFile(StringUtil::formatString("event%d_button.zip", getEventId()), "eventIcon");
}

void VyrEventManager::doDownloadEventFile(const std::string& name, const std::string& kind) {
    if (!DebugManager::check(serverEventVersion_ > 0, "event download without a server version")) return;
    // Stamped when the download starts and not when it ends, so a failed download also waits out
    // the interval.
    stamp(kind);
    VyrContentManager::sharedManager()->downloadEventFiles({name}, serverEventVersion_);
    user()->isTimeValid();
}

// ---- Progress, enemies and rewards ----

bool VyrEventManager::getShowBasicUI() {
    const int player = getEventId();
    if (serverEventId_ <= 0 || player <= 0) return false;
    VyrContentManager* content = VyrContentManager::sharedManager();
    if (!content->getHasFile(StringUtil::formatString("event%d_button.zip", player)) ||
        !content->getHasFile(StringUtil::formatString("event%d.json", player))) {
        return false;
    }
    // With an unconfirmed clock the dates cannot be judged, so files on disk are enough. That lets
    // updateEvent fetch layouts early, while getShowUI still insists on a valid time or a test
    // event.
    if (!timeIsTrusted() && !testEvent_) return true;
    const std::int64_t t = now();
    if (startTime_ <= t && t <= endTime_) return true;
    // Outside the dates the basics remain for a player who entered, so the prize can still be
    // reached.
    return user()->getEventState(player) == STATE_ENTERED;
}

bool VyrEventManager::getShowUI() {
    const std::int64_t t = now();
    const int player = getEventId();
    // An entered event stays visible after its end until it is claimed; this branch asks for
    // neither files nor a confirmed time.
    if (player > 0 && user()->getEventState(player) == STATE_ENTERED && t >= endTime_) return true;
    return getShowBasicUI() && startTime_ <= t && t <= endTime_ && (testEvent_ || timeIsTrusted()) && !outOfDate_;
}

bool VyrEventManager::getIsActive() {
    const std::int64_t t = now();
    // The dates are tested here as well because getShowUI also answers true after the end, when an
    // event is there to be claimed but no longer played.
    return startTime_ <= t && t <= endTime_ && getShowBasicUI() && getShowUI() && getContentIsReady();
}

bool VyrEventManager::getHasSeenEvent() {
    const int player = getEventId();
    return player > 0 && user()->getEventState(player) > STATE_NOT_SEEN;
}

void VyrEventManager::setHasSeenEvent(bool) {
    const int player = getEventId();
    VyrUserManager* state = user();
    // Acts once per event: later calls find the state changed and return, so progress cannot be
    // wiped by opening the event again.
    if (player <= 0 || state->getEventState(player) != STATE_NOT_SEEN) return;
    if (!testEvent_ && !timeIsTrusted()) return;
    state->setEventState(player, STATE_ENTERED);
    // Removes counts and times left by an earlier event, so that calculateEnemyCount does not
    // build on them.
    state->removeValueForKey(kKeyEnemies);
    state->removeValueForKey(kKeyScore);
    state->removeValueForKey(kKeyLastEnemyTime);
    state->removeValueForKey(kKeyLastOutbreakTime);
}

// Can be zero or negative after the end, because getShowUI stays true for an entered event.
std::int64_t VyrEventManager::getTimeLeft() { return getShowUI() ? endTime_ - now() : 0; }

std::string VyrEventManager::getTimeLeftString() {
    if (getShowUI()) {
        const std::int64_t left = getTimeLeft();
        // From two full days on, whole days are shown, rounded down: 200000 seconds give "2 DAYS
        // LEFT". Anything shorter goes to the clock format.
        if (left >= 172800) return StringUtil::formatString("%d DAYS LEFT", static_cast<int>(left / 86400));
        if (left > 0) return NumberUtil::formatTimeScoreHoursMinutesSeconds(static_cast<int>(left));
        // The local clock may pass the end before the known server time does. Until the server
        // time catches up the text is "ENDED", in line with the check in doClaim.
        return user()->getServerTime() >= endTime_ ? "CLAIM PRIZE!" : "ENDED";
    }
    // With no event on show the text is the date range, stripped of dots and spaces and set in
    // capitals.
    std::string text = TimeUtil::timeToDateString(startTime_, true, true, false, false) + "-" +
                       TimeUtil::timeToDateString(endTime_, true, true, false, false);
    text = StringUtil::replaceAll(StringUtil::replaceAll(text, ".", ""), " ", "");
    return StringUtil::toUpperCase(text);
}

float VyrEventManager::getGlobalProgressRatio() {
    if (!getShowUI()) return 0.0f;
    const double span = static_cast<double>(endTime_ - startTime_);
    // An empty or reversed range counts as finished, which avoids dividing by zero.
    const double t = span > 0 ? MathUtil::clamp(0.0, 1.0, static_cast<double>(now() - startTime_) / span) : 1.0;
    // A simulated curve that depends on time alone. Halfway through, 0.5^1.8 / 0.7 gives 0.41; the
    // full mark is passed at about 82% of the time.
    double p = std::pow(t, 1.8) / 0.7;
    // Past the full mark the community slows down towards 1.2.
    if (p > 1.0) p = 1.0 + 0.2 * (1.0 - std::pow(2.0 - p, 4.0));
    return static_cast<float>(std::round(p * 1000.0) / 1000.0);
}

bool VyrEventManager::getHasEnded(bool verify) {
    if (now() <= endTime_) return false;
    // Without a valid time only a test event can end. With verify off the local clock then
    // decides; with it on, both paths go on to the server time.
    if (!timeIsTrusted()) {
        if (!testEvent_) return false;
        if (!verify) return true;
    } else if (!verify) {
        return true;
    }
    if (user()->getServerTime() >= endTime_) return true;
    // Asks for the server time at most once in about ten seconds and answers false for now, so the
    // caller has to ask again later.
    if (now() - getDownloadStamp("serverTime") > 10) {
        stamp("serverTime");
        user()->requestServerTimeImmediately();
    }
    return false;
}

int VyrEventManager::calculateEnemyCount(bool save) {
    VyrUserManager* state = user();
    const std::int64_t t = now();
    std::int64_t count = state->getIntValueForKey(kKeyEnemies);
    // Never counts from before the event's start, even when the stored time is older or absent.
    std::int64_t last = std::max<std::int64_t>(state->getLongValueForKey(kKeyLastEnemyTime), startTime_);
    std::int64_t outbreak = state->getLongValueForKey(kKeyLastOutbreakTime);
    if (last + ENEMY_SECONDS < t) {
        const std::int64_t arrived = (t - last) / ENEMY_SECONDS;
        count += arrived;
        // Advances by whole intervals only, so the remainder is kept: after two and a half
        // intervals two enemies arrive and the half counts towards the next.
        last += ENEMY_SECONDS * arrived;
    }
    // However long the player was away, a single outbreak is added, and its clock restarts from
    // now.
    if (outbreak + getOutbreakInterval() < t) {
        count += OUTBREAK_ENEMIES;
        outbreak = t;
    }
    // Capped in 64 bits before the cast to int, since a long absence can add a very large number
    // of arrivals.
    count = std::min<std::int64_t>(count, getEnemyLimit());
    // Without save the stored values stay untouched, so the count can be read as often as needed
    // without using up arrivals.
    if (save) {
        state->setIntValueForKey(static_cast<int>(count), kKeyEnemies);
        state->setLongValueForKey(last, kKeyLastEnemyTime);
        state->setLongValueForKey(outbreak, kKeyLastOutbreakTime);
    }
    return static_cast<int>(count);
}

void VyrEventManager::decrementEnemies() {
    // Arrivals are settled and stored first, so the enemy is taken from the current count and not
    // from an outdated one.
    calculateEnemyCount(true);
    VyrUserManager* state = user();
    const int count = state->getIntValueForKey(kKeyEnemies);
    if (count >= 1) state->setIntValueForKey(count - 1, kKeyEnemies);
}

bool VyrEventManager::getIsReadyForOutbreak() {
    // Uses the same comparison as calculateEnemyCount. A saving call there restamps the outbreak,
    // after which this answers false until the interval has passed again.
    return user()->getLongValueForKey(kKeyLastOutbreakTime) + getOutbreakInterval() < now();
}

int VyrEventManager::getScore() { return user()->getIntValueForKey(kKeyScore); }

void VyrEventManager::incrementScore() { user()->setIntValueForKey(getScore() + 1, kKeyScore); }

std::vector<int> VyrEventManager::getMilestones() const {
    // The defaults here and in getRewards have five entries each, so both lists still agree in
    // length when no description has been read.
    if (!DebugManager::check(!milestones_.empty(), "event without milestones")) return {100, 200, 300, 400, 5000};
    return milestones_;
}

std::vector<std::string> VyrEventManager::getRewards() const {
    if (!DebugManager::check(!rewards_.empty(), "event without milestone prizes")) {
        return {"planetoids:1B", "planetoids:2B", "planetoids:3B", "planetoids:4B", "planetoids:1T"};
    }
    return rewards_;
}

void VyrEventManager::doClaim() {
    const int player = getEventId();
    VyrUserManager* state = user();
    // Both conditions guard the payment: the end must be confirmed by the server time, and the
    // event must be entered and not yet claimed.
    if (!getHasEnded(true) || state->getEventState(player) != STATE_ENTERED) return;
    const std::int64_t rank = state->getRank();
    int crate = -1;
    CrateReward prize;
    BigNumber* credits = BigNumber::create();
    std::int64_t diamonds = 0;
    std::int64_t prestige = 0;
    // The prize text is a comma-separated list of kind:value parts, such as
    // "planetoids:1B,diamonds:5". A part without a colon gets an empty kind and ends in the
    // unknown branch, while the others are still paid.
    for (const std::string& part : StringUtil::splitToStrings(finalReward_, ',')) {
        const std::size_t colon = part.find(':');
        const bool parts = colon != std::string::npos && part.size() > 1;
        const std::string kind = parts ? part.substr(0, colon) : std::string();
        const std::string value = parts ? part.substr(colon + 1) : std::string();
        if (kind == "crate") {
            // The crate is not paid out here; its type is kept and passed to the reveal. If
            // several are listed the last one counts, and -1 stands for none.
            crate = VyrCrateManager::sharedManager()->getTypeByInternalName(value);
        } else if (kind == "planetoids") {
            BigNumber* amount = BigNumber::create(value);
            if (!amount->isGreaterThanZero()) continue;
            // Planetoids and prestige grow with the player's rank; diamonds are paid as written.
            amount->multiply(static_cast<float>(rank));
            state->addToTotalCredits(amount, "");
            credits->add(amount);
        } else if (kind == "diamonds") {
            const int amount = saturatedInt(std::strtod(value.c_str(), nullptr));
            if (amount <= 0) continue;
            state->addToTotalDiamonds(amount, "");
            diamonds += amount;
        } else if (kind == "prestige") {
            const int amount = saturatedInt(std::strtod(value.c_str(), nullptr));
            if (amount <= 0) continue;
            // Scales by rank and rounds up to the next multiple of 5: amount 3 at rank 4 gives 12,
            // then ceil(2.4) * 5 = 15.
            const int points = saturatedInt(
                static_cast<double>(std::ceil(static_cast<float>(amount) * static_cast<float>(rank) / 5.0f) * 5.0f));
            state->addToTotalPrestigePoints(points, TrackingSourceNS::Other);
            prestige += points;
        } else {
            DebugManager::check(false, "unknown kind of event prize");
        }
    }
    // The reveal shows every part that was paid.
    if (credits->isGreaterThanZero()) prize.credits = credits->toString();
    // The sums are kept in 64 bits, so several large parts cannot overflow before they are limited
    // to int for display.
    prize.diamonds = saturatedInt(static_cast<double>(diamonds));
    prize.prestige = saturatedInt(static_cast<double>(prestige));
    lastClaimedCrateType_ = crate;
    lastClaimedReward_ = prize;
    if (g_reveal) g_reveal(crate, prize);
    // From here on the state test at the top refuses another claim of this event.
    state->setEventState(player, STATE_CLAIMED);
    state->flushIfNecessary();
}
