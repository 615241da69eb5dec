/*
 * Fills a name-to-frame map from sprite sheet plists and hands frames out by name. Loading by path
 * resolves the plist, finds its texture and passes both to the overload that builds a frame per
 * dictionary entry; the path is recorded as loaded once that succeeds. The map holds a reference
 * on its frames, which removeUnused uses to tell which ones are held elsewhere.
 */
#include "engine/render/FrameCache.h"

#include "engine/base/GeometryText.h"
#include "engine/base/Log.h"
#include "engine/files/Files.h"
#include "engine/render/TextureCache.h"

namespace engine {

FrameCache& FrameCache::shared() {
    static FrameCache* cache = new FrameCache;  // never destroyed: frames outlive statics
    return *cache;
}

bool FrameCache::addSheet(const std::string& plistPath, Texture* texture) {
    const std::string full = Files::shared().fullPathFromRelativePath(plistPath);
    // A repeated load succeeds without looking at `texture`, so another texture passed for the
    // same sheet has no effect.
    if (loadedSheets_.count(full)) return true;
    Dictionary* sheet = Dictionary::fromPlistFile(full);
    if (!sheet) {
        log(LogPriority::Warn, "sprite sheet %s not found", plistPath.c_str());
        return false;
    }
    if (!texture) {
        std::string name;
        if (Dictionary* metadata = sheet->dictionaryValue("metadata")) name = metadata->text("textureFileName");
        const std::size_t slash = plistPath.find_last_of('/');
        const std::string folder = slash == std::string::npos ? std::string() : plistPath.substr(0, slash + 1);
        if (!name.empty()) {
            // The name is tried next to the plist first, then as it stands: for ui/menu.plist and
            // menu.png that is ui/menu.png, then menu.png.
            texture = TextureCache::shared().load(folder + name);
            if (!texture && !folder.empty()) texture = TextureCache::shared().load(name);
        } else {
            const std::size_t dot = plistPath.find_last_of('.');
            texture = TextureCache::shared().load(plistPath.substr(0, dot) + ".png");
        }
    }
    // A failed sheet is not recorded, so a later call tries it again.
    if (!addSheet(sheet, texture)) return false;
    loadedSheets_.insert(full);
    return true;
}

bool FrameCache::addSheet(Dictionary* sheet, Texture* texture) {
    if (!sheet || !texture) return false;
    Dictionary* frames = sheet->dictionaryValue("frames");
    if (!frames) return false;
    for (const auto& entry : *frames) {
        auto* info = dynamic_cast<Dictionary*>(entry.second);
        if (!info) continue;
        const Rect rect = parseRect(info->text("rect", info->text("frame")));
        const Point offset = parsePoint(info->text("offset"));
        const Size source = parseSize(info->text("sourceSize"));
        SpriteFrame* frame = SpriteFrame::create(texture, rect, info->boolValue("rotated"), offset, source);
        add(frame, entry.first);
    }
    return true;
}

void FrameCache::add(SpriteFrame* frame, const std::string& name) {
    // A name already present gets the new frame in place of the old one.
    if (frame && !name.empty()) frames_[name] = frame;
}

SpriteFrame* FrameCache::frame(const std::string& name) const {
    auto found = frames_.find(name);
    return found == frames_.end() ? nullptr : found->second.get();
}

void FrameCache::remove(const std::string& name) { frames_.erase(name); }

void FrameCache::removeUnused() {
    bool removed = false;
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 is the map's own reference. erase returns the next entry, so the loop must
        // not advance again.
        if (it->second->retainCount() == 1) {
            it = frames_.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    // A sheet that lost frames may be loaded again.
    if (removed) loadedSheets_.clear();
}

void FrameCache::removeAll() {
    frames_.clear();
    loadedSheets_.clear();
}

}  // namespace engine
