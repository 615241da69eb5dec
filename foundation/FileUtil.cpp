/*
 * Finds, reads and writes the game's files, on disk by absolute path and inside the package by
 * relative path. Lookups go through an index built on first use, while reads keep a set of paths
 * that gave nothing, so repeated misses cost no disk access. Both caches outlive the call, so code
 * that changes a file must go through noteWritten or invalidatePath, as the write, remove and
 * set-aside methods here do. The folders have to be set before any write, because mayWrite refuses
 * until then. Only the name table with the bundle path and the missing set are guarded by mutexes.
 */
#include "foundation/FileUtil.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/files/Files.h"
#include "engine/files/ZipArchive.h"
#include "foundation/GameFiles.h"

namespace {

// The paths and caches shared by all of FileUtil. index maps a path to a size, nameSizes maps a
// name as asked for to a size, and fullPaths maps a bare name to its registered path. bundlePath
// and fullPaths are used under namesMutex; the other members have no lock.
struct FileState {
    std::string writablePath;
    std::string cachePath;
    std::string bundlePath;
    std::string obbPath;
    std::map<std::string, long> index;
    bool indexed = false;
    std::map<std::string, std::string> fullPaths;
    std::map<std::string, long> nameSizes;
    FileUtil::AsyncWriter asyncWriter = nullptr;
    FileUtil::AsyncWriteFailureHandler asyncWriteFailed = nullptr;
    bool refusalLogged = false;
    std::set<int> loggedWriteFailures;
};

FileState& state() {
    // Allocated once and not freed, so it stays usable while other static objects are being
    // destroyed at exit. The mutexes and the missing set below are kept the same way.
    static FileState* value = new FileState();
    return *value;
}

// The known-missing set is also read by the image loader thread.
std::mutex& missingMutex() {
    static std::mutex* value = new std::mutex();
    return *value;
}
std::set<std::string>& missing() {
    static std::set<std::string>* value = new std::set<std::string>();
    return *value;
}

// Names are resolved on the image loader thread too, while the texture cache registers new ones.
std::mutex& namesMutex() {
    static std::mutex* value = new std::mutex();
    return *value;
}

const char kAssetsPrefix[] = "assets/";

// Changes the stored string itself, so the slash is added once. An empty folder becomes "/", which
// is why foldersAreSet has to look for that value too.
std::string withSlash(std::string& stored) {
    if (stored.empty() || stored.back() != '/') stored += '/';
    return stored;
}

bool isAbsolute(const char* path) { return path && path[0] == '/'; }

// One entry of an archive on disk through the kept directory; empty on any failure or an
// entry over the size cap.
FileData readZipEntry(const char* zipPath, const std::string& entry) {
    std::shared_ptr<engine::ZipArchive> zip = engine::ZipArchive::openShared(zipPath);
    std::vector<unsigned char> bytes;
    if (!zip || !zip->read(entry, bytes)) return FileData();
    return FileData::copyOf(bytes.data(), bytes.size());
}

// The whole file; one longer than limit is not read, and `over` (when given) says so.
FileData readDiskFile(const char* path, const char* mode, std::size_t limit = FileData::MAX_SIZE,
                      bool* over = nullptr) {
    if (over) *over = false;
    FILE* file = std::fopen(path, mode);
    if (!file) return FileData();
    FileData data;
    // The length comes from seeking to the end. A failed seek, a length of 0 or an ftell error of
    // -1 passes through both branches and leaves data empty.
    if (std::fseek(file, 0, SEEK_END) == 0) {
        long length = std::ftell(file);
        if (length > 0 && static_cast<unsigned long>(length) > limit) {
            if (over) *over = true;
        } else if (length > 0 && std::fseek(file, 0, SEEK_SET) == 0) {
            data = FileData::allocate(static_cast<std::size_t>(length));
            // A short read shrinks the reported size, so callers don't see the uninitialised tail
            // of the buffer.
            if (!data.empty()) data.truncate(std::fread(data.data(), 1, data.size(), file));
        }
    }
    std::fclose(file);
    return data;
}

}  // namespace

