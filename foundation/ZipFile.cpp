#include "foundation/ZipFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include "foundation/FileUtil.h"
#include "shell/DebugManager.h"

bool ZipFile::CLEAR_CACHE = false;

namespace {

// Extension test of the file-type helpers: the text from the last "." on (the whole name when
// it has none), optionally cut at its first "?", lower-cased, compared with the list.
bool hasExtension(const std::string& path, std::initializer_list<const char*> extensions, bool cutQuery) {
    std::size_t dot = path.find_last_of('.');
    std::string extension = dot == std::string::npos ? path : path.substr(dot);
    if (cutQuery) extension = extension.substr(0, extension.find('?'));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* candidate : extensions) {
        if (extension == candidate) return true;
    }
    return false;
}

std::string fileNameOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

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
    if (hasExtension(name, {".json"}, false)) return FileTypeNS::JSON;
    if (hasExtension(name, {".plist"}, false)) return FileTypeNS::PList;
    if (hasExtension(name, {".jpg", ".jpeg", ".jpe", ".jif", ".jfif", ".jfi"}, true)) return FileTypeNS::JPEG;
    if (hasExtension(name, {".png"}, true)) return FileTypeNS::PNG;
    if (hasExtension(name, {".zip", ".zipx"}, true)) return FileTypeNS::Zip;
    if (hasExtension(name, {".xml", ".plist"}, true)) return FileTypeNS::XML;
    return FileTypeNS::Other;
}

void ZipFile::init(const std::string& nameOrPath) {
    DebugManager::check(nameOrPath.size() > 4, "ZipFile: archive name too short");
    path_ = nameOrPath.find('/') != std::string::npos ? nameOrPath : FileUtil::fullPathFromRelativePath(nameOrPath);
    long size = 0;
    std::string fileName = fileNameOf(path_);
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
        if (!precachedBytes_.count(name)) precachedNames_.push_back(name);
        precachedBytes_[name] = std::move(data);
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

ZipTypedEntry ZipFile::nextTypedEntry() {
    ZipTypedEntry entry;
    if (!advance()) return entry;
    if (!DebugManager::check(precachedNames_.empty(), "ZipFile: typed walk of a precached reader")) return entry;
    unzFile zip = static_cast<unzFile>(archive_);
    if (currentIndex_ > 0 && unzGoToNextFile(zip) != UNZ_OK) return entry;
    char name[257];
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) return entry;
    FileTypeNS::FileType type = getTypeWithFileName(name);
    if (!validTypes_.empty() && std::find(validTypes_.begin(), validTypes_.end(), type) == validTypes_.end()) return entry;
    if (type == FileTypeNS::JSON || !isSafeEntryName(name)) return entry;
    if (info.uncompressed_size == 0 || info.uncompressed_size > FileData::MAX_SIZE) return entry;
    FileData data = FileData::allocate(static_cast<std::size_t>(info.uncompressed_size));
    if (data.empty() || unzOpenCurrentFile(zip) != UNZ_OK) return entry;
    int read = unzReadCurrentFile(zip, data.data(), static_cast<unsigned>(data.size()));
    bool intact = unzCloseCurrentFile(zip) == UNZ_OK;
    if (read != static_cast<int>(data.size()) || !intact) return entry;
    entry.name = name;
    entry.type = type;
    entry.data = std::move(data);
    return entry;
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
