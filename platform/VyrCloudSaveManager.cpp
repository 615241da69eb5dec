/*
 * Keeps a cloud copy of the player's save up to date and restores it on request. Three things must
 * be known first: the server's address from a lookup file, the player's cloud id, and which device
 * is the master; attemptToResolveKeyInfo() asks for whatever is missing. The master uploads zipped
 * saves at an interval the server sets, while another device may download the copy and become
 * master through restore(). HTTP replies arrive later in callbacks that read the request's tag, so
 * members carry the state between calls.
 */
#include "platform/VyrCloudSaveManager.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/base/Log.h"
#include "engine/files/ZipArchive.h"
#include "foundation/FileUtil.h"
#include "foundation/HttpClient.h"
#include "foundation/HttpRequest.h"
#include "foundation/HttpResponse.h"
#include "foundation/JSONValue.h"
#include "foundation/MathUtil.h"
#include "foundation/NumberUtil.h"
#include "foundation/ServerConfig.h"
#include "foundation/SimpleJSON.h"
#include "foundation/StringUtil.h"
#include "foundation/VyrContentManager.h"
#include "foundation/ZipFile.h"
#include "platform/CloudSaveManager.h"
#include "platform/IAPManagerWrapper.h"
#include "platform/PlatformHost.h"
#include "foundation/DebugManager.h"

const char* const VyrCloudSaveManager::ZIP_FOLDER = "_zips/";
const char* const VyrCloudSaveManager::BACKUP_NAME = "backup_user.json";
const char* const VyrCloudSaveManager::DOWNLOAD_FILE = "__tempDL.zip";
const char* const VyrCloudSaveManager::BEFORE_RESTORE_SUFFIX = ".before_restore";

int VyrCloudSaveManager::CLOUDSAVE_LAST_ERROR = 0;
int VyrCloudSaveManager::CLOUDSAVE_SYNC_INTERVAL_SECONDS = 10;
// 0 means no override; a value from the lookup file takes precedence over the interval that upload
// replies set.
int VyrCloudSaveManager::CLOUDSAVE_SYNC_INTERVAL_SECONDS_OVERRIDE = 0;
bool VyrCloudSaveManager::NO_INTERNET = false;
bool VyrCloudSaveManager::PLEASE_UPLOAD_NOW = false;
CloudSyncInfo VyrCloudSaveManager::LATEST_SYNC;
std::string VyrCloudSaveManager::MASTER_CLOUD_ID;

namespace {

VyrCloudSaveManager* g_instance = nullptr;
std::int64_t g_lastOverrideTime = 0;
int g_uploadFailures = 0;

constexpr const char* kUserFile = "_user.json";
constexpr const char* kConfigTag = "config";
constexpr const char* kMasterTag = "master_file";
constexpr const char* kDownloadTag = "download_file";
constexpr int kFlushReasonCloudSync = 2;
constexpr std::int64_t kLookupRefreshSeconds = 900;
constexpr int kMaxInterval = 300;

// The store writes "version" as a whole number; any other type is no saved state of this game.
bool isSavedVersion(const JSONValue* version) {
    if (!version || !version->IsNumber()) return false;
    const double number = version->AsNumber();
    // 3.5 fails the floor test and infinity the range test; NaN equals nothing, not even itself,
    // and fails as well.
    return std::floor(number) == number && number >= INT_MIN && number <= INT_MAX;
}
constexpr int kFailuresBeforeLookup = 6;
constexpr std::int64_t kBackupProgress = 1500;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool isHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool isPathCharacter(char c) { return isHostCharacter(c) || c == '_' || c == '~' || c == '/'; }

// Whether a reply carries a decimal status the client accepts.
int failureOf(HttpResponse* response, bool notFoundApart) {
    const int code = response->getResponseCode();
    if (response->isSucceed() && code == 200) return VyrCloudSaveManager::ERROR_NONE;
    if (code == 403 || code == 406) return VyrCloudSaveManager::ERROR_REFUSED;
    // 404 is told apart only for the check and restore replies; for an upload it is an ordinary
    // failure.
    if (notFoundApart && code == 404) return VyrCloudSaveManager::ERROR_NOT_FOUND;
    return VyrCloudSaveManager::ERROR_FAILED;
}

}  // namespace