void FileUtil::setWriteablePath(const std::string& path) { state().writablePath = path; }
void FileUtil::setCachePath(const std::string& path) { state().cachePath = path; }
void FileUtil::setObbPath(const std::string& path) { state().obbPath = path; }
void FileUtil::setPackagePath(const std::string& path) { engine::Files::setPackagePath(path); }
std::string FileUtil::getPackagePath() { return engine::Files::packagePath(); }

std::string FileUtil::getWritablePath(bool writable) {
    return withSlash(writable ? state().writablePath : state().cachePath);
}

std::string FileUtil::getObbPath(bool) { return withSlash(state().obbPath); }

bool FileUtil::foldersAreSet() {
    // A stored "/" (what an unset folder turns into) counts as unset: nothing goes to the root.
    auto usable = [](const std::string& folder) { return !folder.empty() && folder != "/"; };
    return usable(state().writablePath) && usable(state().cachePath);
}

void FileUtil::setBundlePath(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(namesMutex());
        state().bundlePath = path;
    }
    // Runs after the lock above is released: purgeCachedEntries takes namesMutex itself, and
    // locking a std::mutex twice on one thread would hang or worse.
    purgeCachedEntries();
}

std::string FileUtil::getBundlePath() {
    std::lock_guard<std::mutex> lock(namesMutex());
    return state().bundlePath;
}

// Forgets everything learnt about files, including the names registered with
// setFullPathFromRelativePath, which have to be registered again afterwards. The index is rebuilt
// by the next hasFileData.
void FileUtil::purgeCachedEntries() {
    FileState& s = state();
    s.index.clear();
    s.indexed = false;
    s.nameSizes.clear();
    {
        std::lock_guard<std::mutex> lock(namesMutex());
        s.fullPaths.clear();
    }
    std::lock_guard<std::mutex> lock(missingMutex());
    missing().clear();
}

std::string FileUtil::fullPathFromRelativePath(const std::string& name) {
    // A name that has a slash is taken as a path already. For a bare name a registered path wins
    // over the bundle folder.
    if (name.find('/') != std::string::npos) return name;
    std::lock_guard<std::mutex> lock(namesMutex());
    auto it = state().fullPaths.find(name);
    if (it != state().fullPaths.end()) return it->second;
    // The two are joined as they stand, so the bundle path needs its own trailing slash. With no
    // bundle path the bare name comes back.
    return state().bundlePath + name;
}

std::string FileUtil::fileNameOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void FileUtil::setFullPathFromRelativePath(const std::string& fullPath, const std::string& name) {
    if (fullPath.empty() || name.empty()) return;
    std::lock_guard<std::mutex> lock(namesMutex());
    state().fullPaths[name] = fullPath;
}

// Fills the index from the cache folder and then from either the bundle folder or, when none is
// set, the package. Folder listings give names without sizes, so those files carry
// LISTED_FILE_SIZE instead of their real length.
void FileUtil::buildIndex() {
    FileState& s = state();
    s.indexed = true;
    std::string cache = getWritablePath(false);
    for (const std::string& name : getContentsAtPath(cache)) s.index[cache + name] = LISTED_FILE_SIZE;
    std::string bundle = getBundlePath();
    if (!bundle.empty()) {
        for (const std::string& name : getContentsAtPath(bundle)) s.index[bundle + name] = LISTED_FILE_SIZE;
        return;
    }
    const engine::ZipArchive* package = engine::Files::package();
    if (!package) return;
    int count = 0;
    for (const engine::ZipArchive::Entry& entry : package->listing()) {
        // The count covers every entry of the package, also those outside "assets/", so it limits
        // the work and not only the size of the index.
        if (count++ >= MAX_INDEXED_PACKAGE_ENTRIES) break;
        if (entry.name.compare(0, sizeof kAssetsPrefix - 1, kAssetsPrefix) == 0) {
            // sizeof counts the terminating zero, hence the - 1: "assets/gfx/a.png" is stored as
            // "gfx/a.png", the form relative paths are asked for in.
            s.index[entry.name.substr(sizeof kAssetsPrefix - 1)] = static_cast<long>(entry.size);
        }
    }
}

