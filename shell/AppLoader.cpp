/*
 * Installs the package's assets in small steps driven by update. The first call opens the archive
 * through startPass; after that each entry goes to installEntry, which decides whether it is
 * needed, and to writeEntry, which writes and counts it. The install mark works as a commit
 * record: it is overwritten before the old copy is touched and gets the signature only in
 * finishPass, so a process killed half-way leaves a mark that matches no package. Once ready_ is
 * set, update only counts its calls.
 */
#include "shell/AppLoader.h"

#include <sys/stat.h>

#include <cstdint>

#include "engine/base/Log.h"
#include "foundation/DebugManager.h"
#include "foundation/FileUtil.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "platform/VyrJniHelper.h"

namespace {

constexpr char kAssetsPrefix[] = "assets/";
// sizeof counts the closing zero byte, so 1 is taken off to leave the 7 characters of "assets/".
constexpr std::size_t kAssetsPrefixLength = sizeof kAssetsPrefix - 1;
// A fresh install leaves out names shorter than this (and empty entries).
constexpr std::size_t kMinimumFreshNameLength = 4;

std::string applicationVersionFromJava() { return VyrJniHelper::getApplicationVersionJNI(true); }

AppLoader::VersionQuery& versionQuery() {
    // A function static has its default in place at the first use, whatever order the globals are
    // initialised in.
    static AppLoader::VersionQuery query = applicationVersionFromJava;
    return query;
}

// Only a folder that is plainly the game's own is ever emptied.
bool isOwnFolder(const std::string& folder) {
    return folder.find("Solvane") != std::string::npos || folder.find("solvane") != std::string::npos ||
           folder.find("/cache/") != std::string::npos;
}

}  // namespace

void AppLoader::setVersionQuery(VersionQuery query) {
    versionQuery() = query ? query : applicationVersionFromJava;
}

AppLoader* AppLoader::sharedManager() {
    static AppLoader loader;
    return &loader;
}

// Joined without a separator. The folder name ends in "/" so that asset names can be appended to
// the result directly.
std::string AppLoader::getInstallFolder() { return FileUtil::getWritablePath(false) + INSTALL_FOLDER_NAME; }