VyrCloudSaveManager* VyrCloudSaveManager::sharedManager() {
    if (!g_instance) {
        // Stored before start() runs, so a call to sharedManager() from inside start() would get
        // this object and not make a second one.
        g_instance = new VyrCloudSaveManager();
        g_instance->start();
    }
    return g_instance;
}

void VyrCloudSaveManager::destroyForTesting() {
    if (g_instance) g_instance->release();
    g_instance = nullptr;
    // These values live outside the object and would otherwise carry over into the next one.
    g_lastOverrideTime = 0;
    g_uploadFailures = 0;
    CLOUDSAVE_LAST_ERROR = 0;
    CLOUDSAVE_SYNC_INTERVAL_SECONDS = 10;
    CLOUDSAVE_SYNC_INTERVAL_SECONDS_OVERRIDE = 0;
    NO_INTERNET = false;
    PLEASE_UPLOAD_NOW = false;
    LATEST_SYNC = CloudSyncInfo();
    MASTER_CLOUD_ID.clear();
}

int VyrCloudSaveManager::uploadFailures() { return g_uploadFailures; }

VyrCloudSaveManager::VyrCloudSaveManager() = default;

void VyrCloudSaveManager::start() {
    // -1 stands for not yet asked, 0 for not the master and 1 for the master; masterChecked_ tells
    // whether an answer has come.
    isMaster_ = -1;
    cloudId_.clear();
    status_ = CloudSaveStatusNS::Idle;
    LATEST_SYNC = CloudSyncInfo::fromSyncedValues();
    // At most one old backup copy goes per start.
    const std::string folder = zipFolder();
    for (const std::string& entry : FileUtil::getContentsAtPath(folder)) {
        if (!contains(entry, "_")) continue;
        if (VyrContentManager::sharedManager()->removeItemAtPath(folder + entry)) break;
    }
}

std::string VyrCloudSaveManager::zipFolder() const { return FileUtil::getWritablePath(false) + ZIP_FOLDER; }

std::string VyrCloudSaveManager::readZip(const std::string& fileName) const {
    return FileUtil::getFileData((zipFolder() + fileName).c_str(), "rb").toString();
}

bool VyrCloudSaveManager::isRestorable(const std::string& path) {
    // A restore receives the archive behind an id of UUID_LENGTH bytes, so that prefix counts
    // towards the bound too.
    if (static_cast<std::size_t>(FileUtil::getFileSize(path)) + UUID_LENGTH > MAX_DOWNLOAD_BYTES) return false;
    engine::ZipArchive archive;
    // A copy that is no archive is sent and refused by the server, as it always was.
    if (!archive.open(path)) return true;
    for (const engine::ZipArchive::Entry& entry : archive.listing()) {
        if (entry.size > MAX_RESTORED_BYTES) return false;
    }
    return true;
}

std::int64_t VyrCloudSaveManager::lastRequestTime(const std::string& kind) const {
    auto it = lastRequestTimes_.find(kind);
    // A kind never asked for answers 0, which makes the elapsed time large and lets the first
    // request through at once.
    return it == lastRequestTimes_.end() ? 0 : it->second;
}

void VyrCloudSaveManager::setCloudID(const std::string& id) {
    // "none" has four characters and so passes the tests for a known id (longer than 3), but
    // checkDeviceIsMaster() sends nothing for it. "nil" forgets the id, so that it is asked for
    // again.
    if (id == "none") {
        cloudId_ = "none";
    } else if (id.size() == UUID_LENGTH) {
        cloudId_ = id;
    } else if (id == "nil") {
        cloudId_.clear();
    } else {
        DebugManager::check(false, "cloud id of an unexpected form");
    }
    attemptToResolveKeyInfo(false);
}

void VyrCloudSaveManager::attemptToResolveKeyInfo(bool force) {
    // Asks in the order the steps depend on each other: the address and the cloud id first, then
    // the master check that needs both. Each has its own wait, so this can be called often: after
    // a config request at 100 the next goes out from here once 103 has passed. force skips the
    // waits, but a missing address or id still stops the master check.
    const std::int64_t now = NumberUtil::getCurrentTime();
    if (ServerConfig::CLOUDSAVE_URL.empty() && (force || now - lastRequestTime("config") > 3)) doDownloadConfig();
    if (cloudId_.size() <= 3 && (force || now - lastRequestTime("iCloud") > 5)) {
        lastRequestTimes_["iCloud"] = now;
        CloudSaveManager::sharedManager()->setNeedsSync();
    }
    if (masterChecked_) return;
    if (ServerConfig::CLOUDSAVE_URL.size() < 3 || cloudId_.size() < 4) return;
    if (force || now - lastRequestTime("master") > 3) checkDeviceIsMaster();
}