// Looks in the index first, then probes the disk or the package and remembers what it finds. The
// size may be the LISTED_FILE_SIZE placeholder, so use getFileSize where the real length on disk
// matters.
bool FileUtil::hasFileData(const char* path, const char* mode, long* size) {
    if (!size) return false;
    *size = 0;
    FileState& s = state();
    if (!s.indexed) buildIndex();
    if (!path || !mode) return false;
    auto it = s.index.find(path);
    // An entry with size 0 is no answer and goes on to the probe below.
    if (it != s.index.end() && it->second != 0) {
        *size = it->second;
        return true;
    }
    // A bare name can only be known through the index; there is no folder to probe for it.
    if (!std::strchr(path, '/')) return false;
    long found = 0;
    if (isAbsolute(path)) {
        FILE* file = std::fopen(path, mode);
        if (file) {
            if (std::fseek(file, 0, SEEK_END) == 0) found = std::ftell(file);
            std::fclose(file);
        }
    } else {
        const engine::ZipArchive* package = engine::Files::package();
        if (package) found = static_cast<long>(package->sizeOf(std::string(kAssetsPrefix) + path));
    }
    // Misses and empty files are not remembered, so a file that appears later is found by the next
    // call.
    if (found <= 0) return false;
    s.index[path] = found;
    *size = found;
    return true;
}

bool FileUtil::hasFileDataFromZip(const char* zipPath, const char* entryName, long* size) {
    if (size) *size = 0;
    if (!zipPath || !*zipPath || !entryName) return false;
    std::shared_ptr<engine::ZipArchive> zip = engine::ZipArchive::openShared(zipPath);
    // Presence is asked separately from size, so an entry of 0 bytes still counts as found.
    if (!zip || !zip->contains(entryName)) return false;
    if (size) *size = static_cast<long>(zip->sizeOf(entryName));
    return true;
}

// Remembers hits under the name as given, before it is resolved. A path cannot be traced back to
// such names, so setAside and removeFile clear the whole of nameSizes.
bool FileUtil::getHasFile(const std::string& name) {
    auto it = state().nameSizes.find(name);
    if (it != state().nameSizes.end() && it->second > 0) return true;
    long size = 0;
    if (!hasFileData(fullPathFromRelativePath(name).c_str(), "rb", &size)) return false;
    state().nameSizes[name] = size;
    return true;
}

// Asks the disk each time and bypasses the index. A file that is missing, unreadable or empty
// gives 0.
long FileUtil::getFileSize(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    long length = 0;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    std::fclose(file);
    return length > 0 ? length : 0;
}

// Drops the index entry, the shared archive directory and the missing mark for one path. It must
// follow any change to a file, or later calls answer from its earlier state.
void FileUtil::invalidatePath(const std::string& path) {
    if (path.size() < 2) return;
    state().index.erase(path);
    engine::ZipArchive::forgetShared(path);
    std::lock_guard<std::mutex> lock(missingMutex());
    missing().erase(path);
}

FileData FileUtil::getFileData(const char* path, const char* mode) { return readWithin(path, mode, FileData::MAX_SIZE, nullptr); }

// The common read behind getFileData and getLocalFileData. The limit and over apply to files on
// disk; a package entry is bounded by FileData::MAX_SIZE in copyOf. The mutex is held only around
// the set, not during the read.
FileData FileUtil::readWithin(const char* path, const char* mode, std::size_t limit, bool* over) {
    if (over) *over = false;
    if (!path || !mode) return FileData();
    {
        std::lock_guard<std::mutex> lock(missingMutex());
        if (missing().count(path)) return FileData();
    }
    FileData data;
    if (isAbsolute(path)) {
        data = readDiskFile(path, mode, limit, over);
    } else {
        std::vector<unsigned char> bytes;
        if (GameFiles::readPackageEntry(path, bytes)) data = FileData::copyOf(bytes.data(), bytes.size());
    }
    if (data.empty()) {
        std::lock_guard<std::mutex> lock(missingMutex());
        // Every empty result is marked, including an empty file and one over the limit, so the
        // path is not tried again until a write, invalidatePath or a purge clears the mark.
        missing().insert(path);
    }
    return data;
}

