/*
 * Decides for each content file whether the package copy or a downloaded copy is read, and fetches
 * newer copies from the server as zip archives. Version lists on disk give the known numbers, and
 * files that lag behind are queued. The reply to the config request opens the queue, and each
 * later reply pokes it to start the next file. All replies arrive in one completion method, which
 * tells them apart by the request's tag. The version maps, the cached path choices and the
 * in-flight bookkeeping are shared by these steps without locking, so their order within a method
 * matters.
 */
#include "foundation/VyrContentManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "foundation/DebugManager.h"
#include "foundation/FileUtil.h"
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
#include "foundation/ZipFile.h"

namespace {

VyrContentManager* g_instance = nullptr;
// Kept outside the instance, so receivers can be set before the manager exists and outlive
// destroyForTesting. Each one is tested before it is called, so unset receivers are allowed.
VyrContentManager::Receivers g_receivers;

const char kVersionList[] = "remote_config.json";
const char kDropRates[] = "gatcha_rates.csv";
const char kTempArchive[] = "__temp.zip";
const std::string kSafeCharacters =
    "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 1234567890 !*()',.?@#/-+_={}[]<> \" ";

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

constexpr std::size_t kMiB = 1024 * 1024;

// Names are appended directly to the writable folder and to the server address, so a slash or a
// dot folder would lead out of the content folder.
bool isStorableName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

}  // namespace

VyrContentManager* VyrContentManager::sharedManager() {
    // The instance is published before it loads anything. The lists are read before the config
    // request, because its reply is compared with the numbers they hold.
    if (!g_instance) {
        g_instance = new VyrContentManager();
        g_instance->loadAndParseVersions();
        g_instance->doDownloadConfig();
    }
    return g_instance;
}

void VyrContentManager::destroyForTesting() {
    if (!g_instance) return;
    g_instance->release();
    g_instance = nullptr;
}

void VyrContentManager::setReceivers(const Receivers& receivers) { g_receivers = receivers; }

VyrContentManager::VyrContentManager() {
    callbacks_[kVersionList] = &VyrContentManager::onVersionsUpdated;
    callbacks_[kDropRates] = &VyrContentManager::onGatchaRatesUpdated;
}

std::string VyrContentManager::packagePath(const std::string& name) const { return FileUtil::fullPathFromRelativePath(name); }

std::string VyrContentManager::downloadedPath(const std::string& name) const {
    return FileUtil::getWritablePath(false) + name;
}

// ---- Versions ----

void VyrContentManager::readVersionList(const std::string& path) {
    // Expects {"versions": {"a.png": {"base": 10, "remote": 3}}}. An unreadable list or a
    // malformed entry is passed over, leaving the numbers already known in place.
    std::unique_ptr<JSONValue> root(JSONUtil::getJSONFromDisk(path));
    JSONObject* list = root ? root->objectValue() : nullptr;
    if (!list) return;
    JSONObject* versions = JSONUtil::valueAsObject(list->valueForKey("versions"));
    if (!versions) return;
    for (const auto& entry : *versions) {
        JSONObject* numbers = JSONUtil::valueAsObject(entry.second);
        if (!numbers) continue;
        baseVersions_[entry.first] = JSONUtil::intValueForKey("base", numbers);
        remoteNumbers_[entry.first] = JSONUtil::intValueForKey("remote", numbers);
    }
}

void VyrContentManager::loadAndParseVersions() {
    // New numbers can change which copy wins, so earlier choices are forgotten first.
    chosenPaths_.clear();
    readVersionList(packagePath(kVersionList));
    // Read second so that the winning list overrides the package list entry by entry; names found
    // only in the package list keep their numbers.
    readVersionList(getPath(kVersionList));
    std::vector<std::string> names;
    for (const auto& entry : remoteNumbers_) names.push_back(entry.first);
    for (const std::string& name : names) {
        // A file with no versioned copy at all has local version -1 and is not fetched here; only
        // existing files are brought up to date.
        if (!getIsUpToDate(name) && getLocalVersion(name) >= 0) addToDownloadQueue(name, true);
    }
}

// The server counts revisions on top of the packaged version: base 10 and remote 3 give 13. An
// unknown name gives -1, and a negative remote number is returned without the base.
int VyrContentManager::getRemoteVersion(const std::string& name) const {
    auto remote = remoteNumbers_.find(name);
    if (remote == remoteNumbers_.end()) return -1;
    auto base = baseVersions_.find(name);
    if (remote->second < 0 || base == baseVersions_.end()) return remote->second;
    return remote->second + base->second;
}

