#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// What the platform services (purchases, cloud save, in-app messages, game-service achievements)
/// need of the layers above them: the player's saved state, the battle and the pages. The platform
/// sits below those layers, so it asks through this interface, and the start-up wiring installs
/// the game's implementation once.
///
/// Every answer of this base class is the neutral one a game without a player state would give:
/// 0, false, empty texts, nothing changed. An implementation overrides what its layers offer.
/// Main (renderer) thread only.
class PlatformHost {
public:
    virtual ~PlatformHost() = default;

    /// The installed host; a neutral one when none was installed.
    static PlatformHost& get();
    /// Installs the game's host (null: back to the neutral one).
    static void install(std::unique_ptr<PlatformHost> host);

    // ----- the key-value store -----
    virtual bool isStoreReady() { return false; }
    virtual int getIntValueForKey(const std::string&) { return 0; }
    virtual void setIntValueForKey(int, const std::string&) {}
    virtual std::int64_t getLongValueForKey(const std::string&) { return 0; }
    virtual void setLongValueForKey(std::int64_t, const std::string&) {}
    virtual std::string getStringValueForKey(const std::string&) { return std::string(); }
    /// The save point: writes the file when the store changed.
    virtual void flushIfNecessary() {}
    virtual std::string getCloudUUID() { return std::string(); }
    virtual std::string getUserFileUUID() { return std::string(); }
    virtual std::string getGoogleUUID() { return std::string(); }
    virtual void mergeGoogleAndUserUUID(bool) {}
    /// The store's JSON text as a save would write it.
    virtual std::string getUserFileJSONString() { return std::string(); }
    /// Replaces the store with a restored save held in memory and writes it after any pending
    /// write; false (nothing changed) unless the text is a saved state.
    virtual bool restoreFromText(const std::string&) { return false; }

    // ----- purchases -----
    virtual bool getCanPurchaseProduct(const std::string&) { return true; }
    virtual bool getHasTransactionAlreadyBeenHandled(const std::string&) { return false; }
    /// Credits one purchase; a transaction id is credited at most once.
    virtual void addIAP(const std::string&, const std::string&, int) {}
    virtual int getFirstPurchaseBonusForIAP(const std::string&) { return 0; }
    virtual int getAB() { return 0; }
    virtual bool getIsDailyPackIdentifier(const std::string&) { return false; }
    virtual std::int64_t getCarbonCount() { return 0; }
    /// Reading the balance also refreshes its analytics attribute.
    virtual std::int64_t getTotalDiamonds() { return 0; }
    virtual std::int64_t getStage() { return 0; }

    // ----- saving holds -----
    /// Registers (or drops) a reason that holds every save back: 1 prestige, 2 cloud sync.
    virtual void disableFlush(int, bool) {}
    /// The registered reasons; 0 when saving may write.
    virtual int isFlushDisabled() { return 0; }

    // ----- cloud save -----
    virtual std::int64_t getProgressAmount() { return 0; }
    virtual void setProgressAmount(std::int64_t) {}
    /// (prestige count + final villain's stage) x 100 + stage x 10 + enemies defeated.
    virtual std::int64_t computeProgressAmount() { return 0; }
    /// Brings the synced values (rank, diamonds, credits, prestige points, prestige count) and the
    /// last cloud-save time up to date.
    virtual void updateSyncedValues() {}
    virtual std::string getTotalCreditsSyncedText() { return std::string(); }
    virtual std::int64_t getTotalDiamondsSynced() { return 0; }
    virtual std::int64_t getTotalPrestigePointsSynced() { return 0; }
    virtual std::int64_t getRankSynced() { return 0; }
    virtual std::int64_t getPrestigeCountSynced() { return 0; }
    virtual bool isGDPROptedIn() { return false; }
    virtual bool acceptedPrivacyPerformance() { return false; }
    virtual bool acceptedPrivacyTargetedAds() { return false; }
    virtual void setGDPROptedIn(bool) {}
    virtual void setPrivacySettingPerformance(bool) {}
    virtual void setPrivacySettingTargetedAds(bool) {}
    virtual void setPrivacyPopupTriggered() {}
    virtual bool hasPrivacyPopupTriggered() { return false; }
    virtual void setCloudSaveAccepted() {}
    virtual void setCloudSaveEnabled(bool) {}
    /// The cloud-save popup is due again.
    virtual void triggerCloudSave() {}
    /// The battle page exists.
    virtual bool hasBattle() { return false; }
    /// The battle's upload at a save point (heroes, master rule, timing, local copy, upload).
    virtual void uploadIfNecessary(bool) {}
    /// The battle resets the game on its next frame (a restore has loaded).
    virtual void requestRestart() {}

    // ----- in-app messages -----
    /// Amount of a currency (2 diamonds, 3 prestige points) granted by messages in the last hours.
    virtual std::int64_t getIAMRewardedByPeriodHrs(int, int) { return 0; }
    virtual void addToTotalDiamonds(int, const std::string&) {}
    /// Source 6 is the in-app message.
    virtual void addToTotalPrestigePoints(int, int) {}
    /// Credits as a large number's text.
    virtual void addToTotalCredits(const std::string&, const std::string&) {}
    /// The page id now on screen ("engine" in the battle).
    virtual std::string currentPage() { return std::string(); }
    /// The information popup's page ("" or "unknown" when none).
    virtual std::string infoPopupPage() { return std::string(); }
    virtual std::string dialogueAnnouncement() { return std::string(); }
    virtual std::string dialogueNextPage() { return std::string(); }
    virtual bool tapPalletAllClear() { return false; }
    /// The pages' own touch block (any page but the battle).
    virtual bool pageTapBlocked() { return false; }
    virtual void resetMessagePolling() {}
    // The battle's side of a message.
    virtual bool battleMessageOnScreen() { return false; }
    virtual void setBattleMessageOnScreen(bool) {}
    virtual void setBattleMessageDismissed(bool) {}
    virtual bool battleTapBlocked() { return false; }
    virtual int battleClickblockCount() { return 0; }
    virtual bool battleIsWaiting() { return false; }
    virtual void playInAppMessageSound() {}
    /// The cloud overwrite dialog's answers, for the battle's next frame.
    virtual void continueOverwriteSave() {}
    virtual void cancelOverwriteSave() {}
    /// Clears this session's connection and consent-region checks so that they run again.
    virtual void repeatInternetChecks() {}

    // ----- game-service achievements -----
    virtual std::string getAchievementLocalIDFromServerID(const std::string&) { return std::string(); }
    virtual std::string getAchievementServerIDFromLocalID(const std::string&) { return std::string(); }
    virtual bool hasAchievement(const std::string&) { return false; }
    /// Records an achievement without reporting it back.
    virtual void addAchievement(const std::string&) {}
    /// The keys of the saved "achievements" object.
    virtual std::vector<std::string> getAchievementKeys() { return {}; }
};
