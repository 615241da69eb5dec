#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

/// TrueType fonts opened through SDL2_ttf, cached by (file, pixel size).
///
/// A font name is tried as given, then with ".ttf", then with ".otf", through the file layer;
/// when none is found the default font is used and a warning logged once per name. Font files
/// are read into memory once and opened with TTF_OpenFontRW. Glyphs a font lacks come from the
/// fallback chain, which by default holds a CJK-capable font. Renderer thread only.
class FontCache {
public:
    static FontCache& shared();

    /// The font for `name` at `pixelSize`; null only when neither it nor the default font opens.
    TTF_Font* font(const std::string& name, int pixelSize);
    /// The fallback fonts at `pixelSize`, in chain order (those that fail to open are skipped).
    std::vector<TTF_Font*> fallbacks(int pixelSize);

    /// The file used when a name cannot be resolved.
    void setDefaultFont(const std::string& path);
    const std::string& defaultFont() const { return defaultFont_; }
    /// Files asked, in order, for glyphs the chosen font lacks.
    void setFallbackFonts(const std::vector<std::string>& paths);
    const std::vector<std::string>& fallbackFonts() const { return fallbackFonts_; }

    /// The full path a font name resolves to, or "" when no candidate exists.
    std::string resolve(const std::string& name);
    /// Closes every open font and forgets the file bytes.
    void purge();
    std::size_t openFontCount() const { return fonts_.size(); }

private:
    FontCache();
    TTF_Font* open(const std::string& path, int pixelSize);

    struct FontCloser {
        void operator()(TTF_Font* font) const;
    };
    std::string defaultFont_;
    std::vector<std::string> fallbackFonts_;
    std::map<std::string, std::shared_ptr<std::vector<unsigned char>>> files_;
    std::map<std::pair<std::string, int>, std::unique_ptr<TTF_Font, FontCloser>> fonts_;
    std::map<std::string, std::string> resolved_;
    bool ready_ = false;
};

}  // namespace engine
