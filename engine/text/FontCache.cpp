/*
 * Opens TrueType fonts from file bytes held in memory and keeps them for reuse by path and pixel
 * size. A request goes through `resolve`, which turns a name into a path, and then `open`, which
 * returns a cached font or builds one from the bytes. Three maps hold the state: resolved names,
 * file bytes and open fonts. The cache owns the fonts, so the raw pointers it returns are valid
 * only until `purge`.
 */
#include "engine/text/FontCache.h"

#include <SDL2/SDL_ttf.h>

#include "engine/base/Log.h"
#include "engine/files/Files.h"

namespace engine {

// Defined here because the header only declares TTF_Font; closing one needs SDL_ttf.
void FontCache::FontCloser::operator()(TTF_Font* font) const {
    if (font) TTF_CloseFont(font);
}

FontCache& FontCache::shared() {
    static FontCache* cache = new FontCache;  // never destroyed: fonts may be used by late destructors
    return *cache;
}

FontCache::FontCache() {
    // SDL_ttf may already have been started elsewhere, in which case it is not started again. If
    // starting fails, `ready_` stays false and `open` returns null for every request.
    ready_ = TTF_WasInit() || TTF_Init() == 0;
    if (!ready_) log(LogPriority::Error, "TTF_Init failed: %s", TTF_GetError());
    // Debian's free fonts, present on every machine the project installs.
    defaultFont_ = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    fallbackFonts_ = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                      "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"};
}

void FontCache::setDefaultFont(const std::string& path) {
    defaultFont_ = path;
    // Names that were not found are stored with the old default's path, so they must be resolved
    // again.
    resolved_.clear();
}

void FontCache::setFallbackFonts(const std::vector<std::string>& paths) { fallbackFonts_ = paths; }

std::string FontCache::resolve(const std::string& name) {
    auto found = resolved_.find(name);
    if (found != resolved_.end()) return found->second;
    std::string result;
    if (!name.empty()) {
        // "Title" is tried as "Title", "Title.ttf" and "Title.otf", and the first existing file
        // wins.
        for (const std::string& candidate : {name, name + ".ttf", name + ".otf"}) {
            std::string path = Files::shared().fullPathFromRelativePath(candidate);
            if (Files::shared().exists(path)) {
                result = path;
                break;
            }
        }
    }
    if (result.empty()) {
        // An empty name asks for the default font; a missing one is worth a line in the log.
        if (!name.empty()) log(LogPriority::Warn, "font \"%s\" not found, using the default font", name.c_str());
        result = Files::shared().fullPathFromRelativePath(defaultFont_);
    }
    // Storing the default's path for a missing name also keeps the warning from repeating at each
    // request.
    resolved_[name] = result;
    return result;
}

TTF_Font* FontCache::open(const std::string& path, int pixelSize) {
    if (!ready_ || path.empty() || pixelSize <= 0) return nullptr;
    auto key = std::make_pair(path, pixelSize);
    auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second.get();
    // The entry is made even if the read yields nothing, so an unreadable file is not read again
    // until `purge`. Different sizes of one font share the same bytes.
    auto& bytes = files_[path];
    if (!bytes) {
        bytes = std::make_shared<std::vector<unsigned char>>(Files::shared().getFileData(path));
    }
    if (bytes->empty()) return nullptr;
    // The bytes stay in files_ for as long as any font made from them is open.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    // The 1 hands `rw` over to SDL_ttf, which frees it even when opening fails, so it is not
    // closed here.
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!font) {
        log(LogPriority::Warn, "cannot open font %s: %s", path.c_str(), TTF_GetError());
        return nullptr;
    }
    // Stored only on success, so `fonts_` holds no null entries and its size is the number of open
    // fonts.
    fonts_[key].reset(font);
    return font;
}

TTF_Font* FontCache::font(const std::string& name, int pixelSize) {
    TTF_Font* result = open(resolve(name), pixelSize);
    // Reached when the resolved file exists but does not open as a font, for instance because it
    // is damaged.
    if (!result) result = open(Files::shared().fullPathFromRelativePath(defaultFont_), pixelSize);
    return result;
}

std::vector<TTF_Font*> FontCache::fallbacks(int pixelSize) {
    std::vector<TTF_Font*> result;
    for (const std::string& path : fallbackFonts_) {
        if (TTF_Font* font = open(Files::shared().fullPathFromRelativePath(path), pixelSize)) result.push_back(font);
    }
    return result;
}

void FontCache::purge() {
    // Fonts must be closed before the bytes go, because an open font keeps reading from that
    // memory.
    fonts_.clear();
    files_.clear();
    resolved_.clear();
}

}  // namespace engine