void VyrCloudSaveManager::doDownloadConfig() {
    const std::int64_t now = NumberUtil::getCurrentTime();
    lastRequestTimes_["config"] = now;
    // Without an object store the game plays offline.
    if (ServerConfig::CLOUDSAVE_URL_LOOKUP.empty()) return;
    // The time and a random number make the URL differ between requests, so a cache on the way has
    // no old answer to give. A draw of 1.0 would make 1000000 and is held to 999999 below.
    const long random = static_cast<long>(MathUtil::random() * 1000000.0f);
    HttpRequest* request = HttpRequest::create();
    request->setRequestType(HttpRequest::kHttpGet);
    request->setUrl(ServerConfig::CLOUDSAVE_URL_LOOKUP + ServerConfig::CLOUDSAVE_CONFIG_FILENAME +
                    StringUtil::formatString("?time=%ld&rcb=%ld", static_cast<long>(now), random > 999999 ? 999999L : random));
    request->setTag(kConfigTag);
    request->setResponseCallback(this, httpresponse_selector(VyrCloudSaveManager::onConfigDownloaded));
    HttpClient::sharedManager()->send(request);
}

std::string VyrCloudSaveManager::normaliseLookupBody(std::string body) {
    // Each CR LF pair must be replaced before lone CRs, otherwise it would turn into two line ends
    // and the interval would no longer be on the second line.
    if (body.size() >= 2 && contains(body, "\r\n")) body = StringUtil::replaceAll(body, "\r\n", "\n");
    if (contains(body, "\r")) body = StringUtil::replaceAll(body, "\r", "\n");
    // Drops the slash after the host, because the request paths appended later begin with one.
    if (body.size() >= 5 && contains(body, ".com/")) body = StringUtil::replaceAll(body, ".com/", ".com");
    return body;
}

std::string VyrCloudSaveManager::acceptedServerLine(const std::string& line) {
    // host[:port][/path], nothing that could name a user, a query, a fragment or another scheme.
    std::size_t at = 0;
    while (at < line.size() && isHostCharacter(line[at])) ++at;
    if (at == 0 || line[0] == '.' || line[0] == '-') return std::string();
    if (at < line.size() && line[at] == ':') {
        const std::size_t digits = ++at;
        while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
        if (at == digits || at - digits > 5) return std::string();
    }
    // Whatever stopped the scans above must be the start of a path: "user@host" halts at the "@"
    // and is refused, while "host:8080/x" goes on at the slash.
    if (at < line.size() && line[at] != '/') return std::string();
    for (; at < line.size(); ++at) {
        if (!isPathCharacter(line[at])) return std::string();
    }
    return line;
}

void VyrCloudSaveManager::onConfigDownloaded(HttpClient*, HttpResponse* response) {
    if (!response || !response->isSucceed() || response->getResponseCode() != 200) return;
    if (response->getHttpRequest()->getTag() != kConfigTag) return;
    std::string body = response->getResponseDataString();
    if (body.size() <= 2) return;
    if (body.size() <= 7) NO_INTERNET = false;
    const std::vector<std::string> lines = StringUtil::splitToStrings(normaliseLookupBody(body), "\n");
    if (!lines.empty()) {
        const std::string server = acceptedServerLine(lines[0]);
        if (!server.empty()) {
            // The scheme is fixed here, so the file can choose a host but not plain HTTP. A
            // refused line leaves the former address in place.
            ServerConfig::CLOUDSAVE_URL = "https://" + server;
        } else {
            engine::log(engine::LogPriority::Warn, "cloud save: the lookup file names no usable host");
        }
    }
    if (lines.size() >= 2) {
        CLOUDSAVE_SYNC_INTERVAL_SECONDS_OVERRIDE = std::atoi(lines[1].c_str());
        g_lastOverrideTime = NumberUtil::getCurrentTime();
    }
    attemptToResolveKeyInfo(false);
}

