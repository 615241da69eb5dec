#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace engine {

class ZipArchive;

/// The shared file utilities: how a name becomes a path and how whole files are read.
///
/// Relative paths live in the application package, a zip whose assets sit under "assets/";
/// absolute paths are read from disk. A game may install its own subclass with `setShared`
/// before first use; every engine loader reads through `shared()`, so the game's reader
/// applies everywhere. Reads are safe from any thread.
class Files {
public:
    Files();
    virtual ~Files();
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    static Files& shared();
    /// Installs a replacement; null restores a plain `Files`. An earlier object is kept alive,
    /// since loaders on other threads may still hold it.
    static void setShared(std::unique_ptr<Files> files);

    /// The path of the package zip; set at start by the platform, opened and indexed on first read.
    static void setPackagePath(const std::string& path);
    static std::string packagePath();
    /// The package, opened and indexed on first use; null when unset, missing or damaged.
    static const ZipArchive* package();

    /// An absolute path as it is; a registered name to its path; else the first search path
    /// under which the file exists; else the name unchanged.
    virtual std::string fullPathFromRelativePath(const std::string& name);
    /// Registers `fullPath` as the answer for `name`; empty arguments do nothing.
    virtual void setFullPathFromRelativePath(const std::string& fullPath, const std::string& name);
    /// The whole file: absolute paths from disk, relative ones from the package entry
    /// "assets/<path>". Empty when the file is missing or unreadable. `mode` is "r" or "rb".
    virtual std::vector<unsigned char> getFileData(const std::string& path, const char* mode = "rb");
    /// True when `getFileData` would find the file.
    virtual bool exists(const std::string& path);
    /// One entry of another zip file on disk; empty when the zip or the entry is missing.
    virtual std::vector<unsigned char> readZipEntry(const std::string& zipPath, const std::string& entry);
    /// Forgets the resolved-name cache (registered names stay).
    virtual void purgeCachedEntries();

    /// When on, a failed read is reported through the missing-file reporter (by default a
    /// message box when a window exists); the log line is written either way.
    void setMissingFilePopup(bool enabled) { missingFilePopup_ = enabled; }
    bool missingFilePopup() const { return missingFilePopup_; }
    /// Replaces what the popup does (tests record it); null restores the message box.
    void setMissingFileReporter(std::function<void(const std::string& path)> reporter);

    /// Folders tried in order for relative names; "" is the package's "assets/" root.
    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(const std::string& path);
    std::vector<std::string> searchPaths() const;

protected:
    /// Reads a file from disk; false when it cannot be opened or read.
    static bool readFromDisk(const std::string& path, std::vector<unsigned char>& out);
    /// Reads "assets/<relativePath>" from the package.
    static bool readFromPackage(const std::string& relativePath, std::vector<unsigned char>& out);
    static bool packageContains(const std::string& relativePath);
    static bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }
    void reportMissing(const std::string& path);

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::string> registered_;
    std::unordered_map<std::string, std::string> resolved_;
    std::vector<std::string> searchPaths_{""};
    bool missingFilePopup_ = true;
    std::function<void(const std::string&)> reporter_;
    std::thread::id ownerThread_ = std::this_thread::get_id();
};

}  // namespace engine