// A change in time, size or version gives a new signature: time 1700000000, size 5000 and version
// "1.2" make "installed: 1700000000, 5000, 1.2". The text is compared with the stored mark, so
// altering its format makes every installed copy count as outdated.
std::string AppLoader::packageSignature(const std::string& packagePath, const std::string& version) {
    struct stat info;
    bool found = !packagePath.empty() && stat(packagePath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    long modified = found ? static_cast<long>(info.st_mtime) : 0;
    long size = found ? static_cast<long>(info.st_size) : 0;
    return StringUtil::formatString("installed: %ld, %ld, %s", modified, size, version.c_str());
}

std::string AppLoader::getCurrentFileName() const {
    if (ready_) return StringUtil::formatString("installed %d files", writtenCount_);
    if (archive_) return StringUtil::formatString("%s(%d)", currentName_.c_str(), writtenCount_);
    return StringUtil::formatString("apploader %d", entryCount_);
}

void AppLoader::update() {
    ++callCount_;
    if (ready_) return;
    if (!archive_ && !startPass()) return;

    const std::int64_t started = NumberUtil::getCurrentTime();
    // If the clock ticks during entry 3 the call still goes on to entry 5 and returns there;
    // without a tick it stops after entry 16.
    for (int handled = 1; handled <= MAX_ENTRIES_PER_UPDATE; ++handled) {
        ZipTypedEntry entry = archive_->nextEntry();
        // Completion is tested after the read and before counting, so the result of the read that
        // meets the end is neither counted nor installed.
        if (archive_->isComplete()) {
            finishPass();
            return;
        }
        ++entryCount_;
        currentName_ = entry.name;
        installEntry(entry);
        // Keeps the splash animation running on a slow device.
        if (handled >= MIN_ENTRIES_PER_UPDATE && NumberUtil::getCurrentTime() != started) return;
    }
}

bool AppLoader::startPass() {
    installFolder_ = getInstallFolder();
    // Never write outside folders the platform handed over (an unset cache folder reads as "/").
    if (!FileUtil::mayWrite(installFolder_.c_str())) {
        // Ends the pass without finishPass, so neither the bundle folder nor the install mark
        // changes.
        ready_ = true;
        return false;
    }
    const std::string package = FileUtil::getPackagePath();
    signature_ = packageSignature(package, versionQuery()());
    const std::string installed = StringUtil::getString(INSTALL_MARK_NAME);
    upToDate_ = installed == signature_;
    // The under-way mark is exactly 3 characters long, so only a longer text, a real signature, is
    // logged as another package.
    if (!upToDate_ && installed.size() > 3) {
        engine::log(engine::LogPriority::Info, "AppLoader: the installed copy came from another package (%s); installing %s",
                    installed.c_str(), signature_.c_str());
    }
    if (!upToDate_) {
        // The mark must change before the folder is emptied. In the other order, a stop in between
        // could leave the old signature standing for a copy that is gone.
        StringUtil::writeString(PASS_UNDER_WAY_MARK, INSTALL_MARK_NAME);
        emptyInstallFolder();
    }
    FileUtil::createDirectoryAtPath(installFolder_);

    long size = 0;
    if (!DebugManager::check(!package.empty() && FileUtil::hasFileData(package.c_str(), "rb", &size),
                             "AppLoader: no application package")) {
        finishPass();
        return false;
    }
    archive_ = std::make_unique<ZipFile>();
    archive_->init(package);
    // An archive that is complete before any entry was asked for is taken as unreadable. Setting
    // writeFailed_ keeps finishPass from recording the signature.
    if (archive_->isComplete()) {
        engine::log(engine::LogPriority::Error, "AppLoader: the application package %s cannot be read; assets stay unavailable",
                    package.c_str());
        writeFailed_ = true;
        finishPass();
        return false;
    }
    return true;
}

void AppLoader::emptyInstallFolder() {
    // When the folder is refused, the old files stay and the pass goes on to write over them.
    if (!DebugManager::check(isOwnFolder(installFolder_), "AppLoader: install folder is not the game's own")) return;
    for (const std::string& name : FileUtil::getContentsAtPath(installFolder_)) FileUtil::removeFile(installFolder_ + name);
}

void AppLoader::installEntry(const ZipTypedEntry& entry) {
    // Folders and empty files hold nothing to install.
    if (entry.name.compare(0, kAssetsPrefixLength, kAssetsPrefix) != 0 || entry.declaredSize == 0) return;
    // "assets/fonts/a.fnt" becomes "fonts/a.fnt" below the install folder.
    const std::string name = entry.name.substr(kAssetsPrefixLength);
    const std::string target = installFolder_ + name;
    // A size was declared but no bytes came out. The entry is skipped and the pass goes on with
    // the rest.
    if (entry.declaredSize > 0 && entry.data.empty()) {
        engine::log(engine::LogPriority::Error, "AppLoader: the package entry %s is damaged", entry.name.c_str());
        markFailed();
        return;
    }
    const long size = static_cast<long>(entry.data.size());
    if (upToDate_) {
        // Only lengths are compared, which spares reading the installed files.
        if (FileUtil::getFileSize(target) != size) writeEntry(target, entry);
        return;
    }
    if (!DebugManager::check(size >= 1 && name.size() >= kMinimumFreshNameLength,
                             "AppLoader: empty asset or asset name too short")) {
        return;
    }
    writeEntry(target, entry);
}

void AppLoader::writeEntry(const std::string& target, const ZipTypedEntry& entry) {
    if (FileUtil::writeFileDataToDisk(target.c_str(), entry.data.data(), static_cast<long>(entry.data.size()))) {
        ++writtenCount_;
        return;
    }
    engine::log(engine::LogPriority::Warn, "AppLoader: could not write %s", target.c_str());
    markFailed();
}

// Matters most in an up-to-date pass, where the stored mark still equals the signature and would
// vouch for the copy. The flag limits the rewrite to the first failure.
void AppLoader::markFailed() {
    // The next start must not take this copy for complete, so it installs everything again.
    if (!writeFailed_) StringUtil::writeString(PASS_UNDER_WAY_MARK, INSTALL_MARK_NAME);
    writeFailed_ = true;
}

void AppLoader::finishPass() {
    ready_ = true;
    archive_.reset();
    currentName_.clear();
    // Set only after the last entry, so assets are not read from a half-filled folder, and set
    // even when some writes failed.
    FileUtil::setBundlePath(installFolder_);
    if (writeFailed_) {
        engine::log(engine::LogPriority::Error,
                    "AppLoader: the installation into %s is incomplete (a damaged package or a full or read-only disk); "
                    "the next start installs again",
                    installFolder_.c_str());
        return;
    }
    // Written last, since this text is what declares the copy complete.
    StringUtil::writeString(signature_, INSTALL_MARK_NAME);
    engine::log(engine::LogPriority::Info, "AppLoader: %s, %d of %d files written", upToDate_ ? "up to date" : "installed",
                writtenCount_, entryCount_);
}
