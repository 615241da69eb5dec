#pragma once

#include <memory>
#include <string>

#include "foundation/ZipFile.h"

/// Copies the application package's assets into the cache folder's "__installed/", a few files
/// per frame while the boot page shows its splashes, then points the file layer's bundle folder
/// there so that every later asset read comes from plain files instead of the slow archive.
///
/// The install mark (the cache note "__installed") holds the package signature of a finished
/// installation, "..." while one is under way or after a write failed. When it already matches
/// this package, only files whose installed size differs are rewritten; otherwise the install
/// folder is emptied and refilled. One pass runs per process; nothing resets it.
class AppLoader {
public:
    static constexpr int MAX_ENTRIES_PER_UPDATE = 16;
    /// Once this many entries are handled in a call, a tick of the clock ends the call.
    static constexpr int MIN_ENTRIES_PER_UPDATE = 5;
    static constexpr const char* INSTALL_FOLDER_NAME = "__installed/";
    static constexpr const char* INSTALL_MARK_NAME = "__installed";
    static constexpr const char* PASS_UNDER_WAY_MARK = "...";

    /// The application's full version text, part of the package signature.
    using VersionQuery = std::string (*)();
    /// Where the version comes from; null restores the Java layer's answer.
    static void setVersionQuery(VersionQuery query);

    /// The process's installer, made on first use and kept for the process.
    static AppLoader* sharedManager();

    /// A fresh installer that has not started its pass (the process has one; tests make more).
    AppLoader() = default;
    AppLoader(const AppLoader&) = delete;
    AppLoader& operator=(const AppLoader&) = delete;

    /// One installation step, called once a frame by the boot page until `isReady()`. The first
    /// call opens the package; each call then reads and handles 5 to 16 entries, one in memory at a
    /// time. A damaged entry or a failed write leaves the pass incomplete (logged once at its end):
    /// the install mark then stays "...", so the next start installs again. While
    /// the folders are unset nothing is written: the pass ends at once and assets keep coming
    /// from the package.
    void update();
    /// The pass has finished (and, with the folders set, the bundle folder is the installed copy).
    bool isReady() const { return ready_; }
    /// Progress text for development builds: "installed %d files" when ready, the last handled
    /// entry's name followed by "(%d)" files written during the pass, "apploader %d" before it.
    std::string getCurrentFileName() const;

    /// The installed copy was made from this same package.
    bool isUpToDate() const { return upToDate_; }
    int getCallCount() const { return callCount_; }
    int getEntryCount() const { return entryCount_; }
    int getWrittenCount() const { return writtenCount_; }
    /// This pass's package signature ("" before the first step).
    const std::string& getSignature() const { return signature_; }

    /// The cache folder followed by "__installed/".
    static std::string getInstallFolder();
    /// "installed: <modification time>, <size>, <version>" of the package file; time and size 0
    /// when the file cannot be found.
    static std::string packageSignature(const std::string& packagePath, const std::string& version);

private:
    /// Answers false when the pass ended at once.
    bool startPass();
    void emptyInstallFolder();
    void installEntry(const ZipTypedEntry& entry);
    void writeEntry(const std::string& target, const ZipTypedEntry& entry);
    void markFailed();
    void finishPass();

    std::unique_ptr<ZipFile> archive_;
    std::string installFolder_;
    std::string signature_;
    std::string currentName_;
    bool ready_ = false;
    bool upToDate_ = false;
    bool writeFailed_ = false;
    int callCount_ = 0;
    int entryCount_ = 0;
    int writtenCount_ = 0;
};