// Returns -1 when there is no file or no usable version, which loses against any real version. CSV
// and JSON files carry their version in their own text; for other kinds a downloaded copy relies
// on its note and a package copy on the base number, or 0 without one.
int VyrContentManager::getVersionFromFile(const std::string& path) {
    long size = 0;
    if (!FileUtil::hasFileData(path.c_str(), "rb", &size)) return -1;
    std::string key = FileUtil::fileNameOf(path);
    bool csv = key.find(".csv") != std::string::npos;
    bool json = !csv && key.find(".json") != std::string::npos;
    if (csv || json) {
        // An oversized downloaded copy has no version: it is not read, and `getPath` deletes it.
        if (static_cast<std::size_t>(FileUtil::getFileSize(path)) > maxInflatedSize(key)) return -1;
        std::string text = JSONUtil::getJSONStringFromDisk(path);
        if (!checkFileData(reinterpret_cast<const unsigned char*>(text.data()), text.size(), key, true)) return -1;
        std::size_t at = text.find("_version");
        if (at == std::string::npos || text.size() <= 7) return -1;
        // Only the 16 bytes after the key are looked at, so the number has to follow closely. For
        // "_version": 12, they start with the closing quote; cutting after the colon and before
        // the comma leaves " 12", which atoi reads as 12. In CSV the comma separates and the line
        // end closes.
        std::string after = text.substr(at + 8, 16);
        std::size_t separator = after.find(csv ? ',' : ':');
        if (separator != std::string::npos) after = after.substr(separator + 1);
        if (csv) {
            std::size_t end = after.find('\n');
            if (end == std::string::npos) end = after.find('\r');
            after = after.substr(0, end);
        } else {
            after = after.substr(0, after.find(','));
        }
        return after.empty() ? -1 : std::atoi(after.c_str());
    }
    std::string cache = FileUtil::getWritablePath(false);
    // Only copies straight from a download have a note of their own; a path containing
    // "__installed" is versioned like a package file.
    if (path.compare(0, cache.size(), cache) == 0 && path.find("__installed") == std::string::npos) {
        std::string note = StringUtil::getString(key);
        // Without its note a downloaded copy counts as -1, so a package copy is preferred to it.
        return note.empty() ? -1 : std::atoi(note.c_str());
    }
    auto base = baseVersions_.find(key);
    return base == baseVersions_.end() ? 0 : base->second;
}

int VyrContentManager::getLocalVersion(const std::string& name) {
    return std::max(getVersionFromFile(packagePath(name)), getVersionFromFile(downloadedPath(name)));
}

bool VyrContentManager::getIsUpToDate(const std::string& name) {
    // A name the lists don't mention has nothing newer to fetch, so it counts as current even if
    // no copy exists.
    if (!remoteNumbers_.count(name)) return true;
    return getLocalVersion(name) >= getRemoteVersion(name);
}

// The choice is remembered until storeDownload empties the entry or loadAndParseVersions clears
// the map. A path is returned even when neither copy exists, so callers that need the file ask
// getHasFile.
std::string VyrContentManager::getPath(const std::string& name) {
    auto cached = chosenPaths_.find(name);
    if (cached != chosenPaths_.end() && cached->second.size() > 1) return cached->second;
    std::string package = packagePath(name);
    std::string downloaded = downloadedPath(name);
    long size = 0;
    std::string chosen;
    // The folder index answers a placeholder size for listed files: the file itself is asked.
    const long stored = FileUtil::hasFileData(downloaded.c_str(), "rb", &size) ? FileUtil::getFileSize(downloaded) : 0;
    if (static_cast<std::size_t>(stored) > maxInflatedSize(name)) {
        // Stored by a build without the limits: reading it would take the memory it claims.
        engine::log(engine::LogPriority::Warn, "content: deleting the oversized copy of %s (%ld bytes)", name.c_str(), stored);
        removeItemAtPath(downloaded);
        // The note goes with its copy; left behind, it would claim a version for a file that is
        // gone.
        removeItemAtPath(downloaded + ".string");
    }
    // Asked again because the copy may just have been deleted above.
    if (!FileUtil::hasFileData(downloaded.c_str(), "rb", &size)) {
        // Without a downloaded copy the package copy is read, whatever its version says.
        chosen = package;
    } else if (!FileUtil::hasFileData(package.c_str(), "rb", &size)) {
        chosen = downloaded;
    } else {
        // On equal versions the downloaded copy wins.
        chosen = getVersionFromFile(package) > getVersionFromFile(downloaded) ? package : downloaded;
    }
    chosenPaths_[name] = chosen;
    return chosen;
}

