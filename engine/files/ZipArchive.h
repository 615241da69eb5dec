#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

/// A zip file opened once and indexed by entry name; reads are serialised by a mutex, so any
/// thread may read. This is the one place that walks an archive's directory: every reader of
/// the program goes through it, so the rules below hold everywhere.
///
/// - Zip64 archives are read (zip64 end records, zip64 sizes in local records). An entry whose
///   sizes only the directory's zip64 field holds is beyond minizip 1.1 on 64-bit systems; its
///   sizes then read as 4 GB and the archive is refused as damaged.
/// - The directory is checked against the file before anything is sized from it; a directory
///   that claims more than the file holds, or whose walk stops before its end, makes the whole
///   archive damaged (refused, never a shorter archive).
/// - An entry whose name is empty or holds a NUL byte is refused; of two entries with the same
///   name the first wins.
/// - Entries over `MAX_ENTRY_SIZE` are listed but never read.
class ZipArchive {
public:
    /// The largest entry any reader takes into memory.
    static constexpr std::uint64_t MAX_ENTRY_SIZE = 256ull * 1024 * 1024;

    enum class State { Closed, Open, Missing, Damaged };

    struct Entry {
        std::string name;
        std::uint64_t size = 0;  // uncompressed
    };

    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    /// Opens and indexes the file, closing any earlier one; false when it is missing, not a zip
    /// or damaged (`state` tells which).
    bool open(const std::string& path);
    void close();
    bool isOpen() const;
    State state() const;
    const std::string& path() const { return path_; }

    bool contains(const std::string& entry) const;
    /// The uncompressed size of an entry; 0 when it is missing.
    std::uint64_t sizeOf(const std::string& entry) const;
    /// The whole entry, uncompressed; false (and `out` emptied) when missing, over the size cap
    /// or damaged.
    bool read(const std::string& entry, std::vector<unsigned char>& out) const;
    /// Entry names in archive order.
    std::vector<std::string> entries() const;
    /// Entry names and sizes in archive order.
    std::vector<Entry> listing() const;

    /// A relative name that stays inside the folder it is extracted into: not empty, not
    /// starting with "/", no "\\" or ":", no ".." component.
    static bool isSafeName(const std::string& name);

    /// The archive at `path`, opened once and kept while the file on disk stays the same (a
    /// few recently used archives are kept), so reading N entries costs N reads. Null when it
    /// is missing, not a zip or damaged.
    static std::shared_ptr<ZipArchive> openShared(const std::string& path);
    /// Drops the kept archive of `path` (after the file was rewritten); "" drops them all.
    static void forgetShared(const std::string& path);

private:
    struct Position {
        std::uint64_t directoryOffset = 0;
        std::uint64_t fileNumber = 0;
        std::uint64_t size = 0;
    };

    State walk(void* zip, std::uint64_t fileSize, std::uint64_t directorySize, std::uint64_t claimedCount,
               bool countIsShort);
    void clear();

    mutable std::mutex mutex_;
    void* zip_ = nullptr;  // unzFile
    State state_ = State::Closed;
    std::string path_;
    std::vector<Entry> order_;
    std::unordered_map<std::string, Position> index_;
};

}  // namespace engine
