/*
 * Turns .fnt text into fonts and shares them across the process through one map keyed by resolved
 * path. `cached` looks in the map and, on a miss, reads the bytes and hands them to `parse`, which
 * splits each line into a tag and its fields and fills in metrics, pages, glyphs and kerning. One
 * mutex guards the map for lookups, inserts, purges and counting, while reading and parsing run
 * outside it. Fonts are handed out as shared pointers to const, so a purge leaves those still held
 * usable.
 */
#include "engine/text/BitmapFont.h"

#include <cstdlib>
#include <mutex>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/files/Files.h"

namespace engine {

namespace {

// key=value pairs of one line; values may be quoted and contain spaces.
std::map<std::string, std::string> fieldsOf(const std::string& line, std::string& tag) {
    // For `page id=0 file="my font.png"` the tag is `page` and the fields are id → 0 and file → my
    // font.png. A key repeated on one line keeps its last value.
    std::map<std::string, std::string> fields;
    std::size_t i = 0;
    const std::size_t n = line.size();
    auto skipSpaces = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skipSpaces();
    std::size_t start = i;
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    tag = line.substr(start, i - start);
    while (i < n) {
        skipSpaces();
        start = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string key = line.substr(start, i - start);
        // A word without '=' is dropped. `i` has already moved past it, so the loop still makes
        // progress.
        if (i >= n || line[i] != '=') continue;
        ++i;
        std::string value;
        if (i < n && line[i] == '"') {
            std::size_t close = line.find('"', i + 1);
            // A quote that is not closed takes the rest of the line as its value.
            if (close == std::string::npos) close = n;
            value = line.substr(i + 1, close - i - 1);
            i = close < n ? close + 1 : n;
        } else {
            // '\r' ends a value too, so a file with CRLF line ends leaves no stray character in
            // the last field.
            start = i;
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = line.substr(start, i - start);
        }
        if (!key.empty()) fields[key] = value;
    }
    return fields;
}

// Missing and non-numeric values both give 0, so callers cannot tell an absent key from a written
// 0.
int intOf(const std::map<std::string, std::string>& fields, const char* key) {
    auto found = fields.find(key);
    return found == fields.end() ? 0 : std::atoi(found->second.c_str());
}

std::mutex g_cacheMutex;
std::map<std::string, std::shared_ptr<const BitmapFont>>& cache() {
    // Allocated once and not deleted, so the map stays usable while other static objects are being
    // destroyed.
    static auto* fonts = new std::map<std::string, std::shared_ptr<const BitmapFont>>;
    return *fonts;
}

}  // namespace

std::shared_ptr<const BitmapFont> BitmapFont::parse(const std::string& text, const std::string& fntPath) {
    auto font = std::make_shared<BitmapFont>();
    const std::size_t slash = fntPath.find_last_of('/');
    // Keeps the trailing slash: "fonts/a.fnt" gives "fonts/", and a bare "a.fnt" gives an empty
    // folder.
    const std::string folder = slash == std::string::npos ? std::string() : fntPath.substr(0, slash + 1);
    bool common = false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::string tag;
        auto fields = fieldsOf(line, tag);
        if (tag == "common") {
            common = true;
            font->lineHeight_ = intOf(fields, "lineHeight");
            font->base_ = intOf(fields, "base");
            font->scaleW_ = intOf(fields, "scaleW");
            font->scaleH_ = intOf(fields, "scaleH");
        } else if (tag == "page") {
            int id = intOf(fields, "id");
            // The id becomes a vector index, so this range keeps a bad line from growing `pages_`
            // beyond 256 entries.
            if (id < 0 || id > 255 || fields["file"].empty()) continue;
            // Pages may come in any order: id 2 arriving first makes three entries, with 0 and 1
            // empty until their own lines are read.
            if (font->pages_.size() <= static_cast<std::size_t>(id)) font->pages_.resize(static_cast<std::size_t>(id) + 1);
            font->pages_[static_cast<std::size_t>(id)] = folder + fields["file"];
        } else if (tag == "char") {
            Glyph glyph;
            glyph.rect = Rect(static_cast<float>(intOf(fields, "x")), static_cast<float>(intOf(fields, "y")),
                              static_cast<float>(intOf(fields, "width")), static_cast<float>(intOf(fields, "height")));
            glyph.xOffset = intOf(fields, "xoffset");
            glyph.yOffset = intOf(fields, "yoffset");
            glyph.xAdvance = intOf(fields, "xadvance");
            glyph.page = intOf(fields, "page");
            int id = intOf(fields, "id");
            if (id >= 0) font->glyphs_[static_cast<char32_t>(id)] = glyph;
        } else if (tag == "kerning") {
            int first = intOf(fields, "first"), second = intOf(fields, "second");
            if (first >= 0 && second >= 0) {
                font->kerning_[{static_cast<char32_t>(first), static_cast<char32_t>(second)}] = intOf(fields, "amount");
            }
        }
    }
    // Page 0 must be named, because the label loads `pages()[0]` without checking.
    if (!common || font->pages_.empty() || font->pages_[0].empty()) return nullptr;
    return font;
}

std::shared_ptr<const BitmapFont> BitmapFont::cached(const std::string& fntPath) {
    const std::string full = Files::shared().fullPathFromRelativePath(fntPath);
    {
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        auto found = cache().find(full);
        if (found != cache().end()) return found->second;
    }
    // The lock is released during the slow read and parse. Two threads missing on the same path
    // may both parse it; the later one replaces the map entry, and each still holds a valid font.
    std::vector<unsigned char> bytes = Files::shared().getFileData(full);
    // Failures are not stored, so the next call tries the file again.
    if (bytes.empty()) return nullptr;
    auto font = parse(std::string(bytes.begin(), bytes.end()), full);
    if (!font) {
        log(LogPriority::Warn, "bitmap font %s is malformed", fntPath.c_str());
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    cache()[full] = font;
    return font;
}

void BitmapFont::purgeCache() {
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    cache().clear();
}

std::size_t BitmapFont::cacheSize() {
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    return cache().size();
}

// The pointer refers into this font's own map, so it is valid only while the font is alive.
const BitmapFont::Glyph* BitmapFont::glyph(char32_t id) const {
    auto found = glyphs_.find(id);
    return found == glyphs_.end() ? nullptr : &found->second;
}

int BitmapFont::kerning(char32_t first, char32_t second) const {
    auto found = kerning_.find({first, second});
    return found == kerning_.end() ? 0 : found->second;
}

}  // namespace engine