bool VyrContentManager::getHasFile(const std::string& name) {
    long size = 0;
    return FileUtil::hasFileData(getPath(name).c_str(), "rb", &size);
}

// True for an empty list.
bool VyrContentManager::getHasFiles(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (!getHasFile(name)) return false;
    }
    return true;
}

bool VyrContentManager::getHasRemoteFile(const std::string& name) {
    long size = 0;
    return FileUtil::hasFileData(downloadedPath(name).c_str(), "rb", &size);
}

bool VyrContentManager::removeItemAtPath(const std::string& path) { return FileUtil::removeFile(path); }

// The ceiling for both stored copies and archive entries about to be inflated: 2 MiB for text
// kinds, 32 MiB for everything else. The extensions in the second list count anywhere in the name,
// not just at its end.
std::size_t VyrContentManager::maxInflatedSize(const std::string& name) {
    switch (ZipFile::getTypeWithFileName(name)) {
        case FileTypeNS::JSON:
        case FileTypeNS::PList:
        case FileTypeNS::XML: return 2 * kMiB;
        default: break;
    }
    for (const char* text : {".csv", ".fsh", ".vsh", ".fnt", ".txt"}) {
        if (name.find(text) != std::string::npos) return 2 * kMiB;
    }
    return 32 * kMiB;
}

// Makes raw bytes printable. Without drop every rejected byte becomes a dot, so positions and
// length are kept: the bytes 'a', 1, 'b' give "a.b", or "ab" with drop.
std::string VyrContentManager::stringToSafeString(const std::string& text, bool drop, const std::string& extra) {
    std::string result;
    for (char c : text) {
        if (c == '\n' || kSafeCharacters.find(c) != std::string::npos || extra.find(c) != std::string::npos) {
            result += c;
        } else if (!drop) {
            result += '.';
        }
    }
    return result;
}

// Judges a file by its first and last 16 bytes against the kind its name suggests; it does not
// parse the content. A kind with no rule here fails, so a download of that kind is not stored.
// stopOnFailure adds a development assertion, which is used for copies on disk and left off for
// server replies.
bool VyrContentManager::checkFileData(const unsigned char* bytes, std::size_t length, const std::string& name,
                                      bool stopOnFailure) {
    std::string data = bytes ? std::string(reinterpret_cast<const char*>(bytes), length) : std::string();
    // The marks are searched in the sanitised text, so they may use only characters from
    // kSafeCharacters. A PNG's leading byte turns into a dot, which is why "PNG" is searched for
    // anywhere in the head.
    std::string head = stringToSafeString(data.substr(0, 16), false, "");
    std::string tail = stringToSafeString(data.size() > 16 ? data.substr(data.size() - 16) : data, false, "");
    auto begins = [](const std::string& text, const char* prefix) { return text.compare(0, std::strlen(prefix), prefix) == 0; };
    auto has = [](const std::string& text, const char* part) { return text.find(part) != std::string::npos; };
    const std::string bullet = "\xE2\x80\xA2\xC2\xA0";
    std::string notes;
    bool passed = false;
    switch (ZipFile::getTypeWithFileName(name)) {
        // The root has to be an object starting at the very first byte; white space after the
        // closing brace is fine while the brace stays within the last 16 bytes.
        case FileTypeNS::JSON: passed = begins(head, "{") && has(tail, "}"); break;
        case FileTypeNS::PList: passed = (begins(head, "<?xml") && has(tail, "</plist>")) || begins(head, "bplist0"); break;
        case FileTypeNS::JPEG: passed = has(head, "JFIF") || has(head, "Exif"); break;
        case FileTypeNS::PNG: passed = has(head, "PNG") && has(tail, "IEND"); break;
        case FileTypeNS::Zip: passed = begins(head, "PK"); break;
        default:
            if (has(name, ".wav")) {
                passed = has(head, "WAVE");
            } else if (has(name, ".mp3")) {
                passed = has(head, "ID3");
            } else if (has(name, ".csv")) {
                passed = begins(head, ",") && has(tail, "h,TRUE");
            } else if (has(name, ".fsh")) {
                passed = has(head, "#") && has(tail, "}");
            } else if (has(name, ".fnt")) {
                passed = begins(head, "info face");
            } else if (has(name, ".ttf") || has(name, ".nib")) {
                passed = true;
            } else {
                notes += bullet + "unknown file type\n";
            }
    }
    if (passed) return true;
    notes += bullet + "problem with contents of file\n";
    if (stopOnFailure && SOLVANE_DEVELOPMENT && DebugManager::DEBUG_ASSERT) {
        std::string report = StringUtil::formatString("%s: %s, %s, %ld\n", name.c_str(), head.c_str(), tail.c_str(),
                                                      static_cast<long>(length)) + notes;
        report.pop_back();
        DebugManager::check(false, report.c_str());
    }
    return false;
}

