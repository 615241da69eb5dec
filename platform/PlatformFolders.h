#pragma once

#include <string>

/// The three folders the Java layer hands over through the path natives before the first frame:
/// the writable folder, the cache folder and the expansion-file path, each stored exactly as passed
/// ("" until set). The file layer reads them from here. Thread-safe.
class PlatformFolders {
public:
    static std::string writeablePath();
    static std::string cachePath();
    static std::string obbPath();
    static void setWriteablePath(const std::string& path);
    static void setCachePath(const std::string& path);
    static void setObbPath(const std::string& path);
};
