/*
 * Finds which pixels of a sprite's next draw can be left out and hands the sprite a short list of
 * boxes for the rest. Boxes are x, y, width and height in window pixels, and `cover` records the
 * hidden rows of each window column in `columns_`. `piecesOf` then trims a draw against those
 * columns and its content and chooses the cheapest set of boxes. `apply` does this for a whole
 * list from the last drawn to the first, `cutBefore` for one draw under given occluders, and
 * `trimToContent` for one draw with no occluders. They share the scratch vectors and `clip_`, so
 * `clip_` and `columns_` must be set up before `cover` or `piecesOf` runs.
 */
#include "engine/render/CoverCuller.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/VertexDrawer.h"
#include "engine/render/WindowBox.h"

namespace engine {

namespace {

// A sprite more than this many nodes below the ancestor is not placed, so it is drawn whole and
// hides nothing.
constexpr int kMaxDepth = 32;
// One switch for all cullers. The cutting methods test it only after clearing the pieces of an
// earlier call, so turning it off leaves no stale cut behind.
bool g_enabled = true;

// True when the sprite at key `a` is the one at `b` or holds it.
bool holdsOrIs(const std::vector<std::pair<int, std::size_t>>& a, const std::vector<std::pair<int, std::size_t>>& b) {
    // A key lists the steps down from the ancestor, so a node's key is a prefix of the key of
    // everything beneath it.
    return a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace

CoverCuller::CoverCuller() = default;

CoverCuller::~CoverCuller() = default;

void CoverCuller::add(Sprite* sprite) {
    if (sprite) sprites_.emplace_back(sprite);
}

bool CoverCuller::place(const Node& ancestor, const Mat4& ancestorModelView, Entry& entry) {
    const Node* chain[kMaxDepth];
    int depth = 0;
    // Climbs from the sprite to the ancestor, which is not itself checked. Reaching null means the
    // sprite is not under it.
    for (const Node* node = entry.sprite; node != &ancestor; node = node->parent()) {
        // A clip on the way could hide an occluder's pixels; a camera changes the transform.
        if (!node || depth == kMaxDepth || node->hasCameraMatrix() || node->clipsItsSubtree()) {
            return false;
        }
        chain[depth++] = node;
    }
    entry.key.clear();
    Mat4 modelView = ancestorModelView;
    // The chain was gathered from the bottom up, so it is walked backwards to multiply the
    // transforms from the ancestor down.
    for (int i = depth - 1; i >= 0; --i) {
        const Node* node = chain[i];
        // Children draw in a stable sort by z, so among equal z in the order they are held.
        const std::vector<RefPtr<Node>>& siblings = node->parent()->children();
        std::size_t index = 0;
        while (index < siblings.size() && siblings[index].get() != node) ++index;
        // Comparing keys pair by pair gives the drawing order. A sprite that is the first child,
        // with z 5, of the ancestor's third child, with z 0, gets (0, 2), (5, 0).
        entry.key.emplace_back(node->zOrder(), index);
        modelView = modelView * Mat4::fromAffine(node->nodeToParentTransform());
    }
    entry.opaque.clear();
    entry.sprite->opaqueWindowBoxes(modelView, entry.opaque);
    const Mat4 mvp = VertexDrawer::mvpFor(modelView);
    // A zero width keeps `apply` from cutting this sprite, though its opaque boxes may still hide
    // others.
    if (!entry.sprite->quadWindowBox(mvp, entry.drawn)) entry.drawn[2] = entry.drawn[3] = 0;
    entry.content.clear();
    if (!entry.sprite->contentWindowBoxes(mvp, entry.content)) {
        entry.content.assign(1, Box{entry.drawn[0], entry.drawn[1], entry.drawn[2], entry.drawn[3]});
    }
    return true;
}

void CoverCuller::cover(const Box& opaque) {
    int box[4] = {opaque[0], opaque[1], opaque[2], opaque[3]};
    // Clipping keeps `x - clip_[0]` inside `columns_`, which holds one entry for each column of
    // the clip.
    if (!WindowBox::intersect(box, clip_)) return;
    const Span span{box[1], box[1] + box[3]};
    for (int x = box[0]; x < box[0] + box[2]; ++x) {
        Column& column = columns_[static_cast<std::size_t>(x - clip_[0])];
        // Spans that meet the new one join it; the rest stay, apart.
        Span joined = span;
        int kept = 0;
        for (int i = 0; i < column.count; ++i) {
            const Span& s = column.spans[i];
            // The comparisons are strict, so spans that only touch join: [0, 10) and [10, 20)
            // become [0, 20). Stored spans thus stay apart from one another, which `piecesOf`
            // relies on. Writing back in place works because `kept` never passes `i`.
            if (s.y1 < joined.y0 || s.y0 > joined.y1) {
                column.spans[kept++] = s;
            } else {
                joined.y0 = std::min(joined.y0, s.y0);
                joined.y1 = std::max(joined.y1, s.y1);
            }
        }
        if (kept < kSpans) {
            column.spans[kept++] = joined;
        } else {
            // Full: the shortest span gives way, which only leaves more drawn.
            int shortest = 0;
            for (int i = 1; i < kSpans; ++i) {
                if (column.spans[i].y1 - column.spans[i].y0 < column.spans[shortest].y1 - column.spans[shortest].y0) {
                    shortest = i;
                }
            }
            const Span& s = column.spans[shortest];
            if (joined.y1 - joined.y0 > s.y1 - s.y0) column.spans[shortest] = joined;
        }
        column.count = kept;
    }
}

// `drawn` must already lie within `clip_`, as its columns index `columns_`. On a false return
// `pieces_` may be empty or hold the whole box, so callers put in the whole box themselves if they
// need it.
bool CoverCuller::piecesOf(const int drawn[4], const std::vector<Box>& content) {
    pieces_.clear();
    const int X0 = drawn[0], X1 = drawn[0] + drawn[2], Y0 = drawn[1], Y1 = drawn[1] + drawn[3];
    // The rows of each column where the draw can change a pixel.
    contentRows_.assign(static_cast<std::size_t>(drawn[2]), Span{Y1, Y0});
    for (const Box& box : content) {
        const int y0 = std::max(Y0, box[1]), y1 = std::min(Y1, box[1] + box[3]);
        for (int x = std::max(X0, box[0]); x < std::min(X1, box[0] + box[2]); ++x) {
            Span& rows = contentRows_[static_cast<std::size_t>(x - X0)];
            rows.y0 = std::min(rows.y0, y0);
            rows.y1 = std::max(rows.y1, y1);
        }
    }
    // Each block of columns: the rows between what covers its columns' bottoms and tops.
    blocks_.clear();
    long left = 0;
    for (int x = X0; x < X1; ++x) {
        const Column& column = columns_[static_cast<std::size_t>(x - clip_[0])];
        const Span& rows = contentRows_[static_cast<std::size_t>(x - X0)];
        int lo = rows.y0, hi = rows.y1;
        // As spans of a column never touch, at most one holds `lo` and one pass in any order is
        // enough; the same goes for `hi`. With content rows [0, 100) and spans [0, 30), [40, 50)
        // and [80, 100), the rows left are [30, 80): the middle span is still drawn.
        for (int i = 0; i < column.count; ++i) {
            const Span& s = column.spans[i];
            if (s.y0 <= lo && lo < s.y1) lo = s.y1;
        }
        for (int i = 0; i < column.count; ++i) {
            const Span& s = column.spans[i];
            if (s.y0 < hi && hi <= s.y1) hi = s.y0;
        }
        // Blocks line up with the clip's left edge, not the draw's, so the first may be narrower:
        // with the clip at 0, a draw from column 10 starts with [10, 16), then [16, 32).
        if (x == X0 || (x - clip_[0]) % kBlock == 0) blocks_.push_back(Piece{x, x, Y1, Y0});
        Piece& block = blocks_.back();
        block.x1 = x + 1;
        if (lo >= hi) continue;
        left += hi - lo;
        block.y0 = std::min(block.y0, lo);
        block.y1 = std::max(block.y1, hi);
    }
    // No column lost a row, so the search for boxes is skipped.
    if (left == static_cast<long>(drawn[2]) * drawn[3]) return false;
    // The fewest pixels plus a draw's worth for each box: best[j] covers the first j blocks, the
    // last box starting at block from[j] (or block j - 1 left out, with nothing to draw).
    const std::size_t n = blocks_.size();
    best_.assign(n + 1, 0);
    from_.assign(n + 1, 0);
    for (std::size_t j = 1; j <= n; ++j) {
        const bool empty = blocks_[j - 1].y0 >= blocks_[j - 1].y1;
        // A block with nothing to draw can be skipped at no cost; otherwise -1 marks that no cost
        // is known yet. The first pass of the loop below, with the block alone, always sets one
        // for a block that has rows.
        best_[j] = empty ? best_[j - 1] : -1;
        from_[j] = j;
        int y0 = Y1, y1 = Y0;
        for (std::size_t i = j; i-- > 0;) {
            y0 = std::min(y0, blocks_[i].y0);
            y1 = std::max(y1, blocks_[i].y1);
            if (y0 >= y1) continue;
            // Two full blocks with rows [0, 100) and [0, 20) cost 4096 + 1600 + 320 = 6016 apart
            // but 2048 + 3200 = 5248 together, so they share a box. Were the first 400 rows high,
            // it would be 10816 against 14848 and they would stay apart.
            const long cost = best_[i] + kPiecePixels + static_cast<long>(blocks_[j - 1].x1 - blocks_[i].x0) * (y1 - y0);
            if (best_[j] < 0 || cost < best_[j]) {
                best_[j] = cost;
                from_[j] = i;
            }
        }
    }
    // Follows the choices back from the last block, so the pieces come out right to left.
    // `from_[j] == j` marks a block left out.
    for (std::size_t j = n; j > 0;) {
        const std::size_t i = from_[j];
        if (i == j) {
            --j;
            continue;
        }
        int y0 = Y1, y1 = Y0;
        for (std::size_t k = i; k < j; ++k) {
            y0 = std::min(y0, blocks_[k].y0);
            y1 = std::max(y1, blocks_[k].y1);
        }
        pieces_.push_back({blocks_[i].x0, y0, blocks_[j - 1].x1 - blocks_[i].x0, y1 - y0});
        j = i;
    }
    // No pieces at all also counts as a cut: the draw is wholly hidden or clear. One piece equal
    // to the box does not.
    return pieces_.size() != 1 || pieces_[0] != Box{drawn[0], drawn[1], drawn[2], drawn[3]};
}

void CoverCuller::setEnabled(bool enabled) { g_enabled = enabled; }

bool CoverCuller::isEnabled() { return g_enabled; }

void CoverCuller::cutBefore(Sprite& target, const Mat4& modelView, const std::vector<Drawn>& occluders) {
    target.setPiecesForNextDraw(nullptr);
    if (!g_enabled || occluders.empty()) return;
    GLint viewport[4] = {0, 0, 0, 0};
    // Only the viewport bounds this cut; the scissor box is not read here, unlike in
    // `clipInForce`.
    glGetIntegerv(GL_VIEWPORT, viewport);
    std::copy(viewport, viewport + 4, clip_);
    int drawn[4] = {0, 0, 0, 0};
    if (!target.quadWindowBox(VertexDrawer::mvpFor(modelView), drawn) || !WindowBox::intersect(drawn, clip_)) return;
    // Each occluder's largest box covered whole: its slabs side by side, cut to the rows they share.
    opaque_.clear();
    holes_.clear();
    for (const Drawn& occluder : occluders) {
        const std::size_t first = opaque_.size();
        if (!occluder.first->opaqueWindowBoxes(occluder.second, opaque_)) continue;
        // Sorts only the boxes this occluder added, so the search below can walk them from left to
        // right.
        std::sort(opaque_.begin() + static_cast<std::ptrdiff_t>(first), opaque_.end(),
                  [](const Box& a, const Box& b) { return a[0] < b[0]; });
        Box best{0, 0, 0, 0};
        for (std::size_t i = first; i < opaque_.size(); ++i) {
            int y0 = opaque_[i][1], y1 = opaque_[i][1] + opaque_[i][3];
            for (std::size_t j = i; j < opaque_.size() && y0 < y1; ++j) {
                // A gap between slabs ends the run. Slabs over columns [0, 64) with rows [10, 50)
                // and [64, 128) with rows [20, 60) give 64 x 40 = 2560 for the first alone and 128
                // x 30 = 3840 for both, so the joined box wins.
                if (j > i && opaque_[j][0] > opaque_[j - 1][0] + opaque_[j - 1][2]) break;
                y0 = std::max(y0, opaque_[j][1]);
                y1 = std::min(y1, opaque_[j][1] + opaque_[j][3]);
                int box[4] = {opaque_[i][0], y0, opaque_[j][0] + opaque_[j][2] - opaque_[i][0], y1 - y0};
                if (y0 < y1 && WindowBox::intersect(box, drawn) &&
                    static_cast<long>(box[2]) * box[3] > static_cast<long>(best[2]) * best[3]) {
                    best = {box[0], box[1], box[2], box[3]};
                }
            }
        }
        // A hole smaller than the cost of a draw is not worth a stripe. If no occluder has a
        // bigger one, the target stays whole.
        if (static_cast<long>(best[2]) * best[3] >= kPiecePixels) holes_.push_back(best);
    }
    if (holes_.empty()) return;
    const Box drawnBox{drawn[0], drawn[1], drawn[2], drawn[3]};
    const Box clipBox{clip_[0], clip_[1], clip_[2], clip_[3]};
    CutMemo* memo = nullptr;
    for (CutMemo& m : cutMemos_) {
        if (m.target == &target) memo = &m;
    }
    // The cut follows from these boxes alone, so equal boxes mean an equal cut. The target is only
    // compared by address.
    if (memo && memo->drawn == drawnBox && memo->clip == clipBox && memo->opaque == opaque_ && memo->holes == holes_) {
        if (memo->cuts) target.setPiecesForNextDraw(&memo->cut);
        return;
    }
    if (!memo) {
        if (cutMemos_.size() < kCutMemos) {
            cutMemos_.emplace_back();
            memo = &cutMemos_.back();
        } else {
            // Once full, the memos are overwritten in turn, whichever target they belong to.
            memo = &cutMemos_[nextCutMemo_];
            nextCutMemo_ = (nextCutMemo_ + 1) % kCutMemos;
        }
    }
    memo->target = &target;
    memo->drawn = drawnBox;
    memo->clip = clipBox;
    memo->opaque = opaque_;
    memo->holes = holes_;
    // Stays false unless a cut that saves pixels is found, so a draw best left whole is remembered
    // too.
    memo->cuts = false;
    columns_.assign(static_cast<std::size_t>(clip_[2]), Column{});
    for (const Box& box : opaque_) cover(box);
    // The rows of the largest holes, apart from one another, cut the draw into stripes; within
    // each, the columns the occluders cover over its bottom or top are left out.
    std::sort(holes_.begin(), holes_.end(), [](const Box& a, const Box& b) {
        return static_cast<long>(a[2]) * a[3] > static_cast<long>(b[2]) * b[3];
    });
    bands_.clear();
    // Largest first, so a smaller hole that shares rows with a chosen one gives way. The holes
    // were cut to the drawn box, so the bands lie within its rows.
    for (const Box& hole : holes_) {
        if (bands_.size() == kBands) break;
        const Span rows{hole[1], hole[1] + hole[3]};
        bool apart = true;
        for (const Span& band : bands_) apart = apart && (rows.y1 <= band.y0 || rows.y0 >= band.y1);
        if (apart) bands_.push_back(rows);
    }
    std::sort(bands_.begin(), bands_.end(), [](const Span& a, const Span& b) { return a.y0 < b.y0; });
    cut_.clear();
    long left = 0;
    int y = drawn[1];
    const int top = drawn[1] + drawn[3];
    // `piecesOf` trims only from the bottom and top of what it is given, so a hole in the middle
    // of the draw would be missed. In a stripe of just its own rows the hole reaches from edge to
    // edge. Drawn rows [0, 100) with a band [30, 60) give the stripes [0, 30), [30, 60) and [60,
    // 100); the last round has only the rows above the top band.
    for (std::size_t i = 0; i <= bands_.size(); ++i) {
        for (const Span stripe : {Span{y, i < bands_.size() ? bands_[i].y0 : top},
                                  i < bands_.size() ? bands_[i] : Span{top, top}}) {
            if (stripe.y0 >= stripe.y1) continue;
            const int box[4] = {drawn[0], stripe.y0, drawn[2], stripe.y1 - stripe.y0};
            stripe_.assign(1, Box{box[0], box[1], box[2], box[3]});
            // The stripe is passed as its own content, so only the occluders decide what is left
            // out.
            if (!piecesOf(box, stripe_)) pieces_ = stripe_;
            for (const Box& piece : pieces_) left += static_cast<long>(piece[2]) * piece[3];
            cut_.insert(cut_.end(), pieces_.begin(), pieces_.end());
        }
        if (i < bands_.size()) y = bands_[i].y1;
    }
    // Stripes that leave out no pixel would only add draws, so the target then stays whole.
    if (left < static_cast<long>(drawn[2]) * drawn[3]) {
        memo->cuts = true;
        memo->cut = cut_;
        target.setPiecesForNextDraw(&cut_);
    }
}

void CoverCuller::opaqueSpritesUnder(Node& node, const Mat4& parentModelView, std::vector<Drawn>& out) {
    // Returning here skips the children as well as the node itself.
    if (!node.isVisible() || !node.isDrawEnabled() || node.hasCameraMatrix() || !node.drawsChildrenInPlace() ||
        node.clipsItsSubtree()) {
        return;
    }
    const Mat4 modelView = node.transform(parentModelView);
    Sprite* sprite = node.asSprite();
    if (sprite && sprite->texture() && !sprite->texture()->opaqueSlabs().empty()) out.emplace_back(sprite, modelView);
    for (const RefPtr<Node>& child : node.children()) opaqueSpritesUnder(*child, modelView, out);
}

void CoverCuller::apply(const Node& ancestor, const Mat4& ancestorModelView) {
    for (const RefPtr<Sprite>& sprite : sprites_) sprite->setPiecesForNextDraw(nullptr);
    if (!g_enabled) return;
    // `entries_` only grows, so the vectors inside keep their storage from frame to frame.
    if (entries_.size() < sprites_.size()) entries_.resize(sprites_.size());
    std::size_t placed = 0;
    for (const RefPtr<Sprite>& sprite : sprites_) {
        Entry& entry = entries_[placed];
        entry.sprite = sprite.get();
        entry.drawn[2] = entry.drawn[3] = 0;
        // A sprite that can't be placed does not advance `placed`, so the next one overwrites its
        // entry.
        if (place(ancestor, ancestorModelView, entry)) ++placed;
    }
    if (!clipInForce()) return;
    // Nothing moved since the last frame: the same pieces.
    if (sameAsLastApply(placed)) {
        for (std::size_t i = 0; i < placed; ++i) {
            // `applied_` is indexed by place in `entries_`, not by drawing order, so it matches
            // without sorting again.
            if (applied_[i].first) entries_[i].sprite->setPiecesForNextDraw(&applied_[i].second);
        }
        return;
    }
    applied_.resize(placed);
    for (auto& cut : applied_) cut.first = false;
    // In drawing order; a sprite holding another of the list sorts just before it.
    order_.resize(placed);
    for (std::size_t i = 0; i < placed; ++i) order_[i] = i;
    std::sort(order_.begin(), order_.end(),
              [this](std::size_t a, std::size_t b) { return entries_[a].key < entries_[b].key; });
    columns_.assign(static_cast<std::size_t>(clip_[2]), Column{});
    // From the last drawn back, each sprite is cut by what those after it cover.
    for (std::size_t k = placed; k-- > 0;) {
        Entry& entry = entries_[order_[k]];
        // One that holds the next may draw before or after it (by its z), so it stays whole.
        const bool holds = k + 1 < placed && holdsOrIs(entry.key, entries_[order_[k + 1]].key);
        int drawn[4] = {entry.drawn[0], entry.drawn[1], entry.drawn[2], entry.drawn[3]};
        if (!holds && drawn[2] > 0 && WindowBox::intersect(drawn, clip_)) {
            if (piecesOf(drawn, entry.content)) {
                entry.sprite->setPiecesForNextDraw(&pieces_);
                applied_[order_[k]] = {true, pieces_};
            }
        }
        // Added only after the sprite's own cut, or it would hide itself. A sprite left whole
        // still hides what is drawn before it.
        for (const Box& box : entry.opaque) cover(box);
    }
    lastEntries_.assign(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(placed));
    lastClip_ = {clip_[0], clip_[1], clip_[2], clip_[3]};
}

bool CoverCuller::sameAsLastApply(std::size_t placed) const {
    if (placed != lastEntries_.size() || applied_.size() != placed ||
        lastClip_ != Box{clip_[0], clip_[1], clip_[2], clip_[3]}) {
        return false;
    }
    for (std::size_t i = 0; i < placed; ++i) {
        const Entry &now = entries_[i], &last = lastEntries_[i];
        // The model-view is not compared itself; a move shows in the boxes worked out from it.
        if (now.sprite != last.sprite || now.key != last.key || !std::equal(now.drawn, now.drawn + 4, last.drawn) ||
            now.opaque != last.opaque || now.content != last.content) {
            return false;
        }
    }
    return true;
}

bool CoverCuller::clipInForce() {
    GLint viewport[4] = {0, 0, 0, 0};
    // Asks GL for its current state, so the context must be current and the target's viewport
    // already set.
    glGetIntegerv(GL_VIEWPORT, viewport);
    std::copy(viewport, viewport + 4, clip_);
    if (glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE) {
        GLint scissor[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        if (!WindowBox::intersect(clip_, scissor)) return false;
    }
    return clip_[2] > 0 && clip_[3] > 0;
}

void CoverCuller::trimToContent(Sprite& target, const Mat4& modelView) {
    target.setPiecesForNextDraw(nullptr);
    if (!g_enabled || !clipInForce()) return;
    const Mat4 mvp = VertexDrawer::mvpFor(modelView);
    int drawn[4] = {0, 0, 0, 0};
    if (!target.quadWindowBox(mvp, drawn) || !WindowBox::intersect(drawn, clip_)) return;
    holes_.clear();
    // `holes_` is borrowed here for the content boxes. Without any to go by, the draw stays whole.
    if (!target.contentWindowBoxes(mvp, holes_)) return;
    // Nothing covers: only the content decides, band by band of rows, so parts apart along a
    // column (clouds above and below) leave out what lies between them.
    columns_.assign(static_cast<std::size_t>(clip_[2]), Column{});
    cut_.clear();
    long left = 0;
    for (int y = drawn[1]; y < drawn[1] + drawn[3]; y += kBandRows) {
        // The last band takes what is left: 300 rows make bands of 128, 128 and 44.
        const int band[4] = {drawn[0], y, drawn[2], std::min(kBandRows, drawn[1] + drawn[3] - y)};
        stripe_.clear();
        for (const Box& box : holes_) {
            int part[4] = {box[0], box[1], box[2], box[3]};
            if (WindowBox::intersect(part, band)) stripe_.push_back(Box{part[0], part[1], part[2], part[3]});
        }
        // A band no content box meets has an empty `stripe_`; `piecesOf` then returns true with no
        // pieces and the band is left out.
        if (!piecesOf(band, stripe_)) pieces_.assign(1, Box{band[0], band[1], band[2], band[3]});
        for (const Box& piece : pieces_) left += static_cast<long>(piece[2]) * piece[3];
        cut_.insert(cut_.end(), pieces_.begin(), pieces_.end());
    }
    if (left < static_cast<long>(drawn[2]) * drawn[3]) target.setPiecesForNextDraw(&cut_);
}

void CoverCuller::opaqueSpritesAfter(Node& node, const Mat4& parentModelView, std::vector<Drawn>& out) {
    Node* parent = node.parent();
    if (!parent) return;
    const std::vector<RefPtr<Node>>& siblings = parent->children();
    // Children draw in a stable sort by z; one not yet sorted leaves the order unknown.
    for (std::size_t i = 1; i < siblings.size(); ++i) {
        if (siblings[i]->zOrder() < siblings[i - 1]->zOrder()) return;
    }
    std::size_t i = 0;
    while (i < siblings.size() && siblings[i].get() != &node) ++i;
    // Skips past `node` itself. If it was not found, `i` is already beyond the end and nothing is
    // added.
    for (++i; i < siblings.size(); ++i) opaqueSpritesUnder(*siblings[i], parentModelView, out);
}

}  // namespace engine
