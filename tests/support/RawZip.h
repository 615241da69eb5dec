/*
 * Writes each entry's local record and data straight into the output while a second string
 * collects the matching directory records, so one pass over the entries serves both. The
 * directory, then the end records, follow once the last entry is in. The options alter only what
 * the size and count fields say and which zip64 parts are added; names and data go in as given,
 * unchecked. Results can be kept in memory or saved to a path.
 */
#pragma once

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

// Builds zip archives byte by byte (stored entries), so tests can make the archives no writer
// would: names holding NUL bytes, repeated names, zip64 records, directories whose count lies.
struct RawZipOptions {
    // Local sizes become 0xFFFFFFFF with the real ones in the extra field, and a zip64 end record
    // and its locator are added.
    bool zip64 = false;
    // Zip64 sizes in the directory's records too (0xFFFFFFFF there, the real ones in the extra).
    bool zip64Directory = false;
    // A separate switch, so that a claimed count of 0 can be told from no claim.
    bool overrideCount = false;
    std::uint64_t claimedCount = 0;
};

class RawZip {
public:
    using Options = RawZipOptions;

    using Entries = std::vector<std::pair<std::string, std::string>>;

    static std::string build(const Entries& entries, const Options& options = Options()) {
        std::string out;
        std::string directory;
        for (const auto& entry : entries) {
            const std::string& name = entry.first;
            const std::string& data = entry.second;
            // Taken before the local record is appended, so it is where that record starts; the
            // directory record points back to it.
            const std::uint64_t offset = out.size();
            const auto crc = static_cast<std::uint32_t>(
                crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
            // Zip64 entries carry their sizes in the local record's extra field, as Python's
            // zipfile and minizip write them; the directory keeps the 32-bit values.
            const std::uint32_t size32 = options.zip64Directory ? 0xFFFFFFFFu : static_cast<std::uint32_t>(data.size());
            const std::uint32_t localSize32 = options.zip64 ? 0xFFFFFFFFu : size32;
            const std::uint16_t version = options.zip64 ? 45 : 20;
            std::string localExtra;
            std::string centralExtra;
            if (options.zip64) {
                // Header id 1, then a payload length of 16: the original and the stored size, 8
                // bytes each and equal because nothing is compressed. The whole field takes 20
                // bytes.
                put(localExtra, 1, 2);
                put(localExtra, 16, 2);
                put(localExtra, data.size(), 8);
                put(localExtra, data.size(), 8);
            }
            if (options.zip64Directory) {
                put(centralExtra, 1, 2);
                put(centralExtra, 16, 2);
                put(centralExtra, data.size(), 8);
                put(centralExtra, data.size(), 8);
            }
            put(out, 0x04034b50, 4);
            put(out, version, 2);
            put(out, 0, 2);     // flags
            put(out, 0, 2);     // stored
            put(out, 0, 2);     // time
            put(out, 0x21, 2);  // 1980-01-01
            put(out, crc, 4);
            put(out, localSize32, 4);
            put(out, localSize32, 4);
            // The length counts NUL bytes too, and the name is appended whole. It has two bytes,
            // so a name must stay within 65535.
            put(out, name.size(), 2);
            put(out, localExtra.size(), 2);
            out += name;
            out += localExtra;
            out += data;

            put(directory, 0x02014b50, 4);
            put(directory, version, 2);
            put(directory, version, 2);
            put(directory, 0, 2);
            put(directory, 0, 2);
            put(directory, 0, 2);
            put(directory, 0x21, 2);
            put(directory, crc, 4);
            put(directory, size32, 4);
            put(directory, size32, 4);
            put(directory, name.size(), 2);
            put(directory, centralExtra.size(), 2);
            put(directory, 0, 2);  // comment
            put(directory, 0, 2);  // disk
            put(directory, 0, 2);  // internal attributes
            put(directory, 0, 4);  // external attributes
            // Four bytes even with zip64, so each local record must start below 4 GiB.
            put(directory, offset, 4);
            directory += name;
            directory += centralExtra;
        }
        const std::uint64_t directoryOffset = out.size();
        out += directory;
        const std::uint64_t count = options.overrideCount ? options.claimedCount : entries.size();
        if (options.zip64) {
            const std::uint64_t recordOffset = out.size();
            put(out, 0x06064b50, 4);
            // The bytes that follow this field: 2+2+4+4 and four values of 8 make 44.
            put(out, 44, 8);
            put(out, 45, 2);
            put(out, 45, 2);
            put(out, 0, 4);
            put(out, 0, 4);
            put(out, count, 8);
            put(out, count, 8);
            put(out, directory.size(), 8);
            put(out, directoryOffset, 8);
            put(out, 0x07064b50, 4);
            put(out, 0, 4);
            // The locator leads a reader back to the zip64 record, whose start was noted before it
            // was appended.
            put(out, recordOffset, 8);
            put(out, 1, 4);
        }
        put(out, 0x06054b50, 4);
        put(out, 0, 2);
        put(out, 0, 2);
        // With zip64, 0xFFFF sends the reader to the zip64 record. Without it, a larger count is
        // capped: 70000 is written as 65535.
        const std::uint64_t shortCount = options.zip64 ? 0xFFFF : (count > 0xFFFF ? 0xFFFF : count);
        put(out, shortCount, 2);
        put(out, shortCount, 2);
        put(out, options.zip64 ? 0xFFFFFFFFu : directory.size(), 4);
        put(out, options.zip64 ? 0xFFFFFFFFu : directoryOffset, 4);
        put(out, 0, 2);
        return out;
    }

    static bool write(const std::string& path, const Entries& entries, const Options& options = Options()) {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << build(entries, options);
        return static_cast<bool>(file);
    }

    // For bytes the caller already holds, such as a built archive it has since altered.
    static bool writeBytes(const std::string& path, const std::string& bytes) {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << bytes;
        return static_cast<bool>(file);
    }

    // Names of the lengths that once overran fixed name buffers.
    static std::vector<std::size_t> longNameLengths() { return {255, 256, 257, 1023, 1024, 15000}; }

    // A name of `length` bytes ending in `suffix`.
    static std::string nameOfLength(std::size_t length, const std::string& suffix) {
        // The suffix must not be longer than the length, or the unsigned subtraction wraps. Length
        // 255 with ".txt" gives 251 letters and the suffix.
        return std::string(length - suffix.size(), 'n') + suffix;
    }

private:
    // Appends the lowest bytes first, as zip stores numbers: 0x04034b50 in 4 bytes becomes 50 4b
    // 03 04. Higher bytes that do not fit are dropped, and the width must not exceed 8.
    static void put(std::string& out, std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
};
