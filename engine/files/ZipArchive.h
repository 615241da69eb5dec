#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

/// A zip file opened once and indexed by entry name; reads are serialised by a mutex, so any
/// thread may read.
class ZipArchive {
public:
    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    /// Opens and indexes the file, closing any earlier one; false when it is not a readable zip.
    bool open(const std::string& path);
    void close();
    bool isOpen() const;
    const std::string& path() const { return path_; }

    bool contains(const std::string& entry) const;
    /// The whole entry, uncompressed; false (and `out` emptied) when missing or damaged.
    bool read(const std::string& entry, std::vector<unsigned char>& out) const;
    /// Entry names in archive order.
    std::vector<std::string> entries() const;

private:
    struct Position {
        std::uint64_t directoryOffset = 0;
        std::uint64_t fileNumber = 0;
        std::uint64_t size = 0;
    };

    mutable std::mutex mutex_;
    void* zip_ = nullptr;  // unzFile
    std::string path_;
    std::vector<std::string> order_;
    std::unordered_map<std::string, Position> index_;
};

}  // namespace engine