// ---- Connectivity ----

bool VyrContentManager::isConnected(bool retest) {
    if (retest) testConnection();
    return connected_;
}

void VyrContentManager::testConnection() {
    std::int64_t elapsed = NumberUtil::getCurrentTime() - lastConnectionTest_;
    // The absolute value keeps probes going after the clock is set back: a last test 500 seconds
    // in the future counts as 500 seconds ago instead of blocking until then.
    if (elapsed < 0) elapsed = -elapsed;
    // Probes again after 3 seconds while offline, so recovery is noticed quickly, but only after
    // 60 while connected.
    if (elapsed >= (connected_ ? 60 : 3)) doTestConnection();
}

void VyrContentManager::doTestConnection() {
    std::string base = ServerConfig::CDN_PATH;
    if (!base.empty() && base.back() == '/') base.pop_back();
    // Noted when sending, so probes that get no reply are spaced out too.
    lastConnectionTest_ = NumberUtil::getCurrentTime();
    sendGet(base, "test_connection", "test_connection", HttpClient::getTimeoutForRead());
}

void VyrContentManager::onTestConnectionReply(HttpResponse* response) {
    // Any HTTP status proves the server was reached, so 404 or 500 also means connected.
    bool connected = response->getResponseCode() >= 1;
    if (connected && SOLVANE_DEVELOPMENT && DebugManager::DEBUG_ASSERT) {
        std::string body = response->getResponseDataString();
        DebugManager::check(body.empty() || body[0] == '<', "connectivity test: the reply is not a page");
    }
    if (connected != connected_) {
        connected_ = connected;
        // Runs only on the change from offline to online, whereas setNoInternet below is told
        // after every probe.
        if (connected_ && g_receivers.pokeAdverts) g_receivers.pokeAdverts();
    }
    if (g_receivers.setNoInternet) g_receivers.setNoInternet(!connected_);
}

// ---- Downloads ----

void VyrContentManager::sendGet(const std::string& url, const std::string& tag, const std::string& user, int readTimeout) {
    HttpRequest* request = HttpRequest::create();
    request->setRequestType(HttpRequest::kHttpGet);
    request->setUrl(url);
    request->setTag(tag);
    // The file name travels with the request, since the completion method has no other way to
    // learn which download a reply belongs to.
    request->setUserObject(engine::String::create(user));
    request->setTimeoutForRead(readTimeout);
    // Content archives may be a few MB; version replies and probes are a few lines.
    request->setMaxBodySize(tag == "download_file" ? HttpClient::MAX_ARCHIVE_BODY_SIZE : HttpClient::MAX_SMALL_BODY_SIZE);
    request->setResponseCallback(this, httpresponse_selector(VyrContentManager::onHttpRequestCompleted));
    HttpClient::sharedManager()->send(request);
}

void VyrContentManager::doDownloadConfig() {
    // Time and random number make the address differ between requests, so a cache keyed by address
    // does not answer with an old version number.
    std::string query = StringUtil::formatString("?time=%ld&rcb=%ld", static_cast<long>(NumberUtil::getCurrentTime()),
                                                 static_cast<long>(1000000.0 * MathUtil::random()));
    sendGet(ServerConfig::CONFIG_URL + "version.cfg" + query, "config", "version.cfg", HttpClient::getTimeoutForRead());
}

