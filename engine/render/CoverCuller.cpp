#include "engine/render/CoverCuller.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/render/ClipNode.h"
#include "engine/render/ScissorNode.h"
#include "engine/render/Sprite.h"
#include "engine/render/VertexDrawer.h"
#include "engine/render/WindowBox.h"

namespace engine {

namespace {

constexpr int kMaxDepth = 32;
bool g_enabled = true;

// Negative when a draws before b, positive after, zero when neither key decides (one sprite
// holds the other).
int compareKeys(const std::vector<std::pair<int, std::size_t>>& a, const std::vector<std::pair<int, std::size_t>>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i].first != b[i].first) return a[i].first < b[i].first ? -1 : 1;
        if (a[i].second != b[i].second) return a[i].second < b[i].second ? -1 : 1;
    }
    return 0;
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
    for (const Node* node = entry.sprite; node != &ancestor; node = node->parent()) {
        // A clip on the way could hide an occluder's pixels; a camera changes the transform.
        if (!node || depth == kMaxDepth || node->hasCameraMatrix() || dynamic_cast<const ScissorNode*>(node) ||
            dynamic_cast<const ClipNode*>(node)) {
            return false;
        }
        chain[depth++] = node;
    }
    entry.key.clear();
    Mat4 modelView = ancestorModelView;
    for (int i = depth - 1; i >= 0; --i) {
        const Node* node = chain[i];
        // Children draw in a stable sort by z, so among equal z in the order they are held.
        const std::vector<RefPtr<Node>>& siblings = node->parent()->children();
        std::size_t index = 0;
        while (index < siblings.size() && siblings[index].get() != node) ++index;
        entry.key.emplace_back(node->zOrder(), index);
        modelView = modelView * Mat4::fromAffine(node->nodeToParentTransform());
    }
    entry.occludes = entry.sprite->opaqueWindowBox(modelView, entry.opaque);
    if (!entry.sprite->quadWindowBox(VertexDrawer::mvpFor(modelView), entry.drawn)) entry.drawn[2] = entry.drawn[3] = 0;
    return true;
}

void CoverCuller::bandsAfter(std::size_t target, const int clip[4]) {
    // Occluders' boxes on the same rows join into one where they meet side by side.
    rows_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (i == target || !e.occludes || compareKeys(entries_[target].key, e.key) >= 0) continue;
        int box[4] = {e.opaque[0], e.opaque[1], e.opaque[2], e.opaque[3]};
        if (!WindowBox::intersect(box, clip)) continue;
        rows_.push_back({Band{box[1], box[1] + box[3]}, {box[0], box[0] + box[2]}});
    }
    std::sort(rows_.begin(), rows_.end(), [](const auto& a, const auto& b) {
        if (a.first.y0 != b.first.y0) return a.first.y0 < b.first.y0;
        if (a.first.y1 != b.first.y1) return a.first.y1 < b.first.y1;
        return a.second.first < b.second.first;
    });
    bands_.clear();
    for (std::size_t i = 0; i < rows_.size();) {
        std::size_t j = i;
        int reach = clip[0];
        for (; j < rows_.size() && rows_[j].first.y0 == rows_[i].first.y0 && rows_[j].first.y1 == rows_[i].first.y1;
             ++j) {
            if (rows_[j].second.first <= reach) reach = std::max(reach, rows_[j].second.second);
        }
        if (reach >= clip[0] + clip[2]) bands_.push_back(rows_[i].first);
        i = j;
    }
    // Bands that meet or overlap join; they are sorted by their lower edge.
    std::size_t joined = 0;
    for (const Band& band : bands_) {
        if (joined > 0 && band.y0 <= bands_[joined - 1].y1) {
            bands_[joined - 1].y1 = std::max(bands_[joined - 1].y1, band.y1);
        } else {
            bands_[joined++] = band;
        }
    }
    bands_.resize(joined);
}

void CoverCuller::setEnabled(bool enabled) { g_enabled = enabled; }

void CoverCuller::apply(const Node& ancestor, const Mat4& ancestorModelView) {
    if (!g_enabled) {
        for (const RefPtr<Sprite>& sprite : sprites_) sprite->setCoveredForNextDraw(nullptr);
        return;
    }
    entries_.resize(sprites_.size());
    std::size_t placed = 0;
    for (const RefPtr<Sprite>& sprite : sprites_) {
        sprite->setCoveredForNextDraw(nullptr);
        Entry& entry = entries_[placed];
        entry.sprite = sprite.get();
        entry.occludes = false;
        entry.drawn[2] = entry.drawn[3] = 0;
        if (place(ancestor, ancestorModelView, entry)) ++placed;
    }
    entries_.resize(placed);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    int clip[4] = {viewport[0], viewport[1], viewport[2], viewport[3]};
    if (glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE) {
        GLint scissor[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        if (!WindowBox::intersect(clip, scissor)) return;
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        int drawn[4] = {entries_[i].drawn[0], entries_[i].drawn[1], entries_[i].drawn[2], entries_[i].drawn[3]};
        if (drawn[2] <= 0 || !WindowBox::intersect(drawn, clip)) continue;
        bandsAfter(i, clip);
        // The band over the drawn box's lower or upper edge that hides the most of it.
        const int bottom = drawn[1], top = drawn[1] + drawn[3];
        int best = 0;
        const Band* chosen = nullptr;
        for (const Band& band : bands_) {
            if (band.y1 <= bottom || band.y0 >= top || (band.y0 > bottom && band.y1 < top)) continue;
            const int hidden = std::min(band.y1, top) - std::max(band.y0, bottom);
            if (hidden > best) {
                best = hidden;
                chosen = &band;
            }
        }
        if (!chosen) continue;
        const int covered[4] = {clip[0], chosen->y0, clip[2], chosen->y1 - chosen->y0};
        entries_[i].sprite->setCoveredForNextDraw(covered);
    }
}

}  // namespace engine
