/*
 * Works out the opaque and content boxes of a texture copy from what the source already knows,
 * without reading a pixel. Two `Axis` tables, one for columns and one for rows, first map each
 * target texel to the range of source texels its sample may read. The constructor then asks them
 * opposite questions: `within` shrinks an opaque range to what is certain, `reaching` grows a
 * content range to what is possible. For slabs the columns are settled first, as a slab's rows
 * hold only where the source columns it reads agree, and the row table turns those source rows
 * into target rows last.
 */
#include "engine/render/CopiedTexels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/Texture.h"

namespace engine {

namespace {

// Slack for the rounding of the draw's own coordinates.
constexpr float kSlack = 1e-3f;

Rect box(int x0, int y0, int x1, int y1) {
    return Rect(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0), static_cast<float>(y1 - y0));
}

int floorInt(float v) { return static_cast<int>(std::floor(v)); }

}  // namespace

CopiedTexels::Axis::Axis(float from0, float fromSize, float to0, float toSize, int sourceSize, int size)
    : lo(static_cast<std::size_t>(size)), hi(static_cast<std::size_t>(size)), drawn(static_cast<std::size_t>(size)),
      filled(static_cast<std::size_t>(size)) {
    // A target box without size gets step 0 instead of a division by zero; its texels then count
    // as neither drawn nor filled.
    const float step = toSize > 0.0f ? fromSize / toSize : 0.0f;
    for (int c = 0; c < size; ++c) {
        const float centre = static_cast<float>(c) + 0.5f;
        const auto i = static_cast<std::size_t>(c);
        // A centre within the slack of the box's edge is drawn but not filled, so a doubtful pixel
        // can add to the content but never to the opaque parts.
        drawn[i] = toSize > 0.0f && centre >= to0 - kSlack && centre <= to0 + toSize + kSlack;
        filled[i] = toSize > 0.0f && centre >= to0 + kSlack && centre <= to0 + toSize - kSlack;
        // A linear sample at s reads the texels either side of s - 1/2.
        const float s = from0 + (centre - to0) * step;
        // With both boxes starting at 0, half size gives texel 1 s = 3 and the range 2 to 3. At
        // full size texel 3 has s = 3.5, right on a texel centre, and the slack widens its range
        // to 2 to 4. The clamp needs a `sourceSize` of at least 1.
        lo[i] = std::clamp(floorInt(s - 0.5f - kSlack), 0, sourceSize - 1);
        hi[i] = std::clamp(floorInt(s - 0.5f + kSlack) + 1, 0, sourceSize - 1);
    }
}

template <typename Takes>
void CopiedTexels::Axis::span(const Takes& takes, int& out0, int& out1) const {
    const int size = static_cast<int>(lo.size());
    // Starts inverted, so no accepted texel leaves out0 >= out1, which callers take as empty.
    // Rejected texels between accepted ones would be swallowed, but `lo` and `hi` run one way
    // along the axis, so `within` gets one unbroken run.
    out0 = size;
    out1 = 0;
    for (int c = 0; c < size; ++c) {
        if (!takes(static_cast<std::size_t>(c))) continue;
        out0 = std::min(out0, c);
        out1 = c + 1;
    }
}

void CopiedTexels::Axis::reaching(int first, int end, int& out0, int& out1) const {
    span([&](std::size_t i) { return drawn[i] && hi[i] >= first && lo[i] < end; }, out0, out1);
    // An empty range must not be widened: on a target one texel long, [1, 0) would turn into [0,
    // 1).
    if (out0 >= out1) return;
    out0 = std::max(0, out0 - 1);
    out1 = std::min(static_cast<int>(lo.size()), out1 + 1);
}

void CopiedTexels::Axis::within(int first, int end, int& out0, int& out1) const {
    span([&](std::size_t i) { return filled[i] && lo[i] >= first && hi[i] < end; }, out0, out1);
}

bool CopiedTexels::Axis::allFilled() const {
    return std::all_of(filled.begin(), filled.end(), [](bool f) { return f; });
}

