/*
 * Gives file tests a private folder tree and plain helpers that go around FileUtil. Writing
 * through these helpers lets a test change the disk without FileUtil noticing, and reading through
 * them shows what is really there. FreshFolders must outlive the FileUtil calls of its test, since
 * its destructor resets FileUtil and deletes the tree.
 */
#pragma once

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <minizip/zip.h>
#include <zlib.h>

#include "foundation/FileUtil.h"
#include "tests/support/TestServer.h"

/// Writes an archive with minizip (deflated entries; a name ending in "/" is a folder entry).
inline bool writeMinizipArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    for (const auto& entry : entries) {
        zip_fileinfo info;
        std::memset(&info, 0, sizeof info);
        ok = ok && zipOpenNewFileInZip64(zip, entry.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                         Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
        if (ok && !entry.second.empty()) {
            ok = zipWriteInFileInZip(zip, entry.second.data(), static_cast<unsigned>(entry.second.size())) == ZIP_OK;
        }
        // The close stands before "&& ok" so that it runs even after an earlier failure; the same
        // order below makes zipClose run and free the archive handle.
        ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline bool fileExists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

/// Fresh writable and cache folders (and no package) for each test, as at process start.
class FreshFolders {
public:
    FreshFolders() {
        FileUtil::resetForTesting();
        base = TestServer::makeTempFolder();
        // Paths are joined by plain concatenation, so the temporary folder's name must end in a
        // slash.
        writable = base + "files/";
        cache = base + "cache/";
        mkdir(writable.c_str(), 0755);
        mkdir(cache.c_str(), 0755);
        FileUtil::setWriteablePath(writable);
        FileUtil::setCachePath(cache);
    }
    ~FreshFolders() {
        FileUtil::resetForTesting();
        std::string command = "rm -rf '" + base + "'";
        // The length test keeps a very short or empty base from reaching the recursive delete.
        if (base.size() > 5 && std::system(command.c_str()) != 0) return;
    }

    std::string base;
    std::string writable;
    std::string cache;
};
