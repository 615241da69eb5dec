#pragma once

#include <array>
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
/// Layers of a scene stack up: a sky, hills whose curved tops are solid below, a field solid
/// below its edge. A software rasteriser pays for every pixel of each, and what a later opaque
/// part replaces costs without showing. Given the sprites that may hide one another under one
/// ancestor, `apply` gathers, column by column across the clip box, what the opaque parts of the
/// later ones cover (`Sprite::opaqueWindowBoxes`), cuts from each column of a sprite's box its
/// clear rows (`Sprite::contentWindowBoxes`) and the covered rows over its bottom and its top,
/// and hands it the few boxes that hold the rest for its next draw (`Sprite::setPiecesForNextDraw`):
/// neighbouring columns share a box where keeping them apart would save less than another draw
/// costs. The picture stays the same, but for a unit or two of rounding where the rasteriser
/// starts a cut draw's edge afresh.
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
    /// the columns across the scissor box in force, or the viewport's.
    void apply(const Node& ancestor, const Mat4& ancestorModelView);

    /// A sprite drawn with its model-view, for `cutBefore`.
    using Drawn = std::pair<Sprite*, Mat4>;
    /// For one draw outside the list made before every draw of `occluders` (a picture of the whole
    /// window under a popup, a panel under its buttons): `target`'s next draw under `modelView`
    /// leaves out the largest boxes they cover opaquely (a plate, a row of buttons) and what they
    /// cover over the edges of the rows between, in the viewport in force.
    void cutBefore(Sprite& target, const Mat4& modelView, const std::vector<Drawn>& occluders);
    /// For one draw outside the list: `target`'s next draw under `modelView` fills only the few
    /// boxes around its content slabs (`Sprite::contentWindowBoxes`) within the viewport and the
    /// scissor box in force, where that saves more than the draws cost: a picture whose content
    /// lies apart along its edges (clouds around a view) leaves its clear middle out.
    void trimToContent(Sprite& target, const Mat4& modelView);
    /// The shown sprites under `node` (itself too) whose textures have opaque parts, each with the
    /// model-view it is drawn under, appended to `out`; a clip or a camera on the way leaves out
    /// what is under it.
    static void opaqueSpritesUnder(Node& node, const Mat4& parentModelView, std::vector<Drawn>& out);
    /// `opaqueSpritesUnder` for the siblings `node`'s parent draws after it; `parentModelView` is
    /// the parent's model-view. None when the siblings are not yet in their drawing order.
    static void opaqueSpritesAfter(Node& node, const Mat4& parentModelView, std::vector<Drawn>& out);

    /// Off, `apply` leaves every draw whole: a switch for comparing pictures. On from the start.
    static void setEnabled(bool enabled);
    /// Whether culling is on; other cuts of a draw (a map under its tiles) follow the same switch.
    static bool isEnabled();

    /// Boxes start and end on blocks of this many columns, a pixel wide each.
    static constexpr int kBlock = 16;
    /// What another draw costs, in pixels filled: boxes stay apart only where that saves more.
    static constexpr long kPiecePixels = 2048;
    /// `trimToContent` weighs its boxes in bands of this many rows.
    static constexpr int kBandRows = 128;

private:
    using Box = std::array<int, 4>;
    struct Entry {
        Sprite* sprite = nullptr;
        /// Where the ancestor's visit draws it: the z and the place among its siblings of each
        /// node on the way down.
        std::vector<std::pair<int, std::size_t>> key;
        int drawn[4] = {0, 0, 0, 0};
        std::vector<Box> opaque;
        /// Where its draw can change a pixel (`Sprite::contentWindowBoxes`), or its drawn box.
        std::vector<Box> content;
    };
    /// Rows [y0, y1) of a column that later opaque pixels cover.
    struct Span {
        int y0, y1;
    };
    static constexpr int kSpans = 4;
    struct Column {
        Span spans[kSpans];
        int count = 0;
    };
    struct Piece {
        int x0, x1, y0, y1;  // y0 >= y1 when nothing of it is drawn
    };

    /// What a `cutBefore` worked out from its target's box, the clip and the occluders' boxes,
    /// kept for the next frame's: the plates and the buttons over them seldom move.
    struct CutMemo {
        const Sprite* target = nullptr;
        Box drawn{};
        Box clip{};
        std::vector<Box> opaque;
        std::vector<Box> holes;
        bool cuts = false;
        std::vector<Box> cut;
    };
    /// At most this many targets' `cutBefore` are kept.
    static constexpr std::size_t kCutMemos = 64;

    /// The viewport cut by the scissor box in force into `clip_`; false when that leaves nothing.
    bool clipInForce();
    static bool place(const Node& ancestor, const Mat4& ancestorModelView, Entry& entry);
    /// True when the `placed` entries and the clip are those the last `apply` cut.
    bool sameAsLastApply(std::size_t placed) const;
    /// Adds an occluder's box to the columns it spans whole.
    void cover(const Box& box);
    /// The pieces of `drawn` within `content` the covered columns leave, into `pieces_`: false when
    /// they leave it whole.
    bool piecesOf(const int drawn[4], const std::vector<Box>& content);

    std::vector<RefPtr<Sprite>> sprites_;
    // Kept between calls so a frame allocates nothing.
    std::vector<Entry> entries_;
    std::vector<std::size_t> order_;
    std::vector<Column> columns_;
    std::vector<Piece> blocks_;
    std::vector<Span> contentRows_;
    std::vector<long> best_;
    std::vector<std::size_t> from_;
    std::vector<Box> pieces_;
    std::vector<Box> opaque_;
    std::vector<Box> holes_;
    std::vector<Span> bands_;
    std::vector<Box> stripe_;
    std::vector<Box> cut_;
    std::vector<CutMemo> cutMemos_;
    std::size_t nextCutMemo_ = 0;
    /// The last `apply`'s placed sprites and the clip, and the pieces it gave each (by its place
    /// in `entries_`; an empty entry of `applied_` when it was left whole).
    std::vector<Entry> lastEntries_;
    Box lastClip_{};
    std::vector<std::pair<bool, std::vector<Box>>> applied_;
    /// At most this many rows of holes a `cutBefore`.
    static constexpr std::size_t kBands = 3;
    int clip_[4] = {0, 0, 0, 0};
};

}  // namespace engine