void VyrCloudSaveManager::post(const std::string& path, const std::string& body, const std::string& cookie,
                               const std::string& tag, bool download) {
    HttpRequest* request = HttpRequest::create();
    request->setRequestType(HttpRequest::kHttpPost);
    request->setUrl(ServerConfig::CLOUDSAVE_URL + path);
    request->setRequestData(body.data(), body.size());
    if (!cookie.empty()) request->setCookie(cookie);
    request->setTag(tag);
    request->setTimeoutForRead(READ_TIMEOUT_SECONDS);
    // A restore takes what an upload may send; the other replies are an id or an interval.
    request->setMaxBodySize(tag == kDownloadTag ? MAX_DOWNLOAD_BYTES : HttpClient::MAX_SMALL_BODY_SIZE);
    // The tag sets the body limit and the flag the callback, so a master check shares
    // onDownloaded() with a restore yet keeps the small limit.
    request->setResponseCallback(this, download ? httpresponse_selector(VyrCloudSaveManager::onDownloaded)
                                                : httpresponse_selector(VyrCloudSaveManager::onUploaded));
    HttpClient::sharedManager()->send(request);
}

void VyrCloudSaveManager::checkDeviceIsMaster() {
    lastRequestTimes_["master"] = NumberUtil::getCurrentTime();
    if (ServerConfig::CLOUDSAVE_URL.empty() || cloudId_.size() != UUID_LENGTH) return;
    // The reply is the id of the master device, or empty when there is none; onDownloaded()
    // evaluates it.
    post("/php/check.php", std::string(), cloudId_ + ".txt", kMasterTag, true);
}

bool VyrCloudSaveManager::getCanWeSave() {
    // At most one of save, load and new is open at a time: this device is the master, another one
    // is, or none is registered.
    return !ServerConfig::CLOUDSAVE_URL.empty() && cloudId_.size() > 3 && masterChecked_ && isMaster_ == 1;
}

bool VyrCloudSaveManager::getCanWeLoad() {
    return !ServerConfig::CLOUDSAVE_URL.empty() && cloudId_.size() > 3 && masterChecked_ &&
           masterUuid_.size() == UUID_LENGTH && isMaster_ != 1;
}

bool VyrCloudSaveManager::getCanWeNew() {
    return !ServerConfig::CLOUDSAVE_URL.empty() && cloudId_.size() > 3 && masterChecked_ &&
           masterUuid_.size() != UUID_LENGTH && isMaster_ != 1;
}

bool VyrCloudSaveManager::isDesperate() {
    // After restore() this device counts as master while masterUuid_ may still name the old one;
    // the mismatch asks for an overwriting upload until a new check brings the ids together.
    return (isMaster_ == 1 && PlatformHost::get().getCloudUUID() != masterUuid_) || PLEASE_UPLOAD_NOW;
}

bool VyrCloudSaveManager::getIsGoodTimeToUpload(bool) {
    const std::int64_t elapsed = NumberUtil::getCurrentTime() - lastRequestTime("upload");
    bool due = false;
    if (elapsed < 0) {
        // A negative span means the clock was set back, so the interval cannot be measured and any
        // change is due.
        due = changeCount_ > 0;
    } else {
        // The override wins, then the server's interval; with both 0, -1 makes any change due. At
        // interval 10, an upload at 100 lets the next go at 110, not at 109.
        const int interval = CLOUDSAVE_SYNC_INTERVAL_SECONDS_OVERRIDE != 0 ? CLOUDSAVE_SYNC_INTERVAL_SECONDS_OVERRIDE
                             : CLOUDSAVE_SYNC_INTERVAL_SECONDS != 0      ? CLOUDSAVE_SYNC_INTERVAL_SECONDS
                                                                         : -1;
        due = changeCount_ > 0 && elapsed >= interval;
    }
    // Being desperate replaces both the change and the interval, but a disabled flush still blocks
    // the upload, as during restore().
    return (due || isDesperate()) && PlatformHost::get().isFlushDisabled() == 0;
}

void VyrCloudSaveManager::update() {
    PlatformHost& host = PlatformHost::get();
    host.setProgressAmount(host.computeProgressAmount());
    paused_ = false;
}

std::string VyrCloudSaveManager::getLocalZipFileName() {
    localZipName_ = StringUtil::formatString("%s", PlatformHost::get().getUserFileUUID().c_str());
    return localZipName_;
}

