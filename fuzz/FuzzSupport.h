#pragma once

// What the fuzz targets share: a private scratch folder (on tmpfs when there is one) that the
// game's file layer writes into, quiet networking, and bytes written to a file for the readers
// that take a path.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/files/ZipArchive.h"
#include "foundation/FileUtil.h"
#include "foundation/HttpClient.h"
#include "foundation/ServerConfig.h"

namespace fuzz {

inline std::string scratchFolder() {
    static const std::string folder = [] {
        struct stat info;
        const std::string root = stat("/dev/shm", &info) == 0 ? "/dev/shm/" : "/tmp/";
        const std::string path = root + "solvane-fuzz-" + std::to_string(getpid()) + "/";
        mkdir(path.c_str(), 0700);
        mkdir((path + "files").c_str(), 0700);
        mkdir((path + "cache").c_str(), 0700);
        // The folder goes with the process, however it ends.
        static const std::string removal = "rm -rf '" + path + "'";
        std::atexit([] {
            if (std::system(removal.c_str()) != 0) return;
        });
        return path;
    }();
    return folder;
}

/// Removes the files of a folder (not its subfolders' contents, which the targets never make).
inline void emptyFolder(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.' && (!entry->d_name[1] || (entry->d_name[1] == '.' && !entry->d_name[2]))) continue;
        unlink((folder + entry->d_name).c_str());
    }
    closedir(dir);
}

/// The file layer reset and pointed at empty folders, as at a first start, so that no input
/// sees what the one before it left; nothing is sent
/// over the network (no HTTP worker starts, and the servers are a closed loopback port).
inline void freshFolders() {
    emptyFolder(scratchFolder() + "files/");
    emptyFolder(scratchFolder() + "cache/");
    FileUtil::resetForTesting();
    FileUtil::setWriteablePath(scratchFolder() + "files/");
    FileUtil::setCachePath(scratchFolder() + "cache/");
    FileUtil::setAsyncWriter(nullptr);
    static const bool offline = [] {
        HttpClient::FAIL_WORKER_START_FOR_TESTING = true;
        const std::string closed = "http://127.0.0.1:1/";
        for (std::string* url : {&ServerConfig::SERVER_URL, &ServerConfig::CDN_PATH, &ServerConfig::S3_PATH,
                                 &ServerConfig::TEST_URL, &ServerConfig::CLOUDSAVE_URL_LOOKUP, &ServerConfig::CLOUDSAVE_URL,
                                 &ServerConfig::LANG_URL, &ServerConfig::LANG_VER_URL, &ServerConfig::CONFIG_URL,
                                 &ServerConfig::ASSETS_URL}) {
            *url = closed;
        }
        return true;
    }();
    (void)offline;
}

/// Writes the bytes to a file (a bare name is in the scratch folder) and answers its path. Shared
/// archives open at that path are forgotten: a rewrite within one clock tick at the same size
/// would otherwise look unchanged to the archive cache, and the next input would read the last.
inline std::string writeFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = !name.empty() && name[0] == '/' ? name : scratchFolder() + name;
    engine::ZipArchive::forgetShared(path);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return path;
    if (size && std::fwrite(data, 1, size, file) != size) {
        std::fclose(file);
        return path;
    }
    std::fclose(file);
    return path;
}

/// Keeps a value the optimiser would otherwise drop with the reads that made it.
inline void keep(unsigned value) { asm volatile("" : : "r"(value) : "memory"); }

/// The end of an input as the end of a frame: failed replies are handed over and the release
/// pool drained, so nothing an input made lives on into the next one.
inline void endOfInput() {
    HttpClient::sharedManager()->dispatchResponseCallbacks(0.0f);
    engine::AutoreleasePool::shared().drain();
}

}  // namespace fuzz