FileData FileUtil::getLocalFileData(const std::string& path, std::size_t maxBytes) {
    bool over = false;
    FileData data = readWithin(path.c_str(), "rb", maxBytes, &over);
    // Renaming the oversized file frees its path, and setAside also clears the missing mark that
    // readWithin has just made.
    if (over) {
        setAside(path, "it is " + std::to_string(getFileSize(path)) + " bytes, past the " + std::to_string(maxBytes) +
                           " it may hold");
    }
    return data;
}

bool FileUtil::setAside(const std::string& path, const std::string& why) {
    const std::string target = path + SET_ASIDE_SUFFIX;
    // On POSIX systems rename replaces an existing target, so only the latest file set aside under
    // this name is kept.
    const bool moved = std::rename(path.c_str(), target.c_str()) == 0;
    invalidatePath(path);
    invalidatePath(target);
    state().nameSizes.clear();
    if (moved) {
        engine::log(engine::LogPriority::Warn, "%s is set aside as %s: %s", fileNameOf(path).c_str(),
                    fileNameOf(target).c_str(), why.c_str());
    } else {
        engine::log(engine::LogPriority::Warn, "%s is left unread (%s) and could not be set aside", fileNameOf(path).c_str(),
                    why.c_str());
    }
    return moved;
}

FileData FileUtil::getFileDataFromZip(const char* zipPath, const char* entryName) {
    // A relative path names an asset inside the package, which is not an archive on disk.
    if (!isAbsolute(zipPath) || !entryName) return FileData();
    return readZipEntry(zipPath, entryName);
}

bool FileUtil::inflatesWithin(std::size_t inflated, std::size_t archiveSize, std::size_t limit) {
    constexpr std::size_t kMiB = 1024 * 1024;
    // Sizes up to 1 MiB need only fit the limit: 512 KiB passes a 2 MiB limit whatever the
    // archive's size. Above that, the size divided by MAX_INFLATION_RATIO, rounded down, must not
    // exceed the archive's size.
    return inflated <= limit && (inflated <= kMiB || inflated / MAX_INFLATION_RATIO <= archiveSize);
}

// Checks the size the archive states for the entry before anything is inflated. The ratio is taken
// against the whole archive file, not the entry's compressed size. An empty result with oversized
// false means missing or unreadable, with oversized true refused.
FileData FileUtil::getBoundedFileDataFromZip(const char* zipPath, const char* entryName, std::size_t limit,
                                             bool* oversized) {
    if (oversized) *oversized = false;
    if (!isAbsolute(zipPath)) return FileData();
    long inflated = 0;
    if (!hasFileDataFromZip(zipPath, entryName, &inflated)) return FileData();
    const long archiveSize = getFileSize(zipPath);
    if (!inflatesWithin(static_cast<std::size_t>(inflated), static_cast<std::size_t>(archiveSize), limit)) {
        engine::log(engine::LogPriority::Warn, "FileUtil: refusing %s of %s, which inflates to %ld bytes from %ld",
                    entryName, zipPath, inflated, archiveSize);
        if (oversized) *oversized = true;
        return FileData();
    }
    return getFileDataFromZip(zipPath, entryName);
}

engine::Dictionary* FileUtil::dictionaryWithData(const unsigned char* bytes, std::size_t length) {
    if (!bytes || length == 0) return nullptr;
    return engine::Dictionary::fromPlistData(reinterpret_cast<const char*>(bytes), length);
}

// Every write method asks this first. The refusal is logged once until resetForTesting, so a
// caller that keeps trying does not flood the log.
bool FileUtil::mayWrite(const char* path) {
    if (path && foldersAreSet()) return true;
    if (!state().refusalLogged) {
        state().refusalLogged = true;
        engine::log(engine::LogPriority::Error,
                    "FileUtil: refusing to write '%s': the writable and cache folders are not set",
                    path ? path : "(null)");
    }
    return false;
}

