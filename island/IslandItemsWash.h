#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/Color4B.h"

namespace engine {
class RenderTexture;
class Sprite;
class Texture;
}  // namespace engine

/// The island's items' picture away from its items: a plain tint.
///
/// The picture is cleared to a faint tint and the items drawn into it, then laid over the
/// ground's copy and the cloud shadows. Outside the box that holds the items it is the tint alone,
/// and a tint over a shadow over the ground is a washed shadow (the tint over the shadow's colour,
/// the shadow's alpha) over the tinted ground: premultiplied, the washed colour is
/// tint x shadow alpha + (1 - tint alpha) x shadow colour. So the ground's copy takes the tint
/// outside the box once, the shadows draw washed there, and the picture draws only its box.
class IslandItemsWash {
public:
    using Box = std::array<int, 4>;

    /// Reads `picture` back after it was drawn: the texels (from the bottom left) that are not
    /// `tint`, grown by the texels filtering reaches; false, with none known, when every one is.
    bool learn(engine::RenderTexture& picture, const engine::Color4B& tint);
    bool known() const { return known_; }
    /// Counts the pictures learnt: what the ground's copy holds follows it.
    std::uint32_t version() const { return version_; }
    const engine::Color4B& tint() const { return tint_; }

    /// The window box the items' box takes drawn by `picture` under `modelView`, in the viewport
    /// in force; false when it is not known or not an upright box there.
    bool windowBox(const engine::Sprite& picture, const engine::Mat4& modelView, int box[4]) const;
    /// The viewport in force but `box`, as up to four boxes.
    static std::vector<Box> around(const int box[4]);

    /// Premultiplied RGBA texels washed by the premultiplied-as-drawn `tint` (straight colour,
    /// its alpha), in place.
    static void wash(unsigned char* rgba, std::size_t texels, const engine::Color4B& tint);
    /// The picture in the file `path` washed by `tint`, as a texture of `pointsWide` x `pointsHigh`
    /// points; null when it does not decode.
    static engine::Texture* washedTexture(const std::string& path, const engine::Color4B& tint, float pointsWide,
                                          float pointsHigh);

private:
    engine::Color4B tint_;
    int texels_[4] = {0, 0, 0, 0};  // x, y from the bottom left, width, height
    int size_[2] = {0, 0};
    std::uint32_t version_ = 0;
    bool known_ = false;
};