void VyrContentManager::addToDownloadQueue(const std::string& name, bool force) {
    if (!DebugManager::check(isStorableName(name), "content download: a file name with a folder")) return;
    // force skips only this test, so that an outdated copy can be replaced; the checks below hold
    // for forced requests as well.
    if (!force && getHasRemoteFile(name)) return;
    if (contains(queue_, name) || contains(inFlight_, name)) return;
    auto stored = storedForRemote_.find(name);
    auto remote = remoteNumbers_.find(name);
    // A copy already stored for this remote number is not fetched again. If the list asks for 13
    // but the delivered CSV says 12, the file stays outdated by version, and without this check
    // each reload of the lists would download it again.
    if (stored != storedForRemote_.end() && remote != remoteNumbers_.end() && stored->second == remote->second) return;
    queue_.push_back(name);
    pokeDownloader();
}

void VyrContentManager::pokeDownloader() {
    // Queued names wait until the config reply sets ready_. Each call starts at most one download.
    if (!ready_ || inFlightCount_ >= 2 || queue_.empty()) return;
    std::string name = queue_.front();
    queue_.erase(queue_.begin());
    if (!contains(inFlight_, name)) doDownloadFile(name);
}

void VyrContentManager::doDownloadFile(const std::string& name) {
    if (!isStorableName(name)) return;
    ++inFlightCount_;
    inFlight_.push_back(name);
    std::string url = ServerConfig::ASSETS_URL + name + ".zip";
    auto remote = remoteNumbers_.find(name);
    int number = remote == remoteNumbers_.end() ? 0 : remote->second;
    // With number 5, "a.png" is requested as "a.png.zip.r5". storeDownload reads the suffix back
    // from the address, so the stored version is the one requested even if the number changes
    // meanwhile.
    if (number > 0) url += StringUtil::formatString(".r%d", number);
    sendGet(url, "download_file", name, 60);
}

void VyrContentManager::downloadConfigs() {
    // Starts directly, without passing through the queue or its limit of two.
    if (!getIsUpToDate(kDropRates)) doDownloadFile(kDropRates);
}

void VyrContentManager::downloadEventFiles(const std::vector<std::string>& names, int version) {
    for (const std::string& name : names) {
        // The number and the callback are set before queueing, because addToDownloadQueue may
        // start the request at once and the address is built from the number.
        remoteNumbers_[name] = version;
        callbacks_[name] = &VyrContentManager::onEventUpdated;
        addToDownloadQueue(name, true);
    }
}

void VyrContentManager::downloadPSAs() {
    for (int n = 1; n <= 15; ++n) {
        std::string name = StringUtil::formatString("VyrPublicServiceAnnoucement%d.zip", n);
        if (!getHasRemoteFile(name) && getRemoteVersion(name) >= 0) {
            addToDownloadQueue(name, false);
            // Queues at most one announcement per call, the lowest-numbered one that has a remote
            // version and no downloaded copy; later calls move on once it is stored.
            return;
        }
    }
}

void VyrContentManager::onGatchaRatesUpdated() {
    if (g_receivers.reloadDropRates) g_receivers.reloadDropRates();
}

void VyrContentManager::onEventUpdated() {
    if (g_receivers.eventFileDownloaded) g_receivers.eventFileDownloaded();
}