void VyrCloudSaveManager::saveToLocal(const std::string& name) {
    const std::string zipName = name.empty() ? getLocalZipFileName() : name;
    PlatformHost& host = PlatformHost::get();
    host.updateSyncedValues();
    userFileJson_ = host.getUserFileJSONString();
    if (!userFileJson_.empty()) {
        ZipFile::makeAZipWith(userFileJson_.data(), static_cast<long>(userFileJson_.size()), zipName);
    }
}

void VyrCloudSaveManager::uploadToCloud(const std::string& name) {
    const std::int64_t now = NumberUtil::getCurrentTime();
    if (ServerConfig::CLOUDSAVE_URL.empty()) {
        doDownloadConfig();
        return;
    }
    if (now - g_lastOverrideTime > kLookupRefreshSeconds) doDownloadConfig();
    lastRequestTimes_["upload"] = now;
    // Cleared before the cookie is built, so a forced upload is marked "_overwrite" only when the
    // master ids differ.
    PLEASE_UPLOAD_NOW = false;
    // Remembered so that changes made while the request is under way still count as unsent.
    changeCountAtUpload_ = changeCount_;
    status_ = CloudSaveStatusNS::Uploading;
    const std::string fileName = name.empty() ? getLocalZipFileName() + ".zip" : name;
    if (!isRestorable(zipFolder() + fileName)) {
        // A copy that no restore could take back is never sent: the upload fails here as a
        // failed reply would, and the local save stays as it is.
        engine::log(engine::LogPriority::Warn, "cloud save: %s (%ld bytes) is past what a restore takes; not sent",
                    fileName.c_str(), FileUtil::getFileSize(zipFolder() + fileName));
        CLOUDSAVE_LAST_ERROR = ERROR_FAILED;
        status_ = CloudSaveStatusNS::Failed;
        FileUtil::removeFile(zipFolder() + fileName);
        backOff();
        return;
    }
    const std::string body = readZip(fileName);
    PlatformHost& host = PlatformHost::get();
    const std::string cookie =
        StringUtil::formatString("%s_%s", host.getCloudUUID().c_str(), host.getUserFileUUID().c_str()) +
        (isDesperate() ? "_overwrite" : "_normal");
    // The cookie text is also the tag, from which onUploaded() reads whether this was an
    // overwrite.
    post("/php/cloud.php", body, cookie, cookie, false);
}

void VyrCloudSaveManager::onUploaded(HttpClient*, HttpResponse* response) {
    if (!response) return;
    CLOUDSAVE_LAST_ERROR = failureOf(response, false);
    if (CLOUDSAVE_LAST_ERROR == ERROR_NONE) NO_INTERNET = false;
    FileUtil::removeFile(zipFolder() + localZipName_ + ".zip");
    bool accepted = false;
    if (CLOUDSAVE_LAST_ERROR == ERROR_NONE) {
        status_ = CloudSaveStatusNS::Done;
        const std::string body = response->getResponseDataString();
        const int interval = std::atoi(body.substr(0, 4).c_str());
        // The first four characters hold the next interval: "30" is accepted, while "10" or plain
        // text, which atoi reads as 0, backs off in spite of status 200.
        if (interval > 10) {
            accepted = true;
            g_uploadFailures = 0;
            CLOUDSAVE_SYNC_INTERVAL_SECONDS = interval;
            // Sent at count 3 and now at 5, the count stays 5 and another upload follows; only an
            // unchanged count is cleared.
            if (changeCount_ == changeCountAtUpload_) changeCount_ = 0;
            LATEST_SYNC = CloudSyncInfo::fromSyncedValues();
        }
    }
    if (!accepted) backOff();
    if (CLOUDSAVE_LAST_ERROR == ERROR_NONE && contains(response->getHttpRequest()->getTag(), "_overwrite")) {
        // Count 1 waits for the master reply, which raises it to 2; followUpIfNecessary() then
        // checks once more.
        followUpCount_ = 1;
        checkDeviceIsMaster();
    }
}

