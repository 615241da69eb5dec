#pragma once

#include "platform/PlatformHost.h"

/// The game's answers to the platform services: the key-value store (`KUserManager`), the player's
/// saved state (`VyrUserManager`) and its rule managers, and the page framework's statics. What the
/// battle and the pages add (the page on screen, the battle's message flags) keeps the neutral
/// answers of `PlatformHost` until their owners override them.
class GamePlatformHost : public PlatformHost {
public:
    /// Installs the host and connects the Java natives and the content manager's receivers to the
    /// platform services.
    static void installAll();

    bool isStoreReady() override;
    int getIntValueForKey(const std::string& key) override;
    void setIntValueForKey(int value, const std::string& key) override;
    std::int64_t getLongValueForKey(const std::string& key) override;
    void setLongValueForKey(std::int64_t value, const std::string& key) override;
    std::string getStringValueForKey(const std::string& key) override;
    void flushIfNecessary() override;
    std::string getCloudUUID() override;
    std::string getUserFileUUID() override;
    std::string getGoogleUUID() override;
    void mergeGoogleAndUserUUID(bool allowed) override;
    std::string getUserFileJSONString() override;
    bool restoreFromText(const std::string& text) override;
    bool getCanPurchaseProduct(const std::string& productId) override;
    bool getHasTransactionAlreadyBeenHandled(const std::string& transactionId) override;
    void addIAP(const std::string& productId, const std::string& transactionId, int diamonds) override;
    int getFirstPurchaseBonusForIAP(const std::string& productId) override;
    int getAB() override;
    bool getIsDailyPackIdentifier(const std::string& productId) override;
    std::int64_t getCarbonCount() override;
    std::int64_t getTotalDiamonds() override;
    std::int64_t getStage() override;
    void disableFlush(int reason, bool on) override;
    int isFlushDisabled() override;
    std::int64_t getProgressAmount() override;
    void setProgressAmount(std::int64_t amount) override;
    std::int64_t computeProgressAmount() override;
    void updateSyncedValues() override;
    std::string getTotalCreditsSyncedText() override;
    std::int64_t getTotalDiamondsSynced() override;
    std::int64_t getTotalPrestigePointsSynced() override;
    std::int64_t getRankSynced() override;
    std::int64_t getPrestigeCountSynced() override;
    bool isGDPROptedIn() override;
    bool acceptedPrivacyPerformance() override;
    bool acceptedPrivacyTargetedAds() override;
    void setGDPROptedIn(bool optedIn) override;
    void setPrivacySettingPerformance(bool accepted) override;
    void setPrivacySettingTargetedAds(bool accepted) override;
    void setPrivacyPopupTriggered() override;
    bool hasPrivacyPopupTriggered() override;
    void setCloudSaveAccepted() override;
    void setCloudSaveEnabled(bool enabled) override;
    void triggerCloudSave() override;
    std::int64_t getIAMRewardedByPeriodHrs(int rewardType, int hours) override;
    void addToTotalDiamonds(int amount, const std::string& source) override;
    void addToTotalPrestigePoints(int amount, int trackingSource) override;
    void addToTotalCredits(const std::string& amountText, const std::string& source) override;
    std::string getAchievementLocalIDFromServerID(const std::string& serverId) override;
    std::string getAchievementServerIDFromLocalID(const std::string& localId) override;
    bool hasAchievement(const std::string& localId) override;
    void addAchievement(const std::string& localId) override;
    std::vector<std::string> getAchievementKeys() override;
    bool pageTapBlocked() override;
    void resetMessagePolling() override;
};