void FileUtil::noteWritten(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(missingMutex());
        // Clears all marks and not just this path's, so a file that was missed under another
        // spelling of its path is tried again as well.
        missing().clear();
    }
    invalidatePath(path);
}

bool FileUtil::writeFileDataToDisk(const char* path, const void* bytes, long length) {
    if (!mayWrite(path)) return false;
    if (length < 0 || (length > 0 && !bytes)) return false;
    errno = 0;
    // Done before opening, because "wb" empties the old file at once: what the caches hold is
    // outdated even if the write then fails.
    noteWritten(path);
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    std::size_t written = length > 0 ? std::fwrite(bytes, 1, static_cast<std::size_t>(length), file) : 0;
    bool ok = !std::ferror(file) && written == static_cast<std::size_t>(length);
    // fclose flushes what is still buffered, so a full disk may show up only here.
    if (std::fclose(file) != 0) ok = false;
    return ok;
}

// Leaves the old file in place when the write fails, which writeFileDataToDisk does not. The
// caches are therefore told only after success.
bool FileUtil::writeFileDataToDiskAtomically(const std::string& path, const void* bytes, long length) {
    if (!mayWrite(path.c_str())) return false;
    // Cleared so that a refusal before any system call leaves 0, which is logged as "bad
    // arguments".
    errno = 0;
    if (!replaceFileDurably(path, bytes, length)) {
        // Once per cause: a full disk fails every save the same way.
        const int cause = errno;
        if (state().loggedWriteFailures.insert(cause).second) {
            engine::log(engine::LogPriority::Error, "FileUtil: write of '%s' failed: %s", path.c_str(),
                        cause ? std::strerror(cause) : "bad arguments");
        }
        return false;
    }
    noteWritten(path);
    return true;
}

