/*
 * Checks a zip file's directory against the file's real size, indexes its entries by name and
 * reads single entries through minizip. Opening has two stages: the end records are parsed by hand
 * for the directory's extent, then minizip walks the directory and the totals are compared with
 * that extent. One mutex per archive guards the minizip handle and the index. A separate global
 * mutex guards a short list of shared archives, most recently used first.
 */
#include "engine/files/ZipArchive.h"

#include <sys/stat.h>

#include <minizip/unzip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <list>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Fixed part of one central directory record.
constexpr std::uint64_t kDirectoryRecordSize = 46;
// Deflate cannot expand more than about 1032 to 1; a larger claimed ratio is a lie.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
constexpr std::uint64_t kEndRecordSize = 22;
constexpr std::uint64_t kMaxCommentSize = 0xFFFF;

// Reads a little-endian number of up to 8 bytes, highest byte first: the bytes 34 12 give 0x1234
// whatever the processor's byte order.
std::uint64_t little(const unsigned char* at, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | at[i];
    return value;
}

// Where the directory lies, as the end records say; checked against the file before use.
struct DirectoryExtent {
    std::uint64_t fileSize = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t count = 0;
    bool countIsShort = false;  // a 16-bit count, which wraps for 65,536 entries and more
};

bool readAt(std::FILE* file, std::uint64_t offset, unsigned char* out, std::size_t length) {
    if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    return std::fread(out, 1, length, file) == length;
}

// Answers whether the end record describes a directory that can fit in the file; on false,
// `extent` may hold unchecked values. The final test compares the size first, which keeps
// `fileSize - size` from wrapping.
bool findDirectory(const std::string& path, DirectoryExtent& extent) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    bool found = false;
    struct stat info;
    if (fstat(fileno(file), &info) == 0 && info.st_size >= static_cast<off_t>(kEndRecordSize)) {
        extent.fileSize = static_cast<std::uint64_t>(info.st_size);
        // Only a comment of at most 65,535 bytes follows the end record, so the record starts
        // within the last 65,557 bytes. A smaller file is read whole.
        const std::uint64_t tailSize = std::min(extent.fileSize, kEndRecordSize + kMaxCommentSize);
        std::vector<unsigned char> tail(static_cast<std::size_t>(tailSize));
        const std::uint64_t tailStart = extent.fileSize - tailSize;
        if (readAt(file, tailStart, tail.data(), tail.size())) {
            // The last end record wins, as minizip finds it.
            for (std::size_t i = tail.size() - kEndRecordSize + 1; i-- > 0;) {
                const unsigned char* at = tail.data() + i;
                if (little(at, 4) != 0x06054b50) continue;
                extent.count = little(at + 10, 2);
                extent.size = little(at + 12, 4);
                extent.offset = little(at + 16, 4);
                extent.countIsShort = true;
                found = true;
                const std::uint64_t endAt = tailStart + i;
                // A field at its maximum can mean that the real value is in the zip64 end record,
                // reached through the 20-byte locator directly before this one. Without a matching
                // pair the short values stand, since 65,535 is also a possible real count. The
                // `endAt` test keeps the subtraction from wrapping.
                if ((extent.count == 0xFFFF || extent.size == 0xFFFFFFFF || extent.offset == 0xFFFFFFFF) && endAt >= 20) {
                    unsigned char locator[20];
                    unsigned char record[56];
                    if (readAt(file, endAt - 20, locator, sizeof locator) && little(locator, 4) == 0x07064b50 &&
                        readAt(file, little(locator + 8, 8), record, sizeof record) && little(record, 4) == 0x06064b50) {
                        extent.count = little(record + 32, 8);
                        extent.size = little(record + 40, 8);
                        extent.offset = little(record + 48, 8);
                        extent.countIsShort = false;
                    }
                }
                break;
            }
        }
    }
    std::fclose(file);
    // A directory larger than the file, or more records than it has room for, is damaged.
    return found && extent.size <= extent.fileSize && extent.offset <= extent.fileSize - extent.size &&
           extent.count <= extent.size / kDirectoryRecordSize;
}

