/*
 * Walks the entries of a zip archive once, front to back, and writes one-entry archives. After
 * init has picked and opened the file, each walk goes through advance, which moves one shared
 * index and, on the call after the last entry, releases the archive and ends the reader. Empty
 * results also stand for skipped entries, so callers loop on isComplete instead of stopping at the
 * first empty one. The walks that read entries on demand refuse a reader that holds precached
 * entries.
 */
#include "foundation/ZipFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <minizip/zip.h>
#include <zlib.h>

#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/core/Director.h"
#include "engine/files/ZipArchive.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "foundation/DebugManager.h"
#include "foundation/DictionaryUtil.h"
#include "foundation/FileUtil.h"
#include "foundation/StringUtil.h"

bool ZipFile::CLEAR_CACHE = false;

ZipFile::ZipFile() = default;
ZipFile::~ZipFile() = default;

// The tests run in order and the first match decides; a name that passes none is Other.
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
        // The cached copy is removed only once the bundle's bytes are in hand, so a failed read
        // leaves it in place.
        if (!copy.empty()) {
            FileUtil::removeFile(cached);
            FileUtil::writeFileDataToDisk(cached.c_str(), copy.data(), static_cast<long>(copy.size()));
        }
    }
    // From here on path_ names the file really opened, which getPath then reports.
    if (preferCachedCopy_ || !FileUtil::hasFileData(path_.c_str(), "rb", &size)) path_ = cached;
    if (!FileUtil::hasFileData(path_.c_str(), "rb", &size)) {
        complete_ = true;
        if (!optional_) DebugManager::check(false, "ZipFile: missing archive");
        return;
    }
    auto archive = std::make_unique<engine::ZipArchive>();
    damaged_ = !archive->open(path_) && archive->state() == engine::ZipArchive::State::Damaged;
    entryNames_ = archive->entries();
    if (!archive->isOpen() || entryNames_.empty()) {
        complete_ = true;
        return;
    }
    // archive_ is set only for an open archive with at least one entry, so the null tests in the
    // other methods also cover a failed init.
    archive_ = std::move(archive);
    currentIndex_ = -1;
}

void ZipFile::precache() {
    if (!archive_ || finished_) return;
    for (const std::string& name : entryNames_) {
        const std::uint64_t size = archive_->sizeOf(name);
        if (size == 0 || size > FileData::MAX_SIZE || !engine::ZipArchive::isSafeName(name)) continue;
        FileData data = readEntry(name);
        if (data.empty()) continue;
        precachedBytes_[name] = std::move(data);
        precachedNames_.push_back(name);
    }
}

void ZipFile::finish() {
    finished_ = true;
    // Only the archive is released. Precached bytes stay, which keeps the pointers from
    // nextFileData valid after the walk ends.
    archive_.reset();
}

bool ZipFile::advance() {
    if (!archive_ || finished_) return false;
    // The index starts at -1: with two entries the calls reach 0, then 1, and the third finishes
    // the reader and returns false.
    ++currentIndex_;
    if (currentIndex_ >= static_cast<long>(entryNames_.size())) {
        finish();
        return false;
    }
    return true;
}