void VyrCloudSaveManager::backOff() {
    // Offline or paused, a failure says little about the server, so the wait is not lengthened.
    if (!VyrContentManager::sharedManager()->isConnected(true) || paused_) return;
    if (g_uploadFailures++ == 0) VyrContentManager::sharedManager()->testConnectionImmediately();
    int& override = CLOUDSAVE_SYNC_INTERVAL_SECONDS_OVERRIDE;
    if (override >= 1 && override <= kMaxInterval - 1) {
        // An override doubles up to the cap: 100, 200, 300.
        override = override * 2 > kMaxInterval ? kMaxInterval : override * 2;
    } else if (CLOUDSAVE_SYNC_INTERVAL_SECONDS < kMaxInterval) {
        // Here the interval moves to the next even number: 10 to 12, and 11 to 12 as well.
        CLOUDSAVE_SYNC_INTERVAL_SECONDS = (CLOUDSAVE_SYNC_INTERVAL_SECONDS + 2) / 2 * 2;
    }
    if (g_uploadFailures >= kFailuresBeforeLookup) {
        // After six failures the lookup file is read again, in case it names another server by
        // now.
        g_uploadFailures = 0;
        doDownloadConfig();
    }
}

void VyrCloudSaveManager::prepareToBecomeMaster() {
    if (!getCanWeLoad()) return;
    CLOUDSAVE_LAST_ERROR = ERROR_NONE;
    downloadFromCloud(cloudId_);
}

void VyrCloudSaveManager::downloadFromCloud(const std::string& id) {
    if (ServerConfig::CLOUDSAVE_URL.empty()) return;
    downloadId_ = id;
    PlatformHost& host = PlatformHost::get();
    std::string body = id;
    // A device with progress above 1500 or with a purchase sends its own save along before that is
    // replaced. The body is the id directly followed by the zip bytes, the layout the reply uses
    // as well.
    if (host.getProgressAmount() > kBackupProgress || host.getIntValueForKey("number_of_purchases") >= 1) {
        saveToLocal(BACKUP_NAME);
        const std::string backup = std::string(BACKUP_NAME) + ".zip";
        // The server keeps the backup as a cloud copy: one past the bound is left out.
        if (isRestorable(zipFolder() + backup)) body += readZip(backup);
    }
    post("/php/download.php", body, std::string(), kDownloadTag, true);
}

void VyrCloudSaveManager::onDownloaded(HttpClient*, HttpResponse* response) {
    if (!response) return;
    const int failure = failureOf(response, true);
    if (failure != ERROR_NONE) {
        status_ = CloudSaveStatusNS::Failed;
        CLOUDSAVE_LAST_ERROR = failure;
        return;
    }
    status_ = CloudSaveStatusNS::Done;
    CLOUDSAVE_LAST_ERROR = ERROR_NONE;
    NO_INTERNET = false;
    const std::string tag = response->getHttpRequest()->getTag();
    const std::vector<char>& data = response->getResponseData();
    if (tag == kMasterTag) {
        // Empty means no master is registered, and the full length is an id. Another length is
        // refused before the master members change, so the former answer stays in force.
        if (data.size() != 0 && data.size() != UUID_LENGTH) {
            DebugManager::check(false, "master reply of an unexpected length");
            return;
        }
        const std::string body(data.begin(), data.end());
        masterChecked_ = true;
        isMaster_ = body == PlatformHost::get().getCloudUUID() ? 1 : 0;
        masterUuid_ = body;
        if (followUpCount_ >= 1) ++followUpCount_;
        return;
    }
    if (tag != kDownloadTag) return;

    std::string entry;
    // A copy too large to be a save is not written anywhere.
    if (data.size() > UUID_LENGTH && data.size() <= MAX_DOWNLOAD_BYTES) {
        const std::string cache = FileUtil::getWritablePath(false);
        const std::string tempZip = cache + DOWNLOAD_FILE;
        // Removed first, so that a failed write cannot leave an earlier download to be read.
        FileUtil::removeFile(tempZip);
        FileUtil::writeFileDataToDisk(tempZip.c_str(), data.data() + UUID_LENGTH, static_cast<long>(data.size() - UUID_LENGTH));
        // The reply is an id of UUID_LENGTH bytes and then the archive; the id is also the name of
        // the entry inside.
        downloadId_.assign(data.begin(), data.begin() + UUID_LENGTH);
        // The entry's size is read before it is inflated: a small reply may claim a huge save.
        long inflated = 0;
        if (FileUtil::hasFileDataFromZip(tempZip.c_str(), downloadId_.c_str(), &inflated) &&
            static_cast<unsigned long>(inflated) <= MAX_RESTORED_BYTES) {
            entry = FileUtil::getFileDataFromZip(tempZip.c_str(), downloadId_.c_str()).toString();
        }
    }
    if (entry.empty()) {
        CLOUDSAVE_LAST_ERROR = ERROR_UNREADABLE;
        PlatformHost::get().triggerCloudSave();
        return;
    }
    restore(entry);
}