// Every early return leaves the previous copy, its note and the cached path untouched and records
// nothing in storedForRemote_, so the file can be requested again. The callback is handed back
// only after a complete store, and the caller runs it.
void VyrContentManager::storeDownload(const std::string& name, const std::string& url, const std::vector<char>& body,
                                      Callback& callback) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(body.data());
    // The temporary archive's name selects the zip rule, which turns away an error page sent with
    // status 200.
    if (!checkFileData(bytes, body.size(), kTempArchive, false)) return;
    std::string archive = FileUtil::getWritablePath(false) + kTempArchive;
    removeItemAtPath(archive);
    const bool written = FileUtil::writeFileDataToDisk(archive.c_str(), body.data(), static_cast<long>(body.size()));
    // Sized before inflating; once its entry is read, the archive has served its purpose.
    FileData entry = written ? FileUtil::getBoundedFileDataFromZip(archive.c_str(), name.c_str(), maxInflatedSize(name), nullptr)
                             : FileData();
    removeItemAtPath(archive);
    if (entry.empty() || !checkFileData(entry.data(), entry.size(), name, false)) return;
    // Without a dot, find_last_of gives npos and min turns it into the length, so substr yields an
    // empty text instead of throwing. ".r5" gives 5, while a plain ".zip" ending gives 0.
    std::string suffix = url.substr(std::min(url.size(), url.find_last_of('.')));
    int version = suffix.compare(0, 2, ".r") == 0 ? std::atoi(suffix.c_str() + 2) : 0;
    auto base = baseVersions_.find(name);
    // The same sum as in getRemoteVersion: base 10 with ".r5" is noted as 15, so the two versions
    // compare equal.
    if (base != baseVersions_.end()) version += base->second;
    // The copy first, whole and in place; only then the note that claims its version.
    if (!FileUtil::writeFileDataToDiskAtomically(downloadedPath(name), entry.data(), static_cast<long>(entry.size()))) return;
    StringUtil::writeString(StringUtil::i2s(version), name);
    auto remote = remoteNumbers_.find(name);
    storedForRemote_[name] = remote == remoteNumbers_.end() ? 0 : remote->second;
    auto chosen = chosenPaths_.find(name);
    // getPath ignores an entry this short and weighs both copies again, so the new file takes
    // effect on the next lookup.
    if (chosen != chosenPaths_.end()) chosen->second.clear();
    auto registered = callbacks_.find(name);
    if (registered != callbacks_.end()) callback = registered->second;
}

void VyrContentManager::onHttpRequestCompleted(HttpClient*, HttpResponse* response) {
    inFlightCount_ = std::max(0, inFlightCount_ - 1);
    if (!response || !response->getHttpRequest()) return;
    HttpRequest* request = response->getHttpRequest();
    std::string name;
    if (engine::String* user = dynamic_cast<engine::String*>(request->userObject())) {
        name = user->str();
        request->setUserObject(nullptr);
    }
    // Cleared before the reply is judged, so a failed download can be queued again.
    inFlight_.erase(std::remove(inFlight_.begin(), inFlight_.end(), name), inFlight_.end());
    const std::string tag = request->getTag();
    int code = response->getResponseCode();
    if (tag == "test_connection") {
        onTestConnectionReply(response);
        if (code == 403) code = 200;
    }
    const std::vector<char>& body = response->getResponseData();
    bool usable = code == 200 && response->isSucceed() && tag.size() > 1 && body.size() > (tag == "config" ? 2u : 7u);
    Callback callback = nullptr;
    if (tag == "download_file") {
        if (usable) storeDownload(name, request->getUrl(), body, callback);
    } else if (tag == "config") {
        std::string text = response->getResponseDataString();
        std::size_t start = text.find("v=");
        std::size_t end = text.find(';');
        // Reads "v=12;" with start 0 and end 4 as "12". A semicolon before the "v=" fails the last
        // test and the reply is ignored; "v=;" gives -1, which is never higher than a known
        // number.
        if (usable && start != std::string::npos && end != std::string::npos && end >= start + 2) {
            std::string digits = text.substr(start + 2, end - start - 2);
            int number = digits.empty() ? -1 : std::atoi(digits.c_str());
            if (getRemoteVersion(kVersionList) < number) {
                remoteNumbers_[kVersionList] = number;
                auto stored = storedForRemote_.find(kVersionList);
                bool storedAlready = stored != storedForRemote_.end() && stored->second == number;
                // Each condition prevents a needless request: the list is already current, was
                // already stored for this number, or is on its way.
                if (!getIsUpToDate(kVersionList) && !storedAlready && !contains(inFlight_, kVersionList)) {
                    doDownloadFile(kVersionList);
                }
            }
        }
    } else if (tag != "test_connection") {
        DebugManager::check(false, "content manager: a reply of an unknown kind");
    }
    if (g_receivers.setLastDownloadTime) g_receivers.setLastDownloadTime(NumberUtil::getCurrentTime());
    pokeDownloader();
    if (tag == "config") {
        // Set after a failed config reply too, so queued files can still be tried with the numbers
        // read from disk.
        ready_ = true;
        pokeDownloader();
        downloadConfigs();
    }
    // Run last, so that a callback which uses the manager again finds the stored file, the queue
    // and the path choices already up to date.
    if (callback) (this->*callback)();
}
