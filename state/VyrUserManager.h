#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/BigNumber.h"
#include "state/FlushReasonNS.h"
#include "state/KUserManager.h"
#include "state/TrackingSourceNS.h"

#include "state/CrateReward.h"

class HttpClient;
class HttpResponse;
class JSONObject;
class JSONValue;

/// The player's saved state on top of the key-value store: currencies and purchases, the first-run
/// migration, settings and consent, rank and experience, the current run and its side counters,
/// the prestige reset, sessions, server time and the reasons that hold saving back.
///
/// It installs itself as the store's single instance on first use; every value lives in the
/// store under the keys and encodings of the save file. Values read from a damaged or hand-edited
/// file answer their defaults and are clamped to their ranges; balances never read below zero.
/// Main thread only. Large numbers are handed out new and autoreleased.
class VyrUserManager : public KUserManager {
public:
    /// Set by the boot page once every manager is set up; sessions and server time wait for it.
    static bool IS_READY_TO_PLAY;
    /// The balance generation that the first-run migration brings every save to.
    static constexpr int BALANCING_VERSION = 3;
    /// Seconds in the background after which a return starts a new session (more than this).
    static constexpr std::int64_t SESSION_GAP_SECONDS = 120;
    /// The device clock counts as right within this many seconds of the server time.
    static constexpr std::int64_t MAX_CLOCK_DRIFT_SECONDS = 21599;
    /// The request tag of the server-time request, and the one shared by the consent requests.
    static const char* const SERVER_TIME_TAG;
    static const char* const CONSENT_TAG;

    /// What the player state calls in the layers above it and in services other parts of the game
    /// provide. The start-up wiring registers them; an unset link does nothing or answers its
    /// neutral value (no battle, product index -1, no credits).
    struct Links {
        /// The battle's credits-changed flag.
        std::function<void()> creditsChanged;
        /// The developer counters of credits earned and spent.
        std::function<void(BigNumber*)> creditsEarned;
        std::function<void(BigNumber*)> creditsSpent;
        /// Whether the battle page exists; its rank-up display; its upload of the cloud copy now.
        std::function<bool()> battleExists;
        std::function<void()> rankUp;
        std::function<void()> uploadNow;
        /// Cloud save counts an unsaved change after every write.
        std::function<void()> cloudSaveInvalidate;
        /// The purchase screens' completed product; the shop's purchase-complete flag.
        std::function<void(const std::string& productId)> purchaseComplete;
        std::function<void()> shopPurchaseComplete;
        /// The battle shows the pack's reward popup on its next normal frame.
        std::function<void(int crateType, const CrateReward& reward)> showCrateReward;
        /// The store table: a product's purchase index (-1 when unknown) and its configured credits.
        std::function<int(const std::string& productId)> productIndex;
        std::function<std::string(const std::string& productId)> productCredits;
        /// Hands the consent choices to the platform's privacy handling.
        std::function<void(bool optedIn, bool performance, bool targetedAds)> gdprOptedIn;
    };
    static void setLinks(Links links);
    static const Links& getLinks();

    /// The player state, installed as the store on first use and loaded.
    static VyrUserManager* sharedManager();

    VyrUserManager();
    ~VyrUserManager() override;

    // Store operations overridden.
    bool getCanPurchaseProduct(const std::string& productId) override;
    /// Writes nothing while a flush reason is registered (the store stays marked changed);
    /// otherwise the store's write, then cloud save counts an unsaved change.
    void flush() override;
    void invalidateCaches() override;

    // Credits.
    BigNumber* getTotalCredits();
    bool getCanAffordCredits(BigNumber* price);
    void addToTotalCredits(BigNumber* amount, const std::string& source);
    void removeFromTotalCredits(BigNumber* amount);
    BigNumber* getTotalCreditsSynced();
    void updateTotalCreditsSynced();

    // Diamonds.
    std::int64_t getTotalDiamonds();
    bool getCanAffordDiamonds(std::int64_t amount);
    void addToTotalDiamonds(std::int64_t amount, const std::string& source);
    void removeFromTotalDiamonds(std::int64_t amount, const std::string& source);
    std::int64_t getTotalDiamondsSynced();
    void updateTotalDiamondsSynced();