// Writes a temporary file beside the target, flushes it and renames it over the target, so a
// reader finds either the whole old file or the whole new one. The temporary lies in the same
// folder because rename cannot cross file systems. Its name is fixed, so two writes to one path
// must not overlap.
bool FileUtil::replaceFileDurably(const std::string& path, const void* bytes, long length) {
    if (path.empty() || path.back() == '/' || length < 0 || (length > 0 && !bytes)) return false;
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const auto* data = static_cast<const char*>(bytes);
    const auto size = static_cast<std::size_t>(length);
    std::size_t written = 0;
    bool ok = true;
    while (ok && written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        // write may be interrupted or take only part of the data; the loop retries the first and
        // continues after the second from data + written.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else written += static_cast<std::size_t>(n);
    }
    // Must come before the rename. Otherwise a power loss could keep the new name but lose the
    // contents behind it.
    if (ok && ::fsync(fd) != 0) ok = false;
    // Closes the descriptor even after an earlier failure, so it does not leak.
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself is durable only once the folder is flushed.
    const std::size_t slash = path.rfind('/');
    // "/data/a.txt" gives "/data", "/a.txt" gives "/" and "a.txt" gives ".".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open the folder does not fail the write, since the new file is already in place.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void FileUtil::setAsyncWriter(AsyncWriter writer) { state().asyncWriter = writer; }

void FileUtil::setAsyncWriteFailureHandler(AsyncWriteFailureHandler handler) { state().asyncWriteFailed = handler; }

void FileUtil::reportAsyncWriteFailure(const std::string& path) {
    if (state().asyncWriteFailed) state().asyncWriteFailed(path);
}

// True means written or accepted by the async writer, so the file may not be on disk yet. Without
// a writer, or when it declines, the data is written atomically before returning.
bool FileUtil::writeFileDataToDiskAsync(const std::string& path, const void* bytes, long length) {
    if (!mayWrite(path.c_str())) return false;
    if (length < 0 || (length > 0 && !bytes)) return false;
    // Takes its own copy, so the caller may release its buffer as soon as this returns.
    std::string text(static_cast<const char*>(bytes), static_cast<std::size_t>(length));
    noteWritten(path);
    if (state().asyncWriter && state().asyncWriter(path, text)) return true;
    return writeFileDataToDiskAtomically(path, text.data(), length);
}

// Gives bare file names in the order readdir yields them, which is unspecified. Subfolders are not
// entered, and a folder that cannot be opened gives an empty list.
std::vector<std::string> FileUtil::getContentsAtPath(const std::string& folder) {
    std::vector<std::string> names;
    names.reserve(1000);
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        engine::log(engine::LogPriority::Info, "can't open directory '%s'", folder.c_str());
        return names;
    }
    std::string base = folder;
    if (base.empty() || base.back() != '/') base += '/';
    while (dirent* entry = readdir(dir)) {
        // Also drops "." and "..", together with hidden files.
        if (entry->d_name[0] == '.') {
            engine::log(engine::LogPriority::Verbose, "skipping '%s'", entry->d_name);
            continue;
        }
        struct stat info;
        // An entry whose stat fails is kept in the list, since it is not known to be a directory.
        if (stat((base + entry->d_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            engine::log(engine::LogPriority::Verbose, "skipping directory '%s'", entry->d_name);
            continue;
        }
        names.push_back(entry->d_name);
    }
    closedir(dir);
    return names;
}

void FileUtil::createDirectoryAtPath(const std::string& path) {
    if (path.empty()) return;
    // ENOENT means a parent is missing. For "/a/b/c" with only "/a" present, the call recurses to
    // make "/a/b" and then tries "/a/b/c" again. Any other error, such as the folder existing
    // already, ends here.
    if (mkdir(path.c_str(), 0755) == 0 || errno != ENOENT) return;
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return;
    createDirectoryAtPath(path.substr(0, slash));
    mkdir(path.c_str(), 0755);
}

bool FileUtil::removeFile(const std::string& path) {
    bool removed = std::remove(path.c_str()) == 0;
    invalidatePath(path);
    state().nameSizes.clear();
    return removed;
}

void FileUtil::touchDiskAccess() {
    writeFileDataToDisk((getWritablePath(true) + "_fileTest.txt").c_str(), "test", 4);
}

// Writes a small file and reads it back. The write clears the missing marks first, so an earlier
// failed read cannot decide the answer.
bool FileUtil::canAccessDisk() {
    touchDiskAccess();
    return getFileData((getWritablePath(true) + "_fileTest.txt").c_str(), "rb").toString() == "test";
}

void FileUtil::storeDeviceSpecificFlag(int flag) {
    if (flag != 1) return;
    writeFileDataToDisk((getWritablePath(true) + "_deviceSpecficFlags.txt").c_str(), "1", 1);
}

// Only flag 1 is stored; any other gives -1. A missing file reads as "", which atoi turns into 0,
// so an unset flag is 0.
int FileUtil::getDeviceSpecificFlagValue(int flag) {
    if (flag != 1) return -1;
    return std::atoi(getLocalFileData(getWritablePath(true) + "_deviceSpecficFlags.txt", MAX_NOTE_BYTES).toString().c_str());
}

bool FileUtil::LocationPermissionCheckedOnce() { return getDeviceSpecificFlagValue(1) == 1; }

long FileUtil::indexedSizeForTesting(const std::string& path) {
    auto it = state().index.find(path);
    // -1 tells a path that is not indexed from one indexed with size 0.
    return it == state().index.end() ? -1 : it->second;
}

bool FileUtil::isKnownMissingForTesting(const std::string& path) {
    std::lock_guard<std::mutex> lock(missingMutex());
    return missing().count(path) != 0;
}

void FileUtil::resetForTesting() {
    FileState& s = state();
    setPackagePath("");
    s.writablePath.clear();
    s.cachePath.clear();
    {
        std::lock_guard<std::mutex> lock(namesMutex());
        s.bundlePath.clear();
    }
    s.obbPath.clear();
    s.asyncWriter = nullptr;
    s.refusalLogged = false;
    s.loggedWriteFailures.clear();
    purgeCachedEntries();
}