// A kept archive with the file's identity from the stat taken before it was opened; a difference
// in any of these fields makes it stale.
struct SharedArchive {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
    std::shared_ptr<ZipArchive> archive;
};

std::mutex& sharedMutex() {
    static std::mutex* value = new std::mutex();
    return *value;
}

std::list<SharedArchive>& shared() {
    static std::list<SharedArchive>* value = new std::list<SharedArchive>();
    return *value;
}

constexpr std::size_t kKeptArchives = 4;

}  // namespace

ZipArchive::~ZipArchive() { close(); }

// Runs with `mutex_` already held by `open` or `close`. It must not lock by itself, as std::mutex
// is not recursive.
void ZipArchive::clear() {
    if (zip_) unzClose(static_cast<unzFile>(zip_));
    zip_ = nullptr;
    path_.clear();
    order_.clear();
    index_.clear();
    state_ = State::Closed;
}

bool ZipArchive::open(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    clear();
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        state_ = State::Missing;
        return false;
    }
    DirectoryExtent extent;
    const bool found = findDirectory(path, extent);
    // minizip refuses an archive without entries, which is simply empty.
    const bool empty = found && extent.count == 0 && extent.size == 0;
    // Emptiness needs both a zero count and a zero size: 65,536 entries also wrap a short count to
    // 0, but their directory has a size. An empty archive ends up Open with a null `zip_`.
    unzFile zip = found && !empty ? unzOpen64(path.c_str()) : nullptr;
    State result = empty ? State::Open
                         : zip ? walk(zip, extent.fileSize, extent.size, extent.count, extent.countIsShort) : State::Damaged;
    if (result != State::Open) {
        // `walk` may have indexed part of the directory before it failed, so both tables are
        // emptied too.
        if (zip) unzClose(zip);
        order_.clear();
        index_.clear();
        state_ = State::Damaged;
        log(LogPriority::Error, "damaged zip archive %s", path.c_str());
        return false;
    }
    zip_ = zip;
    path_ = path;
    state_ = State::Open;
    return true;
}

ZipArchive::State ZipArchive::walk(void* handle, std::uint64_t fileSize, std::uint64_t directorySize,
                                   std::uint64_t claimedCount, bool countIsShort) {
    auto zip = static_cast<unzFile>(handle);
    std::uint64_t walked = 0;
    std::uint64_t recordBytes = 0;
    std::string name;
    // Walked by the directory's size, not its claimed count, so a count that lies either way
    // shows as a mismatch below.
    for (int status = unzGoToFirstFile(zip); recordBytes < directorySize; status = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        if (status != UNZ_OK || unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            return State::Damaged;
        }
        ++walked;
        // A record is 46 fixed bytes plus name, extra field and comment, so a 10-byte name alone
        // makes 56. Entries skipped below are counted here as well, because they take up directory
        // space.
        recordBytes += kDirectoryRecordSize + info.size_filename + info.size_file_extra + info.size_file_comment;
        if (info.compressed_size > fileSize) return State::Damaged;
        // 10 compressed bytes may claim up to 10 * 1032 + 1024 = 11,344 bytes.
        if (info.uncompressed_size > info.compressed_size * kMaxDeflateRatio + 1024) return State::Damaged;
        // The first call gave the name's length. The second fills a buffer of exactly that size,
        // so a NUL inside the name is kept for the check below.
        name.assign(info.size_filename, '\0');
        if (!name.empty() && unzGetCurrentFileInfo64(zip, &info, &name[0], static_cast<uLong>(name.size()), nullptr, 0,
                                                     nullptr, 0) != UNZ_OK) {
            return State::Damaged;
        }
        // A name cut at a NUL could shadow another entry: such entries are refused.
        if (name.empty() || name.find('\0') != std::string::npos) continue;
        if (index_.count(name)) continue;  // the first of two equal names wins
        unz64_file_pos position;
        if (unzGetFilePos64(zip, &position) != UNZ_OK) return State::Damaged;
        index_[name] = {position.pos_in_zip_directory, position.num_of_file, info.uncompressed_size};
        order_.push_back({name, info.uncompressed_size});
    }
    // The last record can run past the claimed end, so the sum must match exactly.
    if (recordBytes != directorySize) return State::Damaged;
    // A short count is compared modulo 65,536: 65,539 walked entries match a claimed 3.
    const bool countMatches = countIsShort ? (walked & 0xFFFF) == claimedCount : walked == claimedCount;
    return countMatches ? State::Open : State::Damaged;
}