ZipFileEntry ZipFile::nextFileData() {
    ZipFileEntry entry;
    if (!advance()) return entry;
    // The walk counts all entries, not just the precached ones: with five entries of which three
    // were precached, calls four and five come back empty and the sixth completes the reader.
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

// False means either a skipped entry or the end of the walk, and only isComplete tells them apart.
// The type may already be set on false, so the outputs count only on true.
bool ZipFile::selectNextEntry(std::string& name, FileTypeNS::FileType& type) {
    if (!advance()) return false;
    // Tested after the step, so a loop on isComplete still ends for a precached reader.
    if (!DebugManager::check(precachedNames_.empty(), "ZipFile: typed walk of a precached reader")) return false;
    const std::string& entryName = entryNames_[static_cast<std::size_t>(currentIndex_)];
    type = getTypeWithFileName(entryName);
    // An empty list of valid types accepts every kind.
    if (!validTypes_.empty() && std::find(validTypes_.begin(), validTypes_.end(), type) == validTypes_.end()) return false;
    if (!engine::ZipArchive::isSafeName(entryName)) return false;
    name = entryName;
    return true;
}

FileData ZipFile::readEntry(const std::string& name) const {
    std::vector<unsigned char> bytes;
    // The declared size is tested before the read, so an entry declared over the limit is not read
    // at all. Each failure gives the same empty data as an entry without bytes.
    if (!archive_ || archive_->sizeOf(name) > FileData::MAX_SIZE || !archive_->read(name, bytes)) return FileData();
    return FileData::copyOf(bytes.data(), bytes.size());
}

ZipTypedEntry ZipFile::nextTypedEntry() {
    ZipTypedEntry entry;
    std::string name;
    FileTypeNS::FileType type = FileTypeNS::Other;
    if (!selectNextEntry(name, type) || type == FileTypeNS::JSON) return entry;
    entry.data = readEntry(name);
    // Name and type are filled in only after this test, so an entry without bytes looks like any
    // other skipped one.
    if (entry.data.empty()) return entry;
    entry.name = name;
    entry.type = type;
    return entry;
}

ZipTypedEntry ZipFile::nextEntry() {
    ZipTypedEntry entry;
    if (!advance()) return entry;
    if (!DebugManager::check(precachedNames_.empty(), "ZipFile: entry walk of a precached reader")) return entry;
    const std::string& name = entryNames_[static_cast<std::size_t>(currentIndex_)];
    if (!engine::ZipArchive::isSafeName(name)) return entry;
    // Name and declared size are set before the read, so a failed read can be told from an empty
    // entry: both have no data, but the failed one can show a size above 0.
    entry.name = name;
    entry.type = getTypeWithFileName(name);
    entry.declaredSize = archive_->sizeOf(name);
    entry.data = readEntry(name);
    return entry;
}

engine::Object* ZipFile::spriteFromEntry(const std::string& name) {
    engine::TextureCache& cache = engine::TextureCache::shared();
    // The cache is asked first, by entry name alone, so a texture already held under that name is
    // used without reading this archive.
    engine::Texture* texture = cache.find(name);
    if (!texture) {
        if (!StringUtil::isJPEGPath(name, true) && !StringUtil::isPNGPath(name, true)) return nullptr;
        FileData data = readEntry(name);
        std::unique_ptr<engine::Image> image = data.empty() ? nullptr : engine::Image::decode(data.data(), data.size());
        if (!image) return nullptr;
        texture = cache.add(image.get(), name);
        if (!texture) return nullptr;
    }
    engine::Sprite* sprite = engine::Sprite::create(texture);
    if (!sprite) return nullptr;
    engine::Director& director = engine::Director::shared();
    engine::Size window = director.winSize();
    // Where rand spans 31 bits the factors run from 0 to 1, which keeps the position 100 units
    // inside the edges: at a width of 1024, a factor of 0.5 gives 100 + 0.5 * 824 = 512.
    float across = static_cast<float>(std::rand()) / 2147483648.0f;
    float up = static_cast<float>(std::rand()) / 2147483648.0f;
    sprite->setScale(director.contentScaleFactor() * 0.5f);
    sprite->setPosition(engine::Point(100.0f + across * (window.width - 200.0f), 100.0f + up * (window.height - 200.0f)));
    return sprite;
}

engine::Object* ZipFile::nextFile() {
    std::string name;
    FileTypeNS::FileType type = FileTypeNS::Other;
    if (!selectNextEntry(name, type)) return nullptr;
    engine::Object* made = nullptr;
    // Kinds without a branch here leave the result null, although the walk has already moved past
    // them.
    if (type == FileTypeNS::PList) {
        FileData data = readEntry(name);
        if (!data.empty()) made = DictionaryUtil::createWithData(data.data(), data.size());
    } else if (type == FileTypeNS::JPEG || type == FileTypeNS::PNG) {
        made = spriteFromEntry(name);
    }
    if (made) made->setUserObject(engine::String::create(name));
    return made;
}

bool ZipFile::makeAZipWith(const void* bytes, long length, const std::string& name) {
    std::string folder = FileUtil::getWritablePath(false) + "_zips/";
    std::string path = folder + name + ".zip";
    // Null bytes pass only with length 0, which writes an entry without content.
    if (!FileUtil::mayWrite(path.c_str()) || length < 0 || (length > 0 && !bytes) || name.empty()) return false;
    FileUtil::createDirectoryAtPath(folder);
    // APPEND_STATUS_CREATE starts a new archive instead of adding an entry to an existing one of
    // the same name.
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    zip_fileinfo info;
    std::memset(&info, 0, sizeof info);
    // The negative window size selects raw deflate without a zlib header, as the zip format
    // requires; level 2 favours speed over size.
    bool ok = zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 2, 0,
                                      -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 0, 0, 0) == ZIP_OK;
    if (ok && length > 0) ok = zipWriteInFileInZip(zip, bytes, static_cast<unsigned>(length)) == ZIP_OK;
    // Both closes run even after a failed step, because they release the handle and write the
    // closing records; a failure in either makes the result false.
    if (zipCloseFileInZip(zip) != ZIP_OK) ok = false;
    if (zipClose(zip, nullptr) != ZIP_OK) ok = false;
    FileUtil::invalidatePath(path);
    return ok;
}