    // Prestige points.
    std::int64_t getTotalPrestigePoints();
    void addToTotalPrestigePoints(std::int64_t amount, int trackingSource);
    void removeFromTotalPrestigePoints(std::int64_t amount, int trackingSource);
    std::int64_t getTotalPrestigePointsSynced();
    void updateTotalPrestigePointsSynced();
    std::int64_t getLifetimeDiamondsSpent();

    // Purchases.
    /// Credits one delivered store transaction, exactly once per transaction id.
    void addIAP(const std::string& productId, const std::string& transactionId, std::int64_t diamonds);
    bool getHasTransactionAlreadyBeenHandled(const std::string& transactionId);
    std::int64_t getIAPShards();
    int getFirstPurchaseBonusForIAP(const std::string& productId);
    bool getHasBoughtIAP(int index);
    void setHasBoughtIAP(int index, bool bought);
    bool getHasBoughtIAPByProductId(const std::string& productId);
    CrateReward getStarterPackReward();
    static bool getIsDailyPackIdentifier(const std::string& productId);
    CrateReward getDailyPackRewardFromProductId(const std::string& productId);
    std::int64_t getStarterPackExpireDate();
    std::int64_t getCurrentTimeForUser();
    bool getCanShowStarterPack();

    // Set-up and migration.
    void firstRun();

    // Heroes and powers.
    std::int64_t getLevelForGladion(int hero);
    void setLevelForGladion(int hero, std::int64_t level);
    int getLevelForAbility(int power);
    void setLevelForAbility(int power, int level);
    int getGladionAbility(int hero);
    int getUnlockedOrderForGladion(int hero);
    void setUnlockedOrderForGladion(int hero, int order);
    BigNumber* getBaseDPSForGladion(int hero);
    BigNumber* getPrevDPSForGladion(int hero);
    void incrementDPSForGladion(int hero);

    // Settings and flags.
    bool getMute();
    void setMute(bool muted);
    bool hasPrivacyPopupTriggered();
    void setPrivacyPopupTriggered();
    void triggerPrivacyPopup();
    bool acceptedPrivacyPerformance();
    void setPrivacySettingPerformance(bool accepted);
    bool acceptedPrivacyTargetedAds();
    void setPrivacySettingTargetedAds(bool accepted);
    bool hasSeenPrivacySettingsMenu();
    void setSeenPrivacySettingsMenu();
    bool isGDPROptedIn();
    void setGDPROptedIn(bool optedIn);
    /// Longer country codes are refused when stored and read as no country (""): a code is two
    /// letters, and a saved text of any length must not cost the start-up.
    static constexpr std::size_t MAX_COUNTRY_CODE_SIZE = 8;
    void setLastDetectedCountry(const std::string& code);
    std::string getLastDetectedCountry();
    bool isLastDetectedCountryValid();
    bool isCloudSaveAccepted();
    void setCloudSaveAccepted();
    bool getCloudSaveEnabled();
    void setCloudSaveEnabled(bool enabled);
    void triggerCloudSave();
    void resetCloudSaveSynced();
    bool getHasSeenTutorial(int step);
    void setHasSeenTutorial(bool seen, int step);
    std::int64_t getProgressAmount();
    void setProgressAmount(std::int64_t amount);

    // Rank and experience.
    std::int64_t getRank();
    std::int64_t getCurrentXP();
    void addXP(std::int64_t xp);
    void updateRankSynced();
    std::int64_t getRankSynced();

    // Consent and server requests.
    void trustSetConsent();
    /// The consent receipt: the save's UUID, the service's request token and purpose, in the
    /// order the service reads them.
    std::string getConsentReceiptBody();
    void trustWithdrawConsent();
    /// Completion of every request of the player state. Only a 200 reply with a JSON object whose
    /// "result" is "success" counts; a server time that is not a whole number of seconds in a sane
    /// range leaves the stored one as it was.
    void onHttpRequestCompleted(HttpClient* client, HttpResponse* response);
    int getPendingRequestCount() const { return pendingRequests_; }

    // Achievements record.
    void addAchievement(const std::string& id);
    bool hasAchievement(const std::string& id);
    /// The "achievements" object's entries (empty when absent).
    JSONObject getAchievements();

    // Start time and timestamps.
    void setPlayerStartTime(std::int64_t seconds);
    std::int64_t getPlayerStartTime();
    void updateLastSaveTimestamp();
    std::int64_t getLastSaveTimestamp();
    void updateLastCloudSaveTimestamp();
    std::int64_t getLastCloudSaveTimestamp();

