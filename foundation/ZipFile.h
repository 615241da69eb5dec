#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FileData.h"

namespace engine {
class Object;
class ZipArchive;
}

namespace FileTypeNS {
/// The kind of a file by its name.
enum FileType { Other = 0, JSON = 1, PList = 2, JPEG = 3, PNG = 4, Zip = 5, XML = 6 };
}  // namespace FileTypeNS

/// One entry handed out by `ZipFile::nextFileData`: the bytes belong to the reader and stay
/// valid until it is destroyed. The empty entry has an empty name, no bytes and size 0.
struct ZipFileEntry {
    std::string name;
    const unsigned char* bytes = nullptr;
    long size = 0;
};

/// One entry of a typed walk (`ZipFile::nextTypedEntry`): its name, kind and bytes.
struct ZipTypedEntry {
    std::string name;
    FileTypeNS::FileType type = FileTypeNS::Other;
    FileData data;
    /// The size the archive declares for the entry (its data is empty when it could not be read).
    unsigned long long declaredSize = 0;
};

/// Reads a zip archive entry by entry, and writes the one-entry archives that hold local copies
/// of the saved player file.
///
/// Two reading modes: `precache` reads every non-empty entry into memory and `nextFileData`
/// hands them out one per call (the asset installer); or a typed walk restricted by
/// `setValidTypes` (the preloader). `init` must be called first; a missing, unreadable or empty
/// archive makes the reader complete at once, and a finished reader hands out only empty results.
class ZipFile {
public:
    /// When on, `init` refreshes the cache folder's copy of an archive from the bundle's copy.
    static bool CLEAR_CACHE;

    ZipFile();
    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;
    virtual ~ZipFile();

    /// A missing archive is expected (no development assertion).
    void setOptional(bool optional) { optional_ = optional; }
    /// Read the cache folder's copy even when the named archive exists.
    void setPreferCachedCopy(bool prefer) { preferCachedCopy_ = prefer; }

    /// Resolves and opens the archive: a name with "/" is a path; a bare name goes through
    /// `FileUtil::fullPathFromRelativePath`, then the cache folder when it does not exist there.
    void init(const std::string& nameOrPath);
    void setValidTypes(const std::vector<FileTypeNS::FileType>& types) { validTypes_ = types; }
    /// Reads every non-empty entry into memory. Entries over `FileData::MAX_SIZE`, or whose
    /// buffer cannot be allocated, are skipped like empty ones.
    void precache();
    /// The next precached entry, or the empty entry.
    ZipFileEntry nextFileData();
    /// The name of precached entry i; "unknown" outside the list.
    std::string getFileNameByIndex(int i) const;
    /// The next entry of the typed walk as an engine object, autoreleased: an image entry becomes
    /// a sprite (its texture cached under the entry's name), a property list a dictionary; each
    /// carries its entry's name as user object. Null for other kinds, kinds not accepted and
    /// unreadable entries; callers loop until `isComplete` and skip nulls. Main thread, with a
    /// GL context for images.
    engine::Object* nextFile();
    /// The next entry of the typed walk with its bytes read (JSON entries and entries of kinds
    /// not accepted give an empty result with the walk going on); callers loop until
    /// `isComplete`. A precached reader gives only empty results.
    ZipTypedEntry nextTypedEntry();
    /// The next entry of any kind with its bytes read, one entry in memory at a time (the
    /// streaming form of `precache` and `nextFileData`). An entry that cannot be read, such as
    /// one failing its checksum, comes with its name and declared size but no data; an entry
    /// with an unsafe name comes empty. Not for a precached reader.
    ZipTypedEntry nextEntry();
    bool isComplete() const { return finished_ || complete_; }
    /// The archive exists but its directory is damaged; the reader is then complete at once.
    bool isDamaged() const { return damaged_; }
    const std::string& getPath() const { return path_; }

    static FileTypeNS::FileType getTypeWithFileName(const std::string& name);
    /// Writes the cache folder's "_zips/<name>.zip" with one deflated entry named `name`.
    /// Answers whether the archive was written whole (refused while the folders are not set).
    static bool makeAZipWith(const void* bytes, long length, const std::string& name);

private:
    bool advance();
    /// Steps the typed walk to its next entry of an accepted kind and a safe name.
    bool selectNextEntry(std::string& name, FileTypeNS::FileType& type);
    FileData readEntry(const std::string& name) const;
    engine::Object* spriteFromEntry(const std::string& name);
    void finish();

    bool optional_ = false;
    bool preferCachedCopy_ = false;
    std::string path_;
    bool complete_ = false;
    bool finished_ = false;
    bool damaged_ = false;
    std::unique_ptr<engine::ZipArchive> archive_;
    std::vector<std::string> entryNames_;
    int currentIndex_ = -1;
    std::vector<FileTypeNS::FileType> validTypes_;
    std::map<std::string, FileData> precachedBytes_;
    std::vector<std::string> precachedNames_;
};
