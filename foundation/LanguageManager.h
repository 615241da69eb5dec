#pragma once

#include <map>
#include <string>

#include "engine/base/Object.h"

class HttpClient;
class HttpResponse;

/// The process-wide localisation service: which language the game speaks, reading language
/// packs (an XML file of nested text nodes inside a zip archive), fetching newer packs from the
/// language service, and `getText` (key, English default) for every text the player sees.
///
/// Copies of the pack for language L, Z = "lang_" + L + ".zip": the packaged pack (an asset),
/// the migrated copy "__" + Z and the downloaded copy Z, both in the writable folder. A download
/// replaces the copies only once it has parsed. Main thread only.
class LanguageManager : public engine::Object {
public:
    static const bool ENABLED;
    static const bool FORCE_BUNDLE_ONLY;
    static bool LOGCSV;

    /// The instance; the first call creates it and runs the start-up load (packaged pack, then
    /// the downloaded or else the migrated copy, then the version request).
    static LanguageManager* sharedManager();

    // Lookup.
    /// The text for the key; a missing key gives the first non-empty default passed for it
    /// (" " when there is none, and for keys of 0 or 1 characters). " [nl] " becomes a line break.
    std::string getText(const std::string& key, const std::string& englishDefault);
    std::string mustGetText(const std::string& key) { return getText(key, ""); }
    static std::string getDefaultText() { return " "; }
    std::map<std::string, std::string> getTextsWithPrefix(const std::string& prefix) const;
    bool getExistsOnServer(const std::string& key) const;
    void addTextForKey(const std::string& text, const std::string& key);
    static bool isValidTranslatableText(const std::string& text);

    // Language and country.
    std::string getPreferredLanguage();
    std::string getLanguageFileName(const std::string& extension);
    static std::string getLanguageFilePrefix() { return "lang_"; }
    std::string getLanguageCode();
    bool getIsNative();
    std::string getCountryCode();
    void resetCountryCode();
    /// Whether the country (the device's when empty) is under the consent rules: true unless it
    /// is the first cell of a line of the packaged "GDPRWhitelist.csv"; true for "--".
    bool isGDPRLocale(const std::string& country);

    // Packs.
    /// The largest pack XML an archive may inflate to (the packaged packs are tens of kilobytes);
    /// a larger one, or one at an absurd ratio to its archive, is refused before inflating.
    static constexpr std::size_t MAX_PACK_SIZE = 2u * 1024u * 1024u;
    /// Keys of more ids, or longer, than any pack holds: their texts are skipped.
    static constexpr std::size_t MAX_KEY_DEPTH = 8;
    static constexpr std::size_t MAX_KEY_LENGTH = 256;
    /// 1 when the bytes are a readable pack (its texts applied when it is newer), else 0.
    /// Never loads the network, a DTD or external entities.
    int parse(const unsigned char* bytes, std::size_t length);
    void onLanguageUpdated();
    std::string getLastUpdated() const;
    std::string getLastDownloadedLanguageCode() const { return lastParsedLanguage_; }
    void defaultBundledLanguage();
    bool useDownloadedLanguage();
    void useBundledLanguage();
    /// Copies a packaged file to the writable folder's "__" + name when the bytes differ.
    void migrateBundledFile(const std::string& name);

    // Language service.
    void getRemoteLanguageVer();
    void updateLanguage() { getRemoteLanguageVer(); }
    void updateLanguageIfNecessary();
    void downloadLanguageFile();
    std::string getVersionedLanguageFileName();
    std::string getRemoteVersion() const { return remoteVersion_; }
    bool getDidFinishDownloading() const { return downloadFinished_; }
    static bool getShouldForceLanguageDownload() { return false; }
    void sendMissingTextFieldToServer(const std::string& englishDefault, const std::string& key, bool send);
    void onHttpRequestCompleted(HttpClient* client, HttpResponse* response);
    /// A version text the service may announce: trimmed, 1 to 32 characters of [A-Za-z0-9._-];
    /// anything else reads "-1" (nothing to download).
    static std::string acceptedVersion(const std::string& body);

    // Developer logs.
    void flushAllLOG();
    void flushNotOnServerLOG();

    /// Receivers outside the foundation: the saved state's last detected country, and the store
    /// layer's unable-to-buy message.
    using CountryListener = void (*)(const std::string& country);
    using UnableToBuyListener = void (*)(const std::string& title, const std::string& description);
    static void setCountryListener(CountryListener listener);
    static void setUnableToBuyListener(UnableToBuyListener listener);

    /// Destroys the instance so the next `sharedManager` starts afresh (tests only).
    static void destroyForTesting();

private:
    LanguageManager();
    void startUp();
    void applyTexts(void* root);
    void recordMissing(const std::string& key, const std::string& englishDefault);
    bool parseArchive(const std::string& archivePath);
    void sendGet(const std::string& url, const std::string& tag);
    std::string writablePack(bool migrated);

    std::map<std::string, std::string> texts_;
    std::map<std::string, int> packKeys_;
    std::map<std::string, std::string> defaults_;
    std::string appliedStamp_;
    std::string lastAppliedStamp_;
    std::string lastParsedLanguage_;
    std::string remoteVersion_ = "-1";
    bool downloadFinished_ = false;
    std::string allCsv_;
    std::string missingCsv_;
    std::string allXml_;
    std::string missingXml_;
};
