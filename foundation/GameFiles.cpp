#include "foundation/GameFiles.h"

#include <memory>

#include "foundation/FileUtil.h"

void GameFiles::install() { engine::Files::setShared(std::make_unique<GameFiles>()); }

bool GameFiles::readPackageEntry(const std::string& relativePath, std::vector<unsigned char>& out) {
    return readFromPackage(relativePath, out);
}

std::string GameFiles::fullPathFromRelativePath(const std::string& name) {
    return FileUtil::fullPathFromRelativePath(name);
}

void GameFiles::setFullPathFromRelativePath(const std::string& fullPath, const std::string& name) {
    FileUtil::setFullPathFromRelativePath(fullPath, name);
}

std::vector<unsigned char> GameFiles::getFileData(const std::string& path, const char* mode) {
    FileData data = FileUtil::getFileData(FileUtil::fullPathFromRelativePath(path).c_str(), mode ? mode : "rb");
    if (data.empty()) {
        reportMissing(path);
        return {};
    }
    return std::vector<unsigned char>(data.data(), data.data() + data.size());
}

bool GameFiles::exists(const std::string& path) {
    long size = 0;
    return FileUtil::hasFileData(FileUtil::fullPathFromRelativePath(path).c_str(), "rb", &size);
}

void GameFiles::purgeCachedEntries() { FileUtil::purgeCachedEntries(); }