void ZipArchive::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    clear();
}

bool ZipArchive::isOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_ == State::Open;
}

ZipArchive::State ZipArchive::state() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_;
}

bool ZipArchive::contains(const std::string& entry) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return index_.count(entry) != 0;
}

std::uint64_t ZipArchive::sizeOf(const std::string& entry) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = index_.find(entry);
    return found == index_.end() ? 0 : found->second.size;
}

bool ZipArchive::read(const std::string& entry, std::vector<unsigned char>& out) const {
    out.clear();
    // Held for the whole read, because the minizip handle has a single current entry that all
    // readers share.
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = index_.find(entry);
    if (!zip_ || found == index_.end() || found->second.size > MAX_ENTRY_SIZE) return false;
    auto zip = static_cast<unzFile>(zip_);
    unz64_file_pos position{found->second.directoryOffset, found->second.fileNumber};
    if (unzGoToFilePos64(zip, &position) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK) return false;
    out.resize(static_cast<std::size_t>(found->second.size));
    std::size_t done = 0;
    bool ok = true;
    // A call may deliver less than asked, so the loop goes on from `done`; a 0 before the buffer
    // is full means the data ended early and fails the read. An entry of size 0 skips the loop.
    while (done < out.size()) {
        const std::size_t chunk = std::min<std::size_t>(out.size() - done, 1u << 30);
        const int got = unzReadCurrentFile(zip, out.data() + done, static_cast<unsigned>(chunk));
        if (got <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    // Closing checks the CRC once the whole entry was read.
    if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
    if (!ok) out.clear();
    return ok;
}

std::vector<std::string> ZipArchive::entries() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> names;
    names.reserve(order_.size());
    for (const Entry& entry : order_) names.push_back(entry.name);
    return names;
}

std::vector<ZipArchive::Entry> ZipArchive::listing() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return order_;
}

bool ZipArchive::isSafeName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find_first_of("\\:") != std::string::npos) return false;
    std::size_t start = 0;
    // Compares whole components between slashes: "a/../b" is refused, "a..b" passes. A trailing
    // slash yields a last empty component, which is allowed.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

std::shared_ptr<ZipArchive> ZipArchive::openShared(const std::string& path) {
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    // Held through `open` below, so two threads asking for the same path do not both index it.
    std::lock_guard<std::mutex> lock(sharedMutex());
    std::list<SharedArchive>& kept = shared();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->path != path) continue;
        const bool same = it->device == info.st_dev && it->inode == info.st_ino && it->size == info.st_size &&
                          it->modified.tv_sec == info.st_mtim.tv_sec && it->modified.tv_nsec == info.st_mtim.tv_nsec;
        if (same) {
            // A hit moves to the front, which leaves the least recently used archive at the back
            // for `pop_back`.
            kept.splice(kept.begin(), kept, it);
            return kept.front().archive;
        }
        // The file changed on disk. Callers still holding the old archive keep it alive through
        // their shared_ptr.
        kept.erase(it);
        break;
    }
    auto archive = std::make_shared<ZipArchive>();
    if (!archive->open(path)) return nullptr;
    kept.push_front({path, info.st_dev, info.st_ino, info.st_size, info.st_mtim, archive});
    if (kept.size() > kKeptArchives) kept.pop_back();
    return archive;
}

// Drops only the list's reference; an archive still in use is closed when its last holder lets go.
void ZipArchive::forgetShared(const std::string& path) {
    std::lock_guard<std::mutex> lock(sharedMutex());
    if (path.empty()) {
        shared().clear();
        return;
    }
    shared().remove_if([&path](const SharedArchive& kept) { return kept.path == path; });
}

}  // namespace engine
