#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"

namespace engine {

/// The shared sprite frames by name, filled from sheet plists.
///
/// A sheet is a plist with "metadata" {"textureFileName"} and "frames": name →
/// {"rect" "{{x,y},{w,h}}", "offset" "{x,y}", "rotated" bool, "sourceSize" "{w,h}"}.
class FrameCache {
public:
    static FrameCache& shared();

    /// Loads a sheet once (a plist already loaded is skipped). The texture is `texture` when
    /// given, else "metadata"/"textureFileName" next to the plist, else the plist's name with
    /// ".png". False when the plist or the texture is missing.
    bool addSheet(const std::string& plistPath, Texture* texture = nullptr);
    /// Frames of an already parsed sheet; false for a null dictionary or texture.
    bool addSheet(Dictionary* sheet, Texture* texture);
    void add(SpriteFrame* frame, const std::string& name);
    /// Null when missing.
    SpriteFrame* frame(const std::string& name) const;
    void remove(const std::string& name);
    /// Drops frames nobody else holds.
    void removeUnused();
    void removeAll();
    std::size_t count() const { return frames_.size(); }

private:
    FrameCache() = default;
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::set<std::string> loadedSheets_;
};

}  // namespace engine