CopiedTexels::CopiedTexels(const Texture& source, const Rect& from, const Rect& to, int width, int height) {
    const int sw = source.pixelWidth(), sh = source.pixelHeight();
    // The members keep their empty defaults when there is nothing to read or fill. This also keeps
    // the upper bound of the clamp in `Axis` from falling below 0.
    if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0) return;
    const Axis xs(from.origin.x, from.size.width, to.origin.x, to.size.width, sw, width);
    const Axis ys(from.origin.y, from.size.height, to.origin.y, to.size.height, sh, height);
    const auto toInt = [](float v) { return static_cast<int>(std::lround(v)); };

    const Rect& content = source.contentTexels();
    int x0, x1, y0, y1;
    xs.reaching(toInt(content.origin.x), toInt(content.origin.x + content.size.width), x0, x1);
    ys.reaching(toInt(content.origin.y), toInt(content.origin.y + content.size.height), y0, y1);
    if (x0 < x1 && y0 < y1) contentTexels = box(x0, y0, x1, y1);

    const bool everyColumn = xs.allFilled();
    opaque = source.isOpaque() && everyColumn && ys.allFilled();
    const Rect& rows = source.opaqueRows();
    // These rows are claimed across the full width, so a single column not surely filled rules
    // them all out.
    if (everyColumn && rows.size.height > 0.0f) {
        ys.within(toInt(rows.origin.y), toInt(rows.origin.y + rows.size.height), y0, y1);
        if (y0 < y1) opaqueRows = box(0, y0, width, y1);
    }

    // With each texel opaque, one box of the whole target serves both lists and the column work
    // below is skipped.
    if (opaque) {
        opaqueSlabs.assign(1, box(0, 0, width, height));
        contentSlabs.assign(1, box(0, 0, width, height));
        return;
    }
    // Each source column's run of opaque rows: its own where the source knows it, else its
    // slab's (which holds the column either side too).
    std::vector<Texture::Run> solid = source.opaqueColumns();
    if (solid.size() != static_cast<std::size_t>(sw)) {
        solid.assign(static_cast<std::size_t>(sw), Texture::Run{});
        for (const Rect& slab : source.opaqueSlabs()) {
            const Texture::Run run{static_cast<std::uint16_t>(toInt(slab.origin.y)),
                                   static_cast<std::uint16_t>(toInt(slab.origin.y + slab.size.height))};
            const int c0 = std::max(0, toInt(slab.origin.x) - 1), c1 = std::min(sw, toInt(slab.origin.x + slab.size.width) + 1);
            for (int c = c0; c < c1; ++c) {
                Texture::Run& r = solid[static_cast<std::size_t>(c)];
                // Where widened slabs overlap on a column, the longer run is kept; the two are not
                // joined, as there may be clear rows between them.
                if (run.end - run.first > r.end - r.first) r = run;
            }
        }
    }
    // Each target column's: the rows every source column its samples read holds solid.
    std::vector<Texture::Run> columns(static_cast<std::size_t>(width));
    for (int c = 0; c < width; ++c) {
        const auto i = static_cast<std::size_t>(c);
        // A column not surely filled keeps its default run, which has to read as empty so that the
        // slab around it claims nothing.
        if (!xs.filled[i]) continue;
        int first = 0, end = sh;
        for (int x = xs.lo[i]; x <= xs.hi[i]; ++x) {
            // Intersects the runs: source columns solid over [2, 10) and [4, 12) leave [4, 10) for
            // the target column.
            first = std::max(first, static_cast<int>(solid[static_cast<std::size_t>(x)].first));
            end = std::min(end, static_cast<int>(solid[static_cast<std::size_t>(x)].end));
        }
        if (first < end) columns[i] = Texture::Run{static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(end)};
    }
    // Slabs as a texture's own (`Texture::findOpaqueSlabs`): the rows the slab's columns and
    // those a filtered sample past its sides reads share.
    for (int c0 = 0; c0 < width; c0 += Texture::kOpaqueSlab) {
        const int c1 = std::min(width, c0 + Texture::kOpaqueSlab);
        int first = 0, end = sh;
        // `c1` is already the first column past the slab, so this reads one column to the left and
        // two to the right. One empty column among them empties the slab.
        for (int c = std::max(0, c0 - 1); c <= std::min(width - 1, c1 + 1) && first < end; ++c) {
            first = std::max(first, static_cast<int>(columns[static_cast<std::size_t>(c)].first));
            end = std::min(end, static_cast<int>(columns[static_cast<std::size_t>(c)].end));
        }
        if (first >= end) continue;
        // Up to here `first` and `end` are source rows; only this call turns them into target
        // rows, dropping those whose samples read outside.
        ys.within(first, end, y0, y1);
        if (y0 < y1) opaqueSlabs.push_back(box(c0, y0, c1, y1));
    }

    // The content in the target's own slabs, apart as a texture's are, so a draw of each box
    // never covers a pixel twice: each with the rows of every source box its columns (and the one
    // either side) read, merged where they meet.
    std::vector<std::pair<int, int>> runs;
    for (int c0 = 0; c0 < width; c0 += Texture::kOpaqueSlab) {
        const int c1 = std::min(width, c0 + Texture::kOpaqueSlab);
        // An inverted source range, left so when none of the slab's columns is drawn. Here `hi` is
        // the last column read, not one past it, hence the `> hi` test below.
        int lo = sw, hi = -1;
        for (int c = std::max(0, c0 - 1); c <= std::min(width - 1, c1); ++c) {
            const auto i = static_cast<std::size_t>(c);
            if (!xs.drawn[i]) continue;
            lo = std::min(lo, xs.lo[i]);
            hi = std::max(hi, xs.hi[i]);
        }
        if (hi < lo) continue;
        runs.clear();
        for (const Rect& slab : source.contentSlabs()) {
            if (toInt(slab.origin.x + slab.size.width) <= lo || toInt(slab.origin.x) > hi) continue;
            ys.reaching(toInt(slab.origin.y), toInt(slab.origin.y + slab.size.height), y0, y1);
            if (y0 < y1) runs.emplace_back(y0, y1);
        }
        std::sort(runs.begin(), runs.end());
        for (std::size_t i = 0; i < runs.size();) {
            const int first = runs[i].first;
            int end = runs[i].second;
            // Sorted by first row, one pass is enough: (0, 5), (5, 9) and (12, 14) become [0, 9)
            // and [12, 14).
            for (++i; i < runs.size() && runs[i].first <= end; ++i) end = std::max(end, runs[i].second);
            contentSlabs.push_back(box(c0, first, c1, end));
        }
    }
}

}  // namespace engine
