/*
 * Unpacks a menu's zip archive and sorts the entries by name: images go to the shared texture
 * cache, while the layout and one sprite sheet stay in the loader. readArchive filters and reads,
 * and readEntry decides what becomes of the bytes. The layout accessors return references, so
 * clearLayout belongs after the menu has finished parsing.
 */
#include "scenes/timeline/QuillanLayoutLoader.h"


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
    // "bg-hd.png" gives "bg.png"; with several "-hd" parts the last one goes.
    const std::size_t at = name.rfind("-hd");
    if (at == std::string::npos) return name;
    return name.substr(0, at) + name.substr(at + 3);
}

void QuillanLayoutLoader::readArchive(const std::string& path, bool loadsImages, bool jsonLayouts,
                                      const EntryFilter& useFile) {
    // Set before the loop because readEntry consults it for each layout and sheet.
    useJSONLayouts_ = jsonLayouts;
    engine::ZipArchive zip;
    if (!zip.open(path)) {
        DebugManager::check(false, StringUtil::formatString("error opening zip: %s", path.c_str()).c_str());
        return;
    }
    bool complete = true;
    std::vector<unsigned char> bytes;
    for (const engine::ZipArchive::Entry& entry : zip.listing()) {
        // The filter sees the name with its "-hd"; the part is removed afterwards for the key.
        const std::string base = FileUtil::fileNameOf(entry.name);
        // Oversized entries are skipped like empty ones: a declared size is not a promise.
        if ((useFile && !useFile(base)) || entry.size == 0 || entry.size > engine::ZipArchive::MAX_ENTRY_SIZE)
            continue;
        const std::string key = removeHDSuffix(base);
        // Whatever is neither a property list nor JSON counts as an image.
        const bool isImage = !contains(key, ".plist") && !contains(key, ".json");
        if (isImage && !loadsImages) continue;
        if (!zip.read(entry.name, bytes)) {
            // One unreadable entry does not end the loop, but it keeps the final format call from
            // running. Entries skipped on purpose do not count as failures.
            complete = false;
            continue;
        }
        readEntry(key, bytes.data(), bytes.size());
    }
    if (complete) engine::Texture::setDefaultAlphaPixelFormat(PerformanceConfig::TRANSPARENT_TEXTURE_FORMAT);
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
                // Each replacement is as long as the bytes it replaces, so the text size stays the
                // same, and i moves past what was just written.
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
        // The first layout property list wins, whereas a later JSON layout replaces an earlier
        // one.
        if (!useJSONLayouts_ && layoutPlist_.empty()) layoutPlist_.assign(bytes, bytes + size);
        return;
    }
    if (plist) {
        if (useJSONLayouts_ || spriteSheet_) return;
        engine::Dictionary* sheet = DictionaryUtil::createWithData(bytes, size);
        engine::Dictionary* metadata = sheet ? sheet->dictionaryValue("metadata") : nullptr;
        const std::string texture = metadata ? metadata->text("textureFileName") : std::string();
        // A property list without a texture name is dropped, which leaves room for a later one to
        // become the sheet.
        if (!texture.empty()) {
            spriteSheet_ = sheet;
            spriteSheetTexture_ = texture;
        }
        return;
    }
    // JSON that is not a layout is ignored instead of being taken for an image.
    if (json) return;
    engine::Texture::setDefaultAlphaPixelFormat(PerformanceConfig::TRANSPARENT_TEXTURE_FORMAT);
    // The texture keeps the compressed bytes for a reload, not a decoded copy.
    engine::TextureCache::shared().addEncoded(bytes, size, key);
}

void QuillanLayoutLoader::clearLayout() {
    layoutPlist_.clear();
    // clear() alone would keep the vector's memory.
    layoutPlist_.shrink_to_fit();
    layoutText_.clear();
}
