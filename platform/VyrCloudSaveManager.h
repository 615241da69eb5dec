#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/base/Object.h"
#include "platform/CloudSaveStatusNS.h"
#include "platform/CloudSyncInfo.h"

class HttpClient;
class HttpResponse;

/// The cloud copy of the player's save file on the makers' cloud-save server, filed under the
/// player's game-service account: finding the server through the lookup file, the master rule
/// (only the master uploads), the local zip copies, upload timing and back-off, the download and
/// the restore. Everything runs on the main thread; replies come through the HTTP client's
/// per-frame dispatch.
///
/// A restore replaces the save only with a saved state (a JSON object holding "version"), keeps
/// the old file as "_user.json.before_restore" until the restored state has loaded, and writes
/// after any pending write. The lookup file may name only a bare host with an optional port and
/// path; TLS stays verified.
class VyrCloudSaveManager : public engine::Object {
public:
    // Results of the last reply.
    static constexpr int ERROR_NONE = 0;
    static constexpr int ERROR_REFUSED = 1;
    static constexpr int ERROR_FAILED = 2;
    static constexpr int ERROR_UNREADABLE = 3;
    static constexpr int ERROR_NOT_FOUND = 4;
    /// A downloaded copy larger than this is unreadable: saves are far smaller. The download's
    /// reply may be this long, and an upload whose copy would not fit it is not sent.
    static constexpr std::size_t MAX_DOWNLOAD_BYTES = 16u * 1024u * 1024u;
    /// A downloaded save that inflates past this is unreadable too, refused before inflating.
    static constexpr std::size_t MAX_RESTORED_BYTES = 16u * 1024u * 1024u;
    static constexpr int READ_TIMEOUT_SECONDS = 6;
    static constexpr int UUID_LENGTH = 36;
    static const char* const ZIP_FOLDER;
    static const char* const BACKUP_NAME;
    static const char* const DOWNLOAD_FILE;
    static const char* const BEFORE_RESTORE_SUFFIX;

    static int CLOUDSAVE_LAST_ERROR;
    static int CLOUDSAVE_SYNC_INTERVAL_SECONDS;
    static int CLOUDSAVE_SYNC_INTERVAL_SECONDS_OVERRIDE;
    static bool NO_INTERNET;
    static bool PLEASE_UPLOAD_NOW;
    static CloudSyncInfo LATEST_SYNC;
    /// Nothing sets it; callers find it empty.
    static std::string MASTER_CLOUD_ID;

    static VyrCloudSaveManager* sharedManager();
    /// Drops the manager and resets the statics, as a new process would start (tests only).
    static void destroyForTesting();

    void setCloudID(const std::string& id);
    std::string getCloudID() const { return cloudId_; }
    std::string getMasterUUID() const { return masterUuid_; }
    void attemptToResolveKeyInfo(bool force);
    void doDownloadConfig();
    void checkDeviceIsMaster();
    bool getCanWeSave();
    bool getCanWeLoad();
    bool getCanWeNew();
    bool getCanWeShowPopup() const { return !NO_INTERNET; }
    bool isProbablyNotMaster() const { return masterChecked_ && isMaster_ == 0; }
    bool isDesperate();
    bool getIsGoodTimeToUpload(bool unused);
    void invalidate() { ++changeCount_; }
    void update();
    void saveToLocal(const std::string& name);
    std::string getLocalZipFileName();
    void uploadToCloud(const std::string& name);
    void prepareToBecomeMaster();
    void downloadFromCloud(const std::string& id);
    void prepareToBecomeNew();
    bool checkAndFinishNew();
    void followUpIfNecessary();
    void onAppPause();
    void onAppResume();
    CloudSaveStatusNS::CloudSaveStatus CLOUDSAVE_STATUS() const { return status_; }
    void CLOUDSAVE_STATUS(CloudSaveStatusNS::CloudSaveStatus status) { status_ = status; }

    // Replies.
    void onConfigDownloaded(HttpClient* client, HttpResponse* response);
    void onUploaded(HttpClient* client, HttpResponse* response);
    void onDownloaded(HttpClient* client, HttpResponse* response);

    /// The lookup file's first line when it is a bare host with an optional port and path;
    /// otherwise empty.
    static std::string acceptedServerLine(const std::string& line);
    /// The lookup body with its line ends made "\n" and ".com/" made ".com".
    static std::string normaliseLookupBody(std::string body);

    // State for the popups and tests.
    int isMaster() const { return isMaster_; }
    bool isMasterChecked() const { return masterChecked_; }
    int getFollowUpCount() const { return followUpCount_; }
    int getChangeCount() const { return changeCount_; }
    bool isPaused() const { return paused_; }
    const std::string& getDownloadId() const { return downloadId_; }
    std::int64_t lastRequestTime(const std::string& kind) const;
    static int uploadFailures();

private:
    VyrCloudSaveManager();
    void start();
    std::string zipFolder() const;
    std::string readZip(const std::string& fileName) const;
    /// Whether a restore would take the zip copy at path back: its reply within
    /// `MAX_DOWNLOAD_BYTES` and no entry inflating past `MAX_RESTORED_BYTES`.
    static bool isRestorable(const std::string& path);
    void post(const std::string& path, const std::string& body, const std::string& cookie, const std::string& tag,
              bool download);
    void backOff();
    void restore(const std::string& entry);

    std::string userFileJson_;
    std::string cloudId_;
    std::string localZipName_;
    std::string downloadId_;
    std::map<std::string, std::int64_t> lastRequestTimes_;
    bool masterChecked_ = false;
    int isMaster_ = -1;
    std::string masterUuid_;
    CloudSaveStatusNS::CloudSaveStatus status_ = CloudSaveStatusNS::Idle;
    int followUpCount_ = 0;
    bool paused_ = false;
    int changeCount_ = 0;
    int changeCountAtUpload_ = 0;
};
