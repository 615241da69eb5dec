#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "foundation/FileUtil.h"

class HttpClient;
class HttpResponse;

/// Replaceable data files and layouts: their versions, the choice of copy to read, their
/// downloads from the content-delivery network, and the connectivity state.
///
/// A file has a package copy (its name resolved by `FileUtil`) and may have a downloaded copy in
/// the cache folder with a version note beside it ("<name>.string"). "remote_config.json" lists
/// per file a "base" (the package copy's version) and a "remote" number (how far the server's
/// copy is ahead). A download is stored only after its archive and its entry pass the content
/// check, and its note is written only once the copy is in place. Main thread only; replies
/// arrive through `onHttpRequestCompleted`.
class VyrContentManager : public engine::Object {
public:
    static VyrContentManager* sharedManager();

    // Versions and copies.
    void loadAndParseVersions();
    /// -1 without a remote number; the number itself when negative or the base is unknown;
    /// otherwise remote plus base.
    int getRemoteVersion(const std::string& name) const;
    /// The version of one copy; -1 when it has none.
    int getVersionFromFile(const std::string& path);
    int getLocalVersion(const std::string& name);
    bool getIsUpToDate(const std::string& name);
    /// The copy to read: the downloaded one unless the package copy is strictly newer; the
    /// package copy whenever no downloaded copy exists.
    std::string getPath(const std::string& name);
    bool getHasFile(const std::string& name);
    bool getHasFiles(const std::vector<std::string>& names);
    bool getHasRemoteFile(const std::string& name);
    bool removeItemAtPath(const std::string& path);
    /// Whether the bytes look like a file of the kind the name says (head and tail tests).
    bool checkFileData(const unsigned char* bytes, std::size_t length, const std::string& name, bool stopOnFailure);
    /// The largest copy a downloaded file of this kind may inflate to: data texts (JSON, CSV,
    /// property lists, XML, shaders, font descriptions) are kilobytes and get 2 MiB; layouts,
    /// pictures, sounds and fonts 32 MiB. A copy past it is never stored, and one already in the
    /// cache is deleted instead of read.
    static std::size_t maxInflatedSize(const std::string& name);
    /// Past 1 MiB, an archive may inflate to at most this many times its own size.
    static constexpr std::size_t MAX_INFLATION_RATIO = FileUtil::MAX_INFLATION_RATIO;
    /// Keeps the safe characters, new lines and the extra characters; the others are dropped or
    /// written as ".".
    static std::string stringToSafeString(const std::string& text, bool drop, const std::string& extra);

    // Connectivity.
    bool isConnected(bool retest);
    void testConnection();
    void testConnectionImmediately() { doTestConnection(); }
    void onResume() { doTestConnection(); }
    void doTestConnection();

    // Downloads.
    void doDownloadConfig();
    void addToDownloadQueue(const std::string& name, bool force);
    void pokeDownloader();
    void doDownloadFile(const std::string& name);
    void downloadConfigs();
    void downloadEventFiles(const std::vector<std::string>& names, int version);
    void downloadPSAs();
    void onHttpRequestCompleted(HttpClient* client, HttpResponse* response);

    // Update callbacks.
    void onVersionsUpdated() { loadAndParseVersions(); }
    void onGatchaRatesUpdated();
    void onEventUpdated();

    bool isReady() const { return ready_; }
    int getInFlightCount() const { return inFlightCount_; }
    const std::vector<std::string>& getDownloadQueue() const { return queue_; }
    void setRemoteNumber(const std::string& name, int number) { remoteNumbers_[name] = number; }

    /// Receivers in other subsystems: the crate table's reload, the timed-event manager's
    /// downloaded file, the asynchronous sprites' last-download time, the advert service's
    /// nudge and the cloud save's no-connection flag.
    struct Receivers {
        void (*reloadDropRates)() = nullptr;
        void (*eventFileDownloaded)() = nullptr;
        void (*setLastDownloadTime)(std::int64_t seconds) = nullptr;
        void (*pokeAdverts)() = nullptr;
        void (*setNoInternet)(bool noInternet) = nullptr;
    };
    static void setReceivers(const Receivers& receivers);

    /// Destroys the instance so the next `sharedManager` starts afresh (tests only).
    static void destroyForTesting();

private:
    using Callback = void (VyrContentManager::*)();

    VyrContentManager();
    void readVersionList(const std::string& path);
    std::string packagePath(const std::string& name) const;
    std::string downloadedPath(const std::string& name) const;
    void storeDownload(const std::string& name, const std::string& url, const std::vector<char>& body, Callback& callback);
    void onTestConnectionReply(HttpResponse* response);
    void sendGet(const std::string& url, const std::string& tag, const std::string& user, int readTimeout);

    std::vector<std::string> queue_;
    std::vector<std::string> inFlight_;
    std::map<std::string, int> baseVersions_;
    std::map<std::string, int> remoteNumbers_;
    std::map<std::string, std::string> chosenPaths_;
    std::map<std::string, Callback> callbacks_;
    int inFlightCount_ = 0;
    bool ready_ = false;
    std::int64_t lastConnectionTest_ = 0;
    bool connected_ = false;
    /// Per session, the remote number each file was last stored for: never fetched again for it.
    std::map<std::string, int> storedForRemote_;
};
