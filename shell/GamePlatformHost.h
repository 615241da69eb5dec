#pragma once

#include "platform/PlatformHost.h"

/// The game's answers to the platform services, from the layers that exist: the key-value store
/// (`KUserManager`) and the page framework's statics. What the player state, the battle and the
/// pages will add (purchase records, synced values, consent, the page on screen, the battle's
/// message flags) keeps the neutral answers of `PlatformHost` until their owners override them.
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
    bool pageTapBlocked() override;
    void resetMessagePolling() override;
};
