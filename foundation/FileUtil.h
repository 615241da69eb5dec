#pragma once

#include <map>
#include <string>
#include <vector>

#include "foundation/FileData.h"

namespace engine {
class Dictionary;
}

/// The game's file layer: its folders, how a bare asset name becomes a path, a cached index of
/// existing files, whole-file reads from disk or the application package, and writes.
///
/// Assets come from three places: the application package (a zip whose files lie under
/// "assets/"), the bundle folder (the installed copy of the package's assets, empty until the
/// installer has finished) and the cache folder (downloads, version notes, zipped saves). The
/// game's own state goes into the writable folder and the cache folder.
///
/// Every operation runs on the main thread except `getFileData`, which the image loader also
/// calls; the state it touches (the known-missing set) is locked. Nothing throws: missing files
/// answer false, an empty `FileData`, 0 or an empty list.
class FileUtil {
public:
    /// Size recorded in the existence index for a file found by listing a folder (its true size
    /// is never read there).
    static constexpr int LISTED_FILE_SIZE = 1337;
    /// How many package entries the existence index takes in before the installer has run.
    static constexpr int MAX_INDEXED_PACKAGE_ENTRIES = 4096;

    // Folders. Setters store the text exactly as given.
    static void setWriteablePath(const std::string& path);
    static void setCachePath(const std::string& path);
    static void setObbPath(const std::string& path);
    /// The application package (held by the engine's file utilities).
    static void setPackagePath(const std::string& path);
    static std::string getPackagePath();
    /// True: the writable folder; false: the cache folder. A "/" is appended to the stored
    /// folder when it lacks one, so a folder never set reads as "/".
    static std::string getWritablePath(bool writable);
    static std::string getObbPath(bool ignored);
    /// Whether both the writable and the cache folder have been set. Until then every write is
    /// refused, so nothing is ever written to the filesystem root.
    static bool foldersAreSet();
    /// Whether a write to the path may go ahead: false (logged once per process) while the
    /// folders are not set or the path is null. Every write route asks this first.
    static bool mayWrite(const char* path);
    /// Sets the bundle folder and purges every cache of the file layer.
    static void setBundlePath(const std::string& path);
    static std::string getBundlePath();
    /// Empties the existence index, the known-missing set, the registered paths and the
    /// name-size cache; the next existence check rebuilds the index.
    static void purgeCachedEntries();

    // Names.
    /// A name with a "/" comes back unchanged; a bare name gives its registered full path, else
    /// the bundle folder followed by the name (the name itself before the installer has run).
    static std::string fullPathFromRelativePath(const std::string& name);
    /// The part of a path after its last "/"; the whole path when it has none.
    static std::string fileNameOf(const std::string& path);
    /// Registers the full path returned for a bare name (the texture cache registers its keys).
    static void setFullPathFromRelativePath(const std::string& fullPath, const std::string& name);

    // Existence and size.
    /// Whether the path names an existing file of non-zero size; writes the size into `size`
    /// (0 when missing). A null path, mode or size slot answers false.
    static bool hasFileData(const char* path, const char* mode, long* size);
    /// Whether the archive holds an entry of that exact name that can be opened; writes its
    /// uncompressed size (0 otherwise).
    static bool hasFileDataFromZip(const char* zipPath, const char* entryName, long* size);
    /// Whether a bare asset name exists (positive answers are cached by name).
    static bool getHasFile(const std::string& name);
    /// The byte length of a file, 0 when it cannot be opened.
    static long getFileSize(const std::string& path);
    /// Forgets what the index and the known-missing set know of a path (2 characters or more).
    static void invalidatePath(const std::string& path);

