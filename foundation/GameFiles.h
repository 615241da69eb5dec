#pragma once

#include <string>
#include <vector>

#include "engine/files/Files.h"

/// The game's replacement of the engine's shared file utilities: every engine loader then
/// resolves names and reads files through `FileUtil` (bundle folder, registered names, the
/// known-missing set). Installed once at start with `install`.
class GameFiles : public engine::Files {
public:
    /// Makes a `GameFiles` the engine's shared file utilities.
    static void install();
    /// Reads "assets/<relativePath>" from the package (serialised by the engine).
    static bool readPackageEntry(const std::string& relativePath, std::vector<unsigned char>& out);

    std::string fullPathFromRelativePath(const std::string& name) override;
    void setFullPathFromRelativePath(const std::string& fullPath, const std::string& name) override;
    std::vector<unsigned char> getFileData(const std::string& path, const char* mode) override;
    bool exists(const std::string& path) override;
    void purgeCachedEntries() override;
};
