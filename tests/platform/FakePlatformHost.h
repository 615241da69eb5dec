/*
 * Stands in for the player state behind the platform services, keeping everything in plain public
 * fields. A test installs it, sets the fields that the getters answer from, runs a service and
 * then reads the counters, logs and values left by the calls. Purchases go through the same
 * integer store as other keys, while in-app-message grants are also noted with their time for the
 * hourly sums. There is no locking, so a test that uses threads must order its own access.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/JSONValue.h"
#include "foundation/NumberUtil.h"
#include "foundation/SimpleJSON.h"
#include "platform/PlatformHost.h"

/// A player state in memory for the platform services' tests: a key-value store, purchase
/// records that credit each transaction once (under "nest_" + id, as the player state keeps them),
/// timed in-app-message tallies on the test clock, and the pages' and battle's flags as fields.
class FakePlatformHost : public PlatformHost {
public:
    /// Installs a fresh host and answers it (owned by the platform).
    static FakePlatformHost* install() {
        // The raw pointer is taken before the move empties the unique_ptr. The platform owns the
        // host, so a test must not delete it.
        auto host = std::make_unique<FakePlatformHost>();
        FakePlatformHost* raw = host.get();
        PlatformHost::install(std::move(host));
        return raw;
    }

    // store
    std::map<std::string, int> ints;
    // Kept apart from the ints: a key written as an int still reads as 0 here.
    std::map<std::string, std::int64_t> longs;
    int flushes = 0;
    std::string cloudUUID = "11111111-1111-4111-8111-111111111111";
    std::string userFileUUID = "22222222-2222-4222-8222-222222222222";
    std::string googleUUID;
    std::string userJson = "{\"version\":1,\"credits\":\"5\"}";
    std::string restoredText;
    // Set to make restoreFromText fail even on good text.
    bool refuseRestore = false;

    bool isStoreReady() override { return true; }
    // The count comes first because operator[] would add the missing key to the map; an unknown
    // key answers 0 and leaves no trace.
    int getIntValueForKey(const std::string& key) override { return ints.count(key) ? ints[key] : 0; }
    void setIntValueForKey(int value, const std::string& key) override { ints[key] = value; }
    std::int64_t getLongValueForKey(const std::string& key) override { return longs.count(key) ? longs[key] : 0; }
    void setLongValueForKey(std::int64_t value, const std::string& key) override { longs[key] = value; }
    void flushIfNecessary() override { ++flushes; }
    std::string getCloudUUID() override { return cloudUUID; }
    std::string getUserFileUUID() override { return userFileUUID; }
    std::string getGoogleUUID() override { return googleUUID; }
    void mergeGoogleAndUserUUID(bool allowed) override {
        // 36 is the length of a UUID written with its hyphens, so the empty default or a partial
        // id leaves the user file's id alone.
        if (allowed && googleUUID.size() == 36) userFileUUID = googleUUID;
    }
    std::string getUserFileJSONString() override { return userJson; }
    bool restoreFromText(const std::string& text) override {
        std::unique_ptr<JSONValue> value(SimpleJSON::Parse(text.c_str()));
        // Text that does not parse, or parses to something other than an object, is turned down
        // before either field changes, so a failed restore keeps the old user text.
        if (refuseRestore || !value || !value->IsObject()) return false;
        restoredText = text;
        userJson = text;
        return true;
    }

    // purchases
    bool canPurchase = true;
    int ab = 0;
    std::set<std::string> dailyPacks;
    std::int64_t carbon = 0;
    std::int64_t stage = 12;
    int firstPurchaseBonus = 0;
    std::int64_t diamonds = 0;
    std::vector<std::string> credited;  // transaction ids in the order credited
    bool getCanPurchaseProduct(const std::string&) override { return canPurchase; }
    // The mark lives in the integer store, so a test can make a transaction look handled by
    // setting that key to 1.
    bool getHasTransactionAlreadyBeenHandled(const std::string& id) override { return getIntValueForKey("nest_" + id) >= 1; }
    void addIAP(const std::string&, const std::string& id, int amount) override {
        // A repeated id returns before anything is added: crediting "t1" with 100 twice leaves
        // diamonds 100 higher and "t1" once in the list.
        if (getHasTransactionAlreadyBeenHandled(id)) return;
        ints["nest_" + id] = 1;
        // No tally is written, so bought diamonds do not count towards the in-app-message limits.
        diamonds += amount;
        credited.push_back(id);
    }
    int getFirstPurchaseBonusForIAP(const std::string&) override { return firstPurchaseBonus; }
    int getAB() override { return ab; }
    bool getIsDailyPackIdentifier(const std::string& id) override { return dailyPacks.count(id) > 0; }
    std::int64_t getCarbonCount() override { return carbon; }
    std::int64_t getTotalDiamonds() override { return diamonds; }
    std::int64_t getStage() override { return stage; }

    // holds
    std::map<int, bool> holds;
    std::vector<std::string> holdLog;
    void disableFlush(int reason, bool on) override {
        // The latest state for each reason wins; holds are not counted, so one release ends a
        // reason held twice. The log keeps the full sequence, as in "4+" then "4-".
        holds[reason] = on;
        holdLog.push_back(std::to_string(reason) + (on ? "+" : "-"));
    }
    int isFlushDisabled() override {
        int reasons = 0;
        // Reasons are combined as bits, so each should be a separate bit: with 1 and 4 held and 2
        // released the answer is 5, and 0 means that flushing is allowed.
        for (const auto& hold : holds) reasons |= hold.second ? hold.first : 0;
        return reasons;
    }

    // cloud
    std::int64_t progress = 0;
    // Answered by computeProgressAmount, while progress is the stored amount; a test sets them
    // apart to make the stored one look behind or ahead.
    std::int64_t progressNow = 0;
    bool gdpr = true, performance = false, targetedAds = true;
    std::vector<std::string> consentLog;
    bool privacyTriggered = false;
    bool cloudAccepted = false, cloudEnabled = false;
    int cloudPopupTriggers = 0;
    bool battle = false;
    int uploadRequests = 0;
    int restarts = 0;
    std::int64_t getProgressAmount() override { return progress; }
    void setProgressAmount(std::int64_t amount) override { progress = amount; }
    std::int64_t computeProgressAmount() override { return progressNow; }
    // A fixed answer, like the credits text below, for tests that only need something to show.
    std::int64_t getRankSynced() override { return 7; }
    std::string getTotalCreditsSyncedText() override { return "1.5K"; }
    bool isGDPROptedIn() override { return gdpr; }
    bool acceptedPrivacyPerformance() override { return performance; }
    bool acceptedPrivacyTargetedAds() override { return targetedAds; }
    // The consent setters only log, as in "gdpr=1". The getters keep answering from their fields,
    // so a test that needs the new choice to be read back must set the field itself.
    void setGDPROptedIn(bool value) override { consentLog.push_back(std::string("gdpr=") + (value ? "1" : "0")); }
    void setPrivacySettingPerformance(bool value) override {
        consentLog.push_back(std::string("performance=") + (value ? "1" : "0"));
    }
    void setPrivacySettingTargetedAds(bool value) override {
        consentLog.push_back(std::string("targetedAds=") + (value ? "1" : "0"));
    }
    void setPrivacyPopupTriggered() override { privacyTriggered = true; }
    bool hasPrivacyPopupTriggered() override { return privacyTriggered; }
    void setCloudSaveAccepted() override { cloudAccepted = true; }
    void setCloudSaveEnabled(bool on) override { cloudEnabled = on; }
    void triggerCloudSave() override { ++cloudPopupTriggers; }
    bool hasBattle() override { return battle; }
    // Every request is counted, whatever its argument.
    void uploadIfNecessary(bool) override { ++uploadRequests; }
    void requestRestart() override { ++restarts; }

    // in-app messages: tallies per currency with the time of each grant
    std::vector<std::pair<int, std::pair<std::int64_t, int>>> tallies;
    std::vector<std::string> creditsAdded;
    int prestigePoints = 0;
    std::string page = "engine";
    std::string infoPage;
    std::string dialogue, dialogueNext;
    bool allClear = false, pageBlocked = false, battleOnScreen = false, battleDismissed = false, battleTapBlock = false,
         waiting = false;
    int clickblocks = 0;
    int pollingResets = 0;
    int messageSounds = 0;
    // Set by the diamond grant only, so a test can check on which thread it was made.
    std::thread::id creditThread;
    std::int64_t getIAMRewardedByPeriodHrs(int type, int hours) override {
        std::int64_t sum = 0;
        // The cast comes before the multiplication so that a large number of hours cannot overflow
        // an int.
        const std::int64_t from = NumberUtil::getCurrentTime() - static_cast<std::int64_t>(hours) * 3600;
        for (const auto& t : tallies) {
            // The start of the window is left out: at time 10000 with 2 hours the window starts at
            // 2800, so a grant made at 2800 no longer counts and one made at 2801 does.
            if (t.first == type && t.second.first > from) sum += t.second.second;
        }
        return sum;
    }
    // Raises the same diamonds total as a purchase, but also leaves a dated tally for the hourly
    // sum.
    void addToTotalDiamonds(int amount, const std::string&) override {
        diamonds += amount;
        tallies.push_back({2, {NumberUtil::getCurrentTime(), amount}});
        creditThread = std::this_thread::get_id();
    }
    void addToTotalPrestigePoints(int amount, int) override {
        prestigePoints += amount;
        tallies.push_back({3, {NumberUtil::getCurrentTime(), amount}});
    }
    // Credits arrive as text and are kept that way. They leave no tally, so they never appear in
    // the hourly sums.
    void addToTotalCredits(const std::string& amount, const std::string&) override { creditsAdded.push_back(amount); }
    std::string currentPage() override { return page; }
    std::string infoPopupPage() override { return infoPage; }
    std::string dialogueAnnouncement() override { return dialogue; }
    std::string dialogueNextPage() override { return dialogueNext; }
    bool tapPalletAllClear() override { return allClear; }
    bool pageTapBlocked() override { return pageBlocked; }
    void resetMessagePolling() override { ++pollingResets; }
    bool battleMessageOnScreen() override { return battleOnScreen; }
    // Writes the field that battleMessageOnScreen answers from, so a service sees its own change;
    // the dismissed flag below is only for the test to read.
    void setBattleMessageOnScreen(bool on) override { battleOnScreen = on; }
    void setBattleMessageDismissed(bool on) override { battleDismissed = on; }
    bool battleTapBlocked() override { return battleTapBlock; }
    int battleClickblockCount() override { return clickblocks; }
    bool battleIsWaiting() override { return waiting; }
    void playInAppMessageSound() override { ++messageSounds; }
    int overwriteContinues = 0, overwriteCancels = 0, internetChecks = 0;
    void continueOverwriteSave() override { ++overwriteContinues; }
    void cancelOverwriteSave() override { ++overwriteCancels; }
    void repeatInternetChecks() override { ++internetChecks; }

    // achievements: local ids "a1".."a3" are "g1".."g3" on the service
    std::vector<std::string> achievements;
    std::vector<std::string> added;
    std::string getAchievementLocalIDFromServerID(const std::string& id) override {
        // Only "g1" to "g3" are known: "g2" gives "a2", while "g4" or "g10" gives an empty string,
        // as an unknown id would.
        return id.size() == 2 && id[0] == 'g' && id[1] >= '1' && id[1] <= '3' ? "a" + id.substr(1) : std::string();
    }
    // Swaps the first letter without checking the rest, so "a2" gives "g2". The id must not be
    // empty, since substr(1) would then throw.
    std::string getAchievementServerIDFromLocalID(const std::string& id) override { return "g" + id.substr(1); }
    bool hasAchievement(const std::string& id) override {
        for (const std::string& a : achievements) if (a == id) return true;
        return false;
    }
    // Duplicates are not filtered here, so a caller that should ask hasAchievement first shows up
    // as a repeated entry. A test may fill achievements in advance; added holds just what came
    // through this call.
    void addAchievement(const std::string& id) override {
        achievements.push_back(id);
        added.push_back(id);
    }
    std::vector<std::string> getAchievementKeys() override { return achievements; }
};
