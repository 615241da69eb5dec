#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"
#include "engine/files/ZipArchive.h"

/// Reads a timeline menu's zipped layout: its images go into the shared texture cache (keyed by
/// their name without "-hd"), and the loader keeps the layout's JSON text or property list and
/// the first sprite sheet a property-list layout brings. The menu builds its objects from what
/// the loader kept. One loader per menu.
class QuillanLayoutLoader {
public:
    /// Entries above this size are skipped like empty ones.
    static constexpr unsigned long long MAX_ENTRY_SIZE = engine::ZipArchive::MAX_ENTRY_SIZE;

    /// Whether an entry, by its name without folders, is read; an empty filter reads every entry.
    using EntryFilter = std::function<bool(const std::string& entryName)>;

    /// Reads every entry of the archive at `path` the filter accepts: images unless `loadsImages`
    /// is off, and the JSON layout when `jsonLayouts` is set, else the property-list one. A missing
    /// or broken archive reads nothing more (logged in development builds).
    void readArchive(const std::string& path, bool loadsImages, bool jsonLayouts, const EntryFilter& useFile);
    /// The name without its last "-hd".
    static std::string removeHDSuffix(const std::string& name);

    const std::string& layoutText() const { return layoutText_; }
    const std::vector<unsigned char>& layoutPlist() const { return layoutPlist_; }
    /// The sprite sheet's frames; null before a property-list layout brought one.
    engine::Dictionary* spriteSheet() const { return spriteSheet_.get(); }
    const std::string& spriteSheetTexture() const { return spriteSheetTexture_; }
    /// Lets go of the layout's text and property list once the menu is built (the sheet stays).
    void clearLayout();

private:
    void readEntry(const std::string& key, const unsigned char* bytes, std::size_t size);

    bool useJSONLayouts_ = false;
    std::string layoutText_;
    std::vector<unsigned char> layoutPlist_;
    engine::RefPtr<engine::Dictionary> spriteSheet_;
    std::string spriteSheetTexture_;
};