void VyrCloudSaveManager::restore(const std::string& entry) {
    // Only a saved state may replace the player's save.
    std::unique_ptr<JSONValue> parsed(SimpleJSON::Parse(entry.c_str()));
    if (!parsed || !parsed->IsObject() || !isSavedVersion(parsed->AsObject().valueForKey("version"))) {
        CLOUDSAVE_LAST_ERROR = ERROR_UNREADABLE;
        PlatformHost::get().triggerCloudSave();
        return;
    }
    PlatformHost& host = PlatformHost::get();
    // getIsGoodTimeToUpload() refuses while flushing is disabled, so no half-restored state goes
    // up. It is enabled again before the result is looked at, on success and failure alike.
    host.disableFlush(kFlushReasonCloudSync, true);
    // Read before the restore replaces the state and written back afterwards: the privacy answers
    // given on this device win over those in the cloud copy.
    const bool gdpr = host.isGDPROptedIn();
    const bool performance = host.acceptedPrivacyPerformance();
    const bool targetedAds = host.acceptedPrivacyTargetedAds();

    // The old file stays beside the new one until the restored state has loaded.
    const std::string userFile = FileUtil::getWritablePath(true) + kUserFile;
    const std::string keptFile = userFile + BEFORE_RESTORE_SUFFIX;
    FileData old = FileUtil::getFileData(userFile.c_str(), "rb");
    const bool kept = !old.empty() &&
                      FileUtil::writeFileDataToDiskAtomically(keptFile, old.data(), static_cast<long>(old.size()));
    const bool loaded = host.restoreFromText(entry);
    host.disableFlush(kFlushReasonCloudSync, false);
    if (!loaded) {
        CLOUDSAVE_LAST_ERROR = ERROR_UNREADABLE;
        host.triggerCloudSave();
        if (kept) FileUtil::removeFile(keptFile);
        return;
    }
    if (kept) FileUtil::removeFile(keptFile);
    host.setCloudSaveAccepted();
    host.setCloudSaveEnabled(true);
    host.setGDPROptedIn(gdpr);
    host.setPrivacySettingPerformance(performance);
    host.setPrivacySettingTargetedAds(targetedAds);
    host.setPrivacyPopupTriggered();
    host.requestRestart();
    // Set without waiting for the server; while masterUuid_ names another device, isDesperate()
    // makes the next upload claim the role.
    isMaster_ = 1;
    masterChecked_ = true;
}

void VyrCloudSaveManager::prepareToBecomeNew() {
    if (getCanWeNew() && masterUuid_.size() != UUID_LENGTH && cloudId_.size() > 3) {
        // checkAndFinishNew() answers false until the user file's id equals cloudId_.
        PlatformHost::get().mergeGoogleAndUserUUID(true);
    }
}

bool VyrCloudSaveManager::checkAndFinishNew() {
    PlatformHost& host = PlatformHost::get();
    if (cloudId_ != host.getUserFileUUID()) return false;
    isMaster_ = 1;
    masterChecked_ = true;
    host.setCloudSaveEnabled(true);
    return getCanWeSave();
}

void VyrCloudSaveManager::followUpIfNecessary() {
    if (followUpCount_ <= 0 || isDesperate()) return;
    // Waits for the first reply (count 2) and for more than 4 seconds since the last check. The
    // count is cleared before asking, so this second check is not followed by a third.
    if (NumberUtil::getCurrentTime() - lastRequestTime("master") > 4 && followUpCount_ > 1) {
        followUpCount_ = 0;
        checkDeviceIsMaster();
    }
}

void VyrCloudSaveManager::onAppPause() {
    // Keeps backOff() from lengthening the interval for an upload that fails as the app leaves.
    paused_ = true;
    PlatformHost& host = PlatformHost::get();
    if (IAPManagerWrapper::sharedManager()->isPurchasing() || !host.hasBattle()) return;
    // Makes isDesperate() true for the length of the call, so neither a change nor the interval is
    // needed. It is cleared afterwards in case no upload was started to clear it.
    PLEASE_UPLOAD_NOW = true;
    host.uploadIfNecessary(true);
    PLEASE_UPLOAD_NOW = false;
}

void VyrCloudSaveManager::onAppResume() {
    paused_ = false;
    attemptToResolveKeyInfo(false);
}
