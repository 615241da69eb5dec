#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/Object.h"

namespace engine {

class Node;
class Sprite;

/// Leaves out of a drawing what opaque sprites drawn later in it paint over.
///
/// Layers of a scene stack up: a sky, hills whose lower rows are solid, a field solid below its
/// edge. A software rasteriser pays for every pixel of each, and what a later opaque part
/// replaces costs without showing. Given the sprites that may hide one another under one
/// ancestor, `apply` finds the bands across the clip box that the opaque parts of later ones
/// cover (`Sprite::opaqueWindowBox`, tiles side by side joined into one band) and hands each
/// sprite the band over its top or bottom for its next draw (`Sprite::setCoveredForNextDraw`).
/// The picture stays the same, but for a unit of rounding where the rasteriser starts a cut
/// draw's edge afresh.
class CoverCuller {
public:
    CoverCuller();
    ~CoverCuller();
    CoverCuller(const CoverCuller&) = delete;
    CoverCuller& operator=(const CoverCuller&) = delete;

    /// Takes part in `apply`; a sprite not under the ancestor then, or under a node that clips or
    /// has a camera on the way, is left alone.
    void add(Sprite* sprite);
    std::size_t size() const { return sprites_.size(); }

    /// Call as the ancestor's visit begins, with the model-view its children are drawn under
    /// (`Node::transform` of its parent's): boxes are in pixels of the viewport then in force,
    /// the band across the scissor box in force, or the viewport's.
    void apply(const Node& ancestor, const Mat4& ancestorModelView);

    /// Off, `apply` leaves every draw whole: a switch for comparing pictures. On from the start.
    static void setEnabled(bool enabled);

private:
    struct Entry {
        Sprite* sprite = nullptr;
        /// Where the ancestor's visit draws it: the z and the place among its siblings of each
        /// node on the way down.
        std::vector<std::pair<int, std::size_t>> key;
        int drawn[4] = {0, 0, 0, 0};
        int opaque[4] = {0, 0, 0, 0};
        bool occludes = false;
    };
    struct Band {
        int y0, y1;
    };

    static bool place(const Node& ancestor, const Mat4& ancestorModelView, Entry& entry);
    /// The bands across `clip` the occluders drawn after `entries_[target]` cover, joined where they meet.
    void bandsAfter(std::size_t target, const int clip[4]);

    std::vector<RefPtr<Sprite>> sprites_;
    // Kept between calls so a frame allocates nothing.
    std::vector<Entry> entries_;
    std::vector<std::pair<Band, std::pair<int, int>>> rows_;
    std::vector<Band> bands_;
};

}  // namespace engine