    // Crate slots (indexes from 0).
    std::vector<int> getCrates();
    void setCrates(const std::vector<int>& crates);
    int addCrate(int type);
    void removeCrate(int index);
    std::int64_t getStartTimeForCrateByIndex(int index);
    void setStartTimeForCrateByIndex(int index, std::int64_t seconds);
    void clearStartTimeForCrateByIndex(int index);
    std::int64_t getSecondsRemainingForCrateByIndex(int index);
    static int getSkipTimeForCrateInSeconds(int type);
    void skipTimeForCrateByIndex(int index);

    // Run position.
    BigNumber* getStage();
    void setStage(BigNumber* stage);
    std::vector<int> getSequence();
    void setSequence(const std::vector<int>& kinds);
    int getEnemyIndex();
    void setEnemyIndex(int index);
    int getCurrentEnemy();
    void setCurrentEnemy(int kind);
    BigNumber* getRemainingHealthForEnemy();
    void setRemainingHealthForEnemy(BigNumber* health);
    int getCurrentLocation();
    void setCurrentLocation(int location);

    // Other run values.
    void removeValuesWithPrefix(const std::string& prefix);
    /// The prestige reset: removes the run from the saved state.
    void doPrestige();
    int getSpecialOfferId();
    void setSpecialOfferId(int id);
    std::int64_t getSpecialOfferExpireDate();
    void setSpecialOfferExpireDate(std::int64_t seconds);
    int getJunkCount();
    void incrementJunkCount();
    void decrementJunkCount();
    int getCarbonCount();
    void incrementCarbonCount();
    int getCarbonDiamonds();
    int getVideoCompletedThisSession() const { return videosThisSession_; }
    void incrementVideoCompletedThisSession() { ++videosThisSession_; }
    int getAB();
    void devToggleAB();

    // Sessions and server time.
    void onEnterBackground();
    void onEnterForeground();
    void doRequestServerTime();
    void requestServerTimeImmediately() { doRequestServerTime(); }
    std::int64_t getServerTime();
    bool isTimeValid();
    std::int64_t getInception();

    // Flush gating.
    void disableFlush(int reason, bool on);
    FlushReasonNS::FlushReason isFlushDisabled() const;
    /// Drops every registered reason (a purchase grant does).
    void clearFlushReasons() { flushReasons_.clear(); }

    // Event states and in-app-message reward tallies.
    int getEventState(int index);
    void setEventState(int index, int state);
    BigNumber* getIAMRewardedByPeriodHrs(int rewardType, int hours);

    // Achievement counters.
    void incAchievementKeyThingsRecycled();
    std::int64_t getAchievementKeyThingsRecycled();
    void incAchievementKeyBossesBeaten();
    std::int64_t getAchievementKeyBossesBeaten();
    void incAchievementKeyPSACount();
    std::int64_t getAchievementKeyPSACount();
    void incAchievementKeyQuizesAnsweredCorrect();
    std::int64_t getAchievementKeyQuizesAnsweredCorrect();
    void incAchievementKeyClearJunkInUnder10Seconds();
    std::int64_t getAchievementKeyClearJunkInUnder10Seconds();
    void incAchievementKeyDefeatBossInUnder5Seconds();
    std::int64_t getAchievementKeyDefeatBossInUnder5Seconds();

private:
    /// A stored 64-bit amount; a negative value from a damaged file reads as 0.
    std::int64_t getNonNegativeLong(const std::string& key);
    BigNumber* getBigNumberForKey(const std::string& key);
    void setBigNumberForKey(BigNumber* value, const std::string& key);
    void incrementCounter(const char* key);
    int productIndex(const std::string& productId);
    void sendRequest(const std::string& url, const std::string& tag, const std::string* body, int connectTimeout,
                     int readTimeout);
    static std::int64_t readServerTimestamp(const JSONValue* value);

    int pendingRequests_ = 0;
    std::int64_t backgroundTime_ = 0;
    std::set<int> flushReasons_;
    std::map<std::string, std::int64_t> lastRequestTime_;
    std::optional<std::int64_t> lastReportedDiamonds_;
    int lastReportedCarbonTens_ = -1;
    int videosThisSession_ = 0;
    /// Set while a purchase is being credited: nothing is written until its records are in place.
    bool grantInProgress_ = false;
};