    // Reading.
    /// The whole file: absolute paths from disk, other paths from the package entry "assets/"
    /// followed by the path. Empty when missing or empty; a miss is remembered until a write.
    static FileData getFileData(const char* path, const char* mode);
    /// A file of the game's own beside the save (a note, a flag, a store of due times, a legacy
    /// list) from disk, whole when it holds at most maxBytes. A longer one is no file the game
    /// wrote: it is set aside (`setAside`) and reads as missing, so it is never taken into memory.
    /// Never for the player's save, which is read whatever its size.
    static FileData getLocalFileData(const std::string& path, std::size_t maxBytes);
    /// Moves a local file the game cannot use out of its way, to its name followed by
    /// `SET_ASIDE_SUFFIX` (an earlier copy set aside is replaced), and logs why. Answers whether
    /// it was moved.
    static bool setAside(const std::string& path, const std::string& why);
    static constexpr const char* SET_ASIDE_SUFFIX = ".unreadable";
    /// Room for a one-line note: a version number, an install mark, a flag.
    static constexpr std::size_t MAX_NOTE_BYTES = 4096;
    /// The uncompressed bytes of one entry of an archive on disk (an absolute path); empty when
    /// the archive or entry is missing, damaged, or larger than `FileData::MAX_SIZE`.
    static FileData getFileDataFromZip(const char* zipPath, const char* entryName);
    /// Past 1 MiB, an entry may inflate to at most this many times its archive's size.
    static constexpr std::size_t MAX_INFLATION_RATIO = 200;
    /// Whether an entry recorded at `inflated` bytes may be inflated from an archive of
    /// `archiveSize` bytes: at most `limit`, and past 1 MiB at most `MAX_INFLATION_RATIO` times
    /// the archive. Asked before inflating: a small archive may claim hundreds of megabytes.
    static bool inflatesWithin(std::size_t inflated, std::size_t archiveSize, std::size_t limit);
    /// The entry, as `getFileDataFromZip` reads it, when its recorded size passes `inflatesWithin`
    /// against the archive's size on disk; empty otherwise, and `oversized` (when given) tells a
    /// refusal for size from a missing or damaged entry.
    static FileData getBoundedFileDataFromZip(const char* zipPath, const char* entryName, std::size_t limit,
                                              bool* oversized);

    /// Parses property-list XML held in memory into a dictionary (autoreleased); null when
    /// malformed.
    static engine::Dictionary* dictionaryWithData(const unsigned char* bytes, std::size_t length);

    // Writing and folders.
    /// Writes the bytes over the file. True only when every byte was written. Refused (false,
    /// logged once) while the folders are not set. The path leaves the known-missing set.
    static bool writeFileDataToDisk(const char* path, const void* bytes, long length);
    /// Writes to a temporary file beside the target, then renames it over the target, so a
    /// reader never meets a half-written file. Same refusal rule and answer as above.
    static bool writeFileDataToDiskAtomically(const std::string& path, const void* bytes, long length);
    /// The durable replace behind the atomic write: a temporary file in the target's folder,
    /// flushed to disk, renamed over the target, then the folder flushed, so a crash or a power
    /// cut leaves the old file or the new one, never part of one. It checks no folder setting:
    /// callers decide whether the path may be written. False (the old file untouched) on failure.
    static bool replaceFileDurably(const std::string& path, const void* bytes, long length);
    /// Hands a text file to the platform's writer thread; the caller does not wait. Without a
    /// platform writer, or when it cannot take the write, the file is written here, atomically.
    /// False when the write was refused or failed here (logged once per cause).
    static bool writeFileDataToDiskAsync(const std::string& path, const void* bytes, long length);
    /// The platform's asynchronous writer: answers false when it could not take the write.
    using AsyncWriter = bool (*)(const std::string& path, const std::string& text);
    static void setAsyncWriter(AsyncWriter writer);
    /// Told when a write the platform's writer took has failed after all (a full disk), so the
    /// owner of the file can write it again.
    using AsyncWriteFailureHandler = void (*)(const std::string& path);
    static void setAsyncWriteFailureHandler(AsyncWriteFailureHandler handler);
    /// Called by the platform's writer, on the main thread, for each write of its that failed.
    static void reportAsyncWriteFailure(const std::string& path);
    /// Plain entries of a folder in directory order (sub-folders and dot names skipped).
    static std::vector<std::string> getContentsAtPath(const std::string& folder);
    /// Creates the folder (mode 0755), creating missing parents first.
    static void createDirectoryAtPath(const std::string& path);
    /// Deletes a file and forgets it in the caches; answers whether it was deleted.
    static bool removeFile(const std::string& path);

    // Disk probe and device flags (files of the writable folder).
    static void touchDiskAccess();
    static bool canAccessDisk();
    static void storeDeviceSpecificFlag(int flag);
    static int getDeviceSpecificFlagValue(int flag);
    static bool LocationPermissionCheckedOnce();

    /// Test view of the existence index: the size recorded for a path, or -1.
    static long indexedSizeForTesting(const std::string& path);
    /// Test view of the known-missing set.
    static bool isKnownMissingForTesting(const std::string& path);
    /// Forgets every folder and the package path, as at process start (tests only).
    static void resetForTesting();

private:
    /// `getFileData` of a file of at most limit bytes; `over` tells a longer one on disk.
    static FileData readWithin(const char* path, const char* mode, std::size_t limit, bool* over);
    static void buildIndex();
    static void noteWritten(const std::string& path);
};
