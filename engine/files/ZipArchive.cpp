#include "engine/files/ZipArchive.h"

#include <minizip/unzip.h>

#include <algorithm>

namespace engine {

namespace {
// Entries above this are refused rather than allocated; no packaged file comes near it.
constexpr std::uint64_t kMaxEntrySize = 256ull * 1024 * 1024;
}  // namespace

ZipArchive::~ZipArchive() { close(); }

bool ZipArchive::open(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (zip_) {
        unzClose(static_cast<unzFile>(zip_));
        zip_ = nullptr;
    }
    order_.clear();
    index_.clear();
    path_.clear();
    if (path.empty()) return false;
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) return false;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        char name[1024];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) continue;
        unz64_file_pos position;
        if (unzGetFilePos64(zip, &position) != UNZ_OK) continue;
        std::string entry(name);
        if (index_.count(entry)) continue;  // the first of two equal names wins, as a zip reader finds it
        index_[entry] = {position.pos_in_zip_directory, position.num_of_file, info.uncompressed_size};
        order_.push_back(entry);
    }
    zip_ = zip;
    path_ = path;
    return true;
}

void ZipArchive::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (zip_) unzClose(static_cast<unzFile>(zip_));
    zip_ = nullptr;
    path_.clear();
    order_.clear();
    index_.clear();
}

bool ZipArchive::isOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return zip_ != nullptr;
}

bool ZipArchive::contains(const std::string& entry) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return index_.count(entry) != 0;
}

bool ZipArchive::read(const std::string& entry, std::vector<unsigned char>& out) const {
    out.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = index_.find(entry);
    if (!zip_ || found == index_.end() || found->second.size > kMaxEntrySize) return false;
    auto zip = static_cast<unzFile>(zip_);
    unz64_file_pos position{found->second.directoryOffset, found->second.fileNumber};
    if (unzGoToFilePos64(zip, &position) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK) return false;
    out.resize(static_cast<std::size_t>(found->second.size));
    std::size_t done = 0;
    bool ok = true;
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
    return order_;
}

}  // namespace engine
