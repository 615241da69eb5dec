#include "scenes/timeline/QuillanLayoutLoader.h"

#include <minizip/unzip.h>

#include <new>

#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "foundation/DebugManager.h"
#include "foundation/DictionaryUtil.h"
#include "foundation/FileUtil.h"
#include "foundation/PerformanceConfig.h"
#include "foundation/StringUtil.h"

namespace {

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

std::string QuillanLayoutLoader::removeHDSuffix(const std::string& name) {
    const std::size_t at = name.rfind("-hd");
    if (at == std::string::npos) return name;
    return name.substr(0, at) + name.substr(at + 3);
}

void QuillanLayoutLoader::readArchive(const std::string& path, bool loadsImages, bool jsonLayouts,
                                      const EntryFilter& useFile) {
    useJSONLayouts_ = jsonLayouts;
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) {
        DebugManager::check(false, StringUtil::formatString("error opening zip: %s", path.c_str()).c_str());
        return;
    }
    unz_global_info64 info;
    if (unzGetGlobalInfo64(zip, &info) != UNZ_OK || info.number_entry == 0 ||
        unzGoToFirstFile(zip) != UNZ_OK) {
        unzClose(zip);
        return;
    }
    bool complete = true;
    for (ZPOS64_T i = 0; i < info.number_entry; ++i) {
        if (i > 0 && unzGoToNextFile(zip) != UNZ_OK) break;
        char name[256];
        unz_file_info64 entry;
        if (unzGetCurrentFileInfo64(zip, &entry, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            complete = false;
            break;
        }
        const std::string base = FileUtil::fileNameOf(name);
        const unsigned long long size = entry.uncompressed_size;
        // Oversized entries are skipped like empty ones: a declared size is not a promise.
        if ((useFile && !useFile(base)) || size == 0 || size > MAX_ENTRY_SIZE) continue;
        if (unzOpenCurrentFile(zip) != UNZ_OK) {
            complete = false;
            break;
        }
        const std::string key = removeHDSuffix(base);
        const bool isImage = !contains(key, ".plist") && !contains(key, ".json");
        if (isImage && !loadsImages) {
            unzCloseCurrentFile(zip);
            continue;
        }
        const std::size_t needed = static_cast<std::size_t>(size);
        if (readBufferSize_ < needed) {
            std::size_t grown = readBufferSize_ == 0 ? READ_BUFFER_SIZE : readBufferSize_;
            if (grown < needed) grown = needed + 1024;
            std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[grown]);
            if (!buffer) {  // skipped like an empty entry
                unzCloseCurrentFile(zip);
                continue;
            }
            readBuffer_ = std::move(buffer);
            readBufferSize_ = grown;
        }
        std::size_t read = 0;
        while (read < needed) {
            const int got =
                unzReadCurrentFile(zip, readBuffer_.get() + read, static_cast<unsigned>(needed - read));
            if (got <= 0) break;
            read += static_cast<std::size_t>(got);
        }
        unzCloseCurrentFile(zip);
        if (read == needed) readEntry(key, readBuffer_.get(), needed);
    }
    const bool closed = unzClose(zip) == UNZ_OK;
    if (closed && complete)
        engine::Texture::setDefaultAlphaPixelFormat(PerformanceConfig::TRANSPARENT_TEXTURE_FORMAT);
}

void QuillanLayoutLoader::readEntry(const std::string& key, const unsigned char* bytes, std::size_t size) {
    const bool json = contains(key, ".json");
    const bool plist = contains(key, ".plist");
    if (json && contains(key, "layout")) {
        if (!useJSONLayouts_) return;
        layoutText_ = StringUtil::dataToString(bytes, size);
        if (DebugManager::DEBUG_ENABLED) {
            // Typographic characters the layout fonts lack, rewritten in place at the same length.
            for (std::size_t i = 0; i + 1 < layoutText_.size(); ++i) {
                auto at = [this](std::size_t j) { return static_cast<unsigned char>(layoutText_[j]); };
                if (at(i) == 0xC2 && at(i + 1) == 0xA0) {
                    layoutText_.replace(i, 2, "  ");
                    i += 1;
                } else if (i + 2 < layoutText_.size() && at(i) == 0xE2 && at(i + 1) == 0x80 &&
                           at(i + 2) == 0x99) {
                    layoutText_.replace(i, 3, "'  ");
                    i += 2;
                } else if (i + 2 < layoutText_.size() && at(i) == 0xE2 && at(i + 1) == 0x80 &&
                           at(i + 2) == 0xA6) {
                    layoutText_.replace(i, 3, "...");
                    i += 2;
                }
            }
        }
        return;
    }
    if (plist && contains(key, "layout")) {
        if (!useJSONLayouts_ && layoutPlist_.empty()) layoutPlist_.assign(bytes, bytes + size);
        return;
    }
    if (plist) {
        if (useJSONLayouts_ || spriteSheet_) return;
        engine::Dictionary* sheet = DictionaryUtil::createWithData(bytes, size);
        engine::Dictionary* metadata = sheet ? sheet->dictionaryValue("metadata") : nullptr;
        const std::string texture = metadata ? metadata->text("textureFileName") : std::string();
        if (!texture.empty()) {
            spriteSheet_ = sheet;
            spriteSheetTexture_ = texture;
        }
        return;
    }
    if (json) return;
    engine::Texture::setDefaultAlphaPixelFormat(PerformanceConfig::TRANSPARENT_TEXTURE_FORMAT);
    std::unique_ptr<engine::Image> image = engine::Image::decode(bytes, size);
    if (image) engine::TextureCache::shared().add(image.get(), key);
}

void QuillanLayoutLoader::clearLayout() {
    layoutPlist_.clear();
    layoutPlist_.shrink_to_fit();
    layoutText_.clear();
}
