/*
 * Turns names into paths and reads whole files, from disk for absolute paths and from the package
 * zip for relative ones. Reads go through `fullPathFromRelativePath`, which tries registered
 * names, then cached results, then the search paths. The current `Files` object and the package
 * sit in one process-wide state with its own mutex, while each object guards its names, search
 * paths and reporter with `mutex_`. The code here does not hold both locks together, and does its
 * file reads outside `mutex_`.
 */
#include "engine/files/Files.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/files/ZipArchive.h"

namespace engine {

namespace {

// `packageTried` records an attempt, not a success: a package that failed to open is not tried
// again until `setPackagePath` resets the flag.
struct SharedState {
    std::mutex mutex;
    std::unique_ptr<Files> current;
    std::vector<std::unique_ptr<Files>> retired;
    std::string packagePath;
    bool packageTried = false;
    ZipArchive package;
};

SharedState& state() {
    static auto* value = new SharedState;  // never destroyed: loader threads may outlive statics
    return *value;
}

// Opens the package on first use; the archive keeps its own lock for reads.
ZipArchive* openPackage() {
    SharedState& s = state();
    // Held while the package opens, so other threads asking for it at the same time wait for that
    // one attempt.
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.packageTried) {
        s.packageTried = true;
        if (!s.packagePath.empty() && !s.package.open(s.packagePath)) {
            log(LogPriority::Error, "cannot open the package %s", s.packagePath.c_str());
        }
    }
    return s.package.isOpen() ? &s.package : nullptr;
}

// Folders and other special files count as absent.
bool isRegularFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

Files::Files() = default;
Files::~Files() = default;

Files& Files::shared() {
    SharedState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.current) s.current = std::make_unique<Files>();
    return *s.current;
}

void Files::setShared(std::unique_ptr<Files> files) {
    SharedState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Retired objects are never freed, so a reference obtained from `shared()` earlier remains
    // valid after the swap.
    if (s.current) s.retired.push_back(std::move(s.current));
    s.current = files ? std::move(files) : std::make_unique<Files>();
}

void Files::setPackagePath(const std::string& path) {
    SharedState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Setting the same path again after an attempt keeps the open package and its index.
    if (path == s.packagePath && s.packageTried) return;
    s.packagePath = path;
    s.packageTried = false;
    s.package.close();
}

const ZipArchive* Files::package() { return openPackage(); }

std::string Files::packagePath() {
    SharedState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.packagePath;
}

std::string Files::fullPathFromRelativePath(const std::string& name) {
    if (name.empty() || isAbsolute(name)) return name;
    std::vector<std::string> paths;
    {
        // The lock covers only the lookups and the copy of the search paths; probing disk or zip
        // below may be slow and runs without it.
        std::lock_guard<std::mutex> lock(mutex_);
        auto registered = registered_.find(name);
        if (registered != registered_.end()) return registered->second;
        auto resolved = resolved_.find(name);
        if (resolved != resolved_.end()) return resolved->second;
        paths = searchPaths_;
    }
    for (const std::string& folder : paths) {
        std::string candidate = folder;
        // Folder "img" and name "a.png" give "img/a.png", which is then looked for in the package
        // as "assets/img/a.png"; a folder starting with "/" is looked for on disk.
        if (!candidate.empty() && candidate.back() != '/') candidate += '/';
        candidate += name;
        const bool found = isAbsolute(candidate) ? isRegularFile(candidate) : packageContains(candidate);
        if (found) {
            std::lock_guard<std::mutex> lock(mutex_);
            // Only hits are cached, so a file that was missing is searched for again on the next
            // call.
            resolved_[name] = candidate;
            return candidate;
        }
    }
    return name;
}

