#include "foundation/ZipFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/core/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "foundation/DictionaryUtil.h"
#include "foundation/FileUtil.h"
#include "foundation/StringUtil.h"
#include "shell/DebugManager.h"

bool ZipFile::CLEAR_CACHE = false;

namespace {

// Names that could leave the folder an entry is extracted into are never handed out.
bool isSafeEntryName(const char* name) {
    if (!name[0] || name[0] == '/' || std::strchr(name, '\\') || std::strchr(name, ':')) return false;
    std::string text = name;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        if (text.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

ZipFile::~ZipFile() {
    if (archive_) unzClose(static_cast<unzFile>(archive_));
}

FileTypeNS::FileType ZipFile::getTypeWithFileName(const std::string& name) {
    if (StringUtil::isJSONPath(name)) return FileTypeNS::JSON;
    if (StringUtil::isPListPath(name)) return FileTypeNS::PList;
    if (StringUtil::isJPEGPath(name, true)) return FileTypeNS::JPEG;
    if (StringUtil::isPNGPath(name, true)) return FileTypeNS::PNG;
    if (StringUtil::isZipPath(name, true)) return FileTypeNS::Zip;
    if (StringUtil::isXMLPath(name, true)) return FileTypeNS::XML;
    return FileTypeNS::Other;
}

void ZipFile::init(const std::string& nameOrPath) {
    DebugManager::check(nameOrPath.size() > 4, "ZipFile: archive name too short");
    path_ = nameOrPath.find('/') != std::string::npos ? nameOrPath : FileUtil::fullPathFromRelativePath(nameOrPath);
    long size = 0;
    std::string fileName = FileUtil::fileNameOf(path_);
    std::string cached = FileUtil::getWritablePath(false) + fileName;
    if (CLEAR_CACHE && FileUtil::hasFileData(path_.c_str(), "rb", &size)) {
        std::string bundled = FileUtil::fullPathFromRelativePath(fileName);
        FileData copy = FileUtil::getFileData(bundled.c_str(), "rb");
        if (!copy.empty()) {
            FileUtil::removeFile(cached);
            FileUtil::writeFileDataToDisk(cached.c_str(), copy.data(), static_cast<long>(copy.size()));
        }
    }
    if (preferCachedCopy_ || !FileUtil::hasFileData(path_.c_str(), "rb", &size)) path_ = cached;
    if (!FileUtil::hasFileData(path_.c_str(), "rb", &size)) {
        complete_ = true;
        if (!optional_) DebugManager::check(false, "ZipFile: missing archive");
        return;
    }
    unzFile zip = unzOpen64(path_.c_str());
    unz_global_info64 info;
    if (!zip || unzGetGlobalInfo64(zip, &info) != UNZ_OK || info.number_entry == 0 || unzGoToFirstFile(zip) != UNZ_OK) {
        if (zip) unzClose(zip);
        complete_ = true;
        return;
    }
    archive_ = zip;
    entryCount_ = static_cast<unsigned long>(info.number_entry);
    commentSize_ = info.size_comment;
    currentIndex_ = -1;
}

void ZipFile::precache() {
    unzFile zip = static_cast<unzFile>(archive_);
    if (!zip || finished_) return;
    precachedNames_.reserve(entryCount_);
    int status = UNZ_OK;
    for (unsigned long i = 0; i < entryCount_ && status == UNZ_OK; ++i, status = unzGoToNextFile(zip)) {
        char name[257];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        if (info.uncompressed_size == 0 || info.uncompressed_size > FileData::MAX_SIZE || !isSafeEntryName(name)) continue;
        FileData data = FileData::allocate(static_cast<std::size_t>(info.uncompressed_size));
        if (data.empty()) continue;
        if (unzOpenCurrentFile(zip) != UNZ_OK) break;
        int read = unzReadCurrentFile(zip, data.data(), static_cast<unsigned>(data.size()));
        bool intact = unzCloseCurrentFile(zip) == UNZ_OK;
        if (read != static_cast<int>(data.size()) || !intact) continue;
        precachedBytes_[name] = std::move(data);
        precachedNames_.push_back(name);
    }
    unzGoToFirstFile(zip);
}

void ZipFile::finish() {
    finished_ = true;
    if (archive_) unzClose(static_cast<unzFile>(archive_));
    archive_ = nullptr;
}

bool ZipFile::advance() {
    if (!archive_ || finished_) return false;
    ++currentIndex_;
    if (currentIndex_ >= static_cast<long>(entryCount_)) {
        finish();
        return false;
    }
    return true;
}

ZipFileEntry ZipFile::nextFileData() {
    ZipFileEntry entry;
    if (!advance()) return entry;
    if (currentIndex_ >= static_cast<int>(precachedNames_.size())) return entry;
    const std::string& name = precachedNames_[static_cast<std::size_t>(currentIndex_)];
    const FileData& data = precachedBytes_[name];
    entry.name = name;
    entry.bytes = data.data();
    entry.size = static_cast<long>(data.size());
    return entry;
}

std::string ZipFile::getFileNameByIndex(int i) const {
    if (i < 0 || i >= static_cast<int>(precachedNames_.size())) return "unknown";
    return precachedNames_[static_cast<std::size_t>(i)];
}

bool ZipFile::selectNextEntry(std::string& name, FileTypeNS::FileType& type, unsigned long long& size) {
    if (!advance()) return false;
    if (!DebugManager::check(precachedNames_.empty(), "ZipFile: typed walk of a precached reader")) return false;
    unzFile zip = static_cast<unzFile>(archive_);
    if (currentIndex_ > 0 && unzGoToNextFile(zip) != UNZ_OK) return false;
    char entryName[257];
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, entryName, sizeof entryName, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    type = getTypeWithFileName(entryName);
    if (!validTypes_.empty() && std::find(validTypes_.begin(), validTypes_.end(), type) == validTypes_.end()) return false;
    if (!isSafeEntryName(entryName)) return false;
    name = entryName;
    size = info.uncompressed_size;
    return true;
}

FileData ZipFile::readSelectedEntry(unsigned long long size) {
    unzFile zip = static_cast<unzFile>(archive_);
    if (size == 0 || size > FileData::MAX_SIZE) return FileData();
    FileData data = FileData::allocate(static_cast<std::size_t>(size));
    if (data.empty() || unzOpenCurrentFile(zip) != UNZ_OK) return FileData();
    int read = unzReadCurrentFile(zip, data.data(), static_cast<unsigned>(data.size()));
    bool intact = unzCloseCurrentFile(zip) == UNZ_OK;
    if (read != static_cast<int>(data.size()) || !intact) return FileData();
    return data;
}

ZipTypedEntry ZipFile::nextTypedEntry() {
    ZipTypedEntry entry;
    std::string name;
    FileTypeNS::FileType type = FileTypeNS::Other;
    unsigned long long size = 0;
    if (!selectNextEntry(name, type, size) || type == FileTypeNS::JSON) return entry;
    entry.data = readSelectedEntry(size);
    if (entry.data.empty()) return entry;
    entry.name = name;
    entry.type = type;
    return entry;
}

ZipTypedEntry ZipFile::nextEntry() {
    ZipTypedEntry entry;
    std::string name;
    FileTypeNS::FileType type = FileTypeNS::Other;
    unsigned long long size = 0;
    if (!selectNextEntry(name, type, size)) return entry;
    entry.name = name;
    entry.type = type;
    entry.declaredSize = size;
    entry.data = readSelectedEntry(size);
    return entry;
}

engine::Object* ZipFile::spriteFromSelectedEntry(const std::string& name, unsigned long long size) {
    engine::TextureCache& cache = engine::TextureCache::shared();
    engine::Texture* texture = cache.find(name);
    if (!texture) {
        if (!StringUtil::isJPEGPath(name, true) && !StringUtil::isPNGPath(name, true)) return nullptr;
        FileData data = readSelectedEntry(size);
        std::unique_ptr<engine::Image> image = data.empty() ? nullptr : engine::Image::decode(data.data(), data.size());
        if (!image) return nullptr;
        texture = cache.add(image.get(), name);
        if (!texture) return nullptr;
    }
    engine::Sprite* sprite = engine::Sprite::create(texture);
    if (!sprite) return nullptr;
    engine::Director& director = engine::Director::shared();
    engine::Size window = director.winSize();
    float across = static_cast<float>(std::rand()) / 2147483648.0f;
    float up = static_cast<float>(std::rand()) / 2147483648.0f;
    sprite->setScale(director.contentScaleFactor() * 0.5f);
    sprite->setPosition(engine::Point(100.0f + across * (window.width - 200.0f), 100.0f + up * (window.height - 200.0f)));
    return sprite;
}

engine::Object* ZipFile::nextFile() {
    std::string name;
    FileTypeNS::FileType type = FileTypeNS::Other;
    unsigned long long size = 0;
    if (!selectNextEntry(name, type, size)) return nullptr;
    engine::Object* made = nullptr;
    if (type == FileTypeNS::PList) {
        FileData data = readSelectedEntry(size);
        if (!data.empty()) made = DictionaryUtil::createWithData(data.data(), data.size());
    } else if (type == FileTypeNS::JPEG || type == FileTypeNS::PNG) {
        made = spriteFromSelectedEntry(name, size);
    }
    if (made) made->setUserObject(engine::String::create(name));
    return made;
}

bool ZipFile::makeAZipWith(const void* bytes, long length, const std::string& name) {
    std::string folder = FileUtil::getWritablePath(false) + "_zips/";
    std::string path = folder + name + ".zip";
    if (!FileUtil::mayWrite(path.c_str()) || length < 0 || (length > 0 && !bytes) || name.empty()) return false;
    FileUtil::createDirectoryAtPath(folder);
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    zip_fileinfo info;
    std::memset(&info, 0, sizeof info);
    bool ok = zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 2, 0,
                                      -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 0, 0, 0) == ZIP_OK;
    if (ok && length > 0) ok = zipWriteInFileInZip(zip, bytes, static_cast<unsigned>(length)) == ZIP_OK;
    if (zipCloseFileInZip(zip) != ZIP_OK) ok = false;
    if (zipClose(zip, nullptr) != ZIP_OK) ok = false;
    FileUtil::invalidatePath(path);
    return ok;
}
