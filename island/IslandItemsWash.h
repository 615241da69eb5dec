#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/Color4B.h"
#include "island/IslandTexelBlocks.h"

namespace engine {
class RenderTexture;
class Sprite;
class Texture;
}  // namespace engine

/// The island's items' picture away from its items: a plain tint.
///
/// The picture is cleared to a faint tint and the items drawn into it, then laid over the
/// ground's copy and the cloud shadows. Away from its items it is the tint alone, and a tint over
/// a shadow over the ground is a washed shadow (the tint over the shadow's colour, the shadow's
/// alpha) over the tinted ground: premultiplied, the washed colour is
/// tint x shadow alpha + (1 - tint alpha) x shadow colour. So the ground's copy takes the tint
/// there once, the shadows draw washed there, and the picture draws only around its items. The
/// items are scattered: the picture is told apart block by block of `kBlock` texels.
class IslandItemsWash {
public:
    using Box = std::array<int, 4>;
    /// The side, in texels, of the blocks the picture is told apart by.
    static constexpr int kBlock = 16;

    /// Reads `picture` back after it was drawn: the blocks holding texels that are not `tint`, or
    /// that filtering reaches from them; false, with none known, when every texel is the tint.
    bool learn(engine::RenderTexture& picture, const engine::Color4B& tint);
    bool known() const { return known_; }
    /// Counts the pictures learnt: what the ground's copy holds follows it.
    std::uint32_t version() const { return version_; }
    const engine::Color4B& tint() const { return tint_; }
    /// The picture's blocks and those holding items.
    const IslandTexelBlocks& blocks() const { return held_; }

    /// Splits the viewport in force between the window pixels where `picture`, drawn under
    /// `modelView`, shows its tint alone (`washed`) and the rest (`plain`: around its items, off
    /// the picture and in the window boxes `keepPlain`), each as disjoint boxes, row by row of
    /// blocks with the rows that match joined; a run of tinted blocks shorter than `shortestRun`
    /// stays plain, for fewer boxes. False, with neither filled, when the picture is not known or
    /// not drawn as an upright, unflipped quad there.
    bool windowPieces(const engine::Sprite& picture, const engine::Mat4& modelView, const std::vector<Box>& keepPlain,
                      int shortestRun, std::vector<Box>& plain, std::vector<Box>& washed) const;

    /// Premultiplied RGBA texels washed by the premultiplied-as-drawn `tint` (straight colour,
    /// its alpha), in place.
    static void wash(unsigned char* rgba, std::size_t texels, const engine::Color4B& tint);
    /// The picture in the file `path` washed by `tint`, as a texture of `pointsWide` x `pointsHigh`
    /// points; null when it does not decode. With `content`, it learns the picture's blocks of
    /// `block` texels that are not wholly clear (grown by what filtering reaches).
    static engine::Texture* washedTexture(const std::string& path, const engine::Color4B& tint, float pointsWide,
                                          float pointsHigh, IslandTexelBlocks* content = nullptr, int block = 8);

private:
    engine::Color4B tint_;
    IslandTexelBlocks held_;
    std::uint32_t version_ = 0;
    bool known_ = false;
};