void Files::setFullPathFromRelativePath(const std::string& fullPath, const std::string& name) {
    if (fullPath.empty() || name.empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    registered_[name] = fullPath;
}

// An existing file of zero length also gives an empty result, but without a report. `mode` is not
// used here: the bytes come back unconverted.
std::vector<unsigned char> Files::getFileData(const std::string& path, const char* mode) {
    std::vector<unsigned char> data;
    if (path.empty()) return data;
    const std::string full = fullPathFromRelativePath(path);
    const bool ok = isAbsolute(full) ? readFromDisk(full, data) : readFromPackage(full, data);
    // Reports the name the caller asked for, not the path it resolved to.
    if (!ok) reportMissing(path);
    return data;
}

bool Files::exists(const std::string& path) {
    if (path.empty()) return false;
    const std::string full = fullPathFromRelativePath(path);
    return isAbsolute(full) ? isRegularFile(full) : packageContains(full);
}

// A missing zip or entry gives empty data without going through `reportMissing`.
std::vector<unsigned char> Files::readZipEntry(const std::string& zipPath, const std::string& entry) {
    std::vector<unsigned char> data;
    if (zipPath.empty() || entry.empty()) return data;
    std::shared_ptr<ZipArchive> zip = ZipArchive::openShared(fullPathFromRelativePath(zipPath));
    if (zip) zip->read(entry, data);
    return data;
}

void Files::purgeCachedEntries() {
    std::lock_guard<std::mutex> lock(mutex_);
    resolved_.clear();
}

void Files::setMissingFileReporter(std::function<void(const std::string&)> reporter) {
    std::lock_guard<std::mutex> lock(mutex_);
    reporter_ = std::move(reporter);
}

void Files::setSearchPaths(std::vector<std::string> paths) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty list falls back to the package root, so relative names can still be found.
    searchPaths_ = paths.empty() ? std::vector<std::string>{""} : std::move(paths);
    // Cached results depend on the old folders and their order, so they must go whenever the list
    // changes.
    resolved_.clear();
}

void Files::addSearchPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_.push_back(path);
    resolved_.clear();
}

std::vector<std::string> Files::searchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return searchPaths_;
}

bool Files::readFromDisk(const std::string& path, std::vector<unsigned char>& out) {
    out.clear();
    if (!isRegularFile(path)) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    unsigned char buffer[65536];
    bool ok = true;
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
        out.insert(out.end(), buffer, buffer + got);
        // A short read means either the end or an error, and `ferror` tells them apart. A file of
        // exactly 131072 bytes fills the buffer twice and ends on a third read of 0 bytes.
        if (got < sizeof buffer) {
            ok = std::ferror(file) == 0;
            break;
        }
    }
    std::fclose(file);
    // A read that fails partway gives nothing instead of a truncated file.
    if (!ok) out.clear();
    return ok;
}

bool Files::readFromPackage(const std::string& relativePath, std::vector<unsigned char>& out) {
    out.clear();
    ZipArchive* package = openPackage();
    return package && package->read("assets/" + relativePath, out);
}

bool Files::packageContains(const std::string& relativePath) {
    ZipArchive* package = openPackage();
    return package && package->contains("assets/" + relativePath);
}

// The log line comes first and does not depend on the popup setting. A reporter, when set, takes
// the place of the message box and runs on whichever thread failed to read.
void Files::reportMissing(const std::string& path) {
    log(LogPriority::Error, "Get data from file(%s) failed!", path.c_str());
    if (!missingFilePopup_) return;
    std::function<void(const std::string&)> reporter;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Copied so that it runs without the lock; a reporter that calls back into this object
        // would otherwise deadlock on the non-recursive mutex.
        reporter = reporter_;
    }
    if (reporter) {
        reporter(path);
        return;
    }
    // A message box needs a window system and the main thread; headless runs and loaders only log.
    if (std::this_thread::get_id() != ownerThread_) return;
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    // SDL's "offscreen" and "dummy" drivers show nothing, so no one could dismiss a box there.
    if (!driver || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) return;
    const std::string text = "Get data from file(" + path + ") failed!";
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "File not found", text.c_str(), nullptr);
}

}  // namespace engine
