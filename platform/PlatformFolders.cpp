/*
 * Stores the three folder paths behind one mutex. The getters return copies made under the lock,
 * so no caller holds a reference to a string that a setter on another thread is changing.
 */
#include "platform/PlatformFolders.h"

#include <mutex>

namespace {
// Each call locks on its own, so reading two folders is not one atomic step.
std::mutex g_mutex;
std::string g_writeable;
std::string g_cache;
std::string g_obb;
}  // namespace

std::string PlatformFolders::writeablePath() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_writeable;
}

std::string PlatformFolders::cachePath() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_cache;
}

std::string PlatformFolders::obbPath() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_obb;
}

void PlatformFolders::setWriteablePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_writeable = path;
}

void PlatformFolders::setCachePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_cache = path;
}

void PlatformFolders::setObbPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_obb = path;
}
