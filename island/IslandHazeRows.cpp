/*
 * Bounds what each texel row of the haze can add, then turns those bounds into window boxes for
 * the sprite's next draw. `load` must succeed first; it keeps three maxima per row and drops the
 * pixels. `cut` maps each window row back to the texel rows it samples, asks `rowAddsNothing`
 * about them and joins the rows that add something into runs. Whenever the mapping is not certain,
 * it leaves the sprite to draw whole.
 */
#include "island/IslandHazeRows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include <GLES2/gl2.h>

#include "engine/files/Files.h"
#include "engine/render/CoverCuller.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/VertexDrawer.h"
#include "engine/render/WindowBox.h"

bool IslandHazeRows::load(const std::string& path) {
    rows_.clear();
    const std::vector<unsigned char> bytes = engine::Files::shared().getFileData(path);
    std::unique_ptr<engine::Image> image = bytes.empty() ? nullptr : engine::Image::decode(bytes.data(), bytes.size());
    if (!image || !image->hasAlpha() || image->width() <= 0 || image->height() <= 0) return false;
    image->premultiplyAlpha();
    const unsigned char* texel = image->pixels().data();
    rows_.resize(static_cast<std::size_t>(image->height()));
    for (Row& row : rows_) {
        for (int x = 0; x < image->width(); ++x, texel += 4) {
            const int colour = std::max({texel[0], texel[1], texel[2]});
            row.colour = std::max(row.colour, colour);
            row.alpha = std::max(row.alpha, static_cast<int>(texel[3]));
            // Rounded up to stay an upper bound: colour 10 with alpha 100 gives 1254 / 255, so 4
            // for 3.92.
            row.weighted = std::max(row.weighted, (colour * texel[3] + 254) / 255);
        }
    }
    return true;
}

bool IslandHazeRows::rowAddsNothing(int row, int colour, int alpha) const {
    // An unknown row counts as adding something, so it is drawn.
    if (row < 0 || row >= rows()) return false;
    const Row& r = rows_[static_cast<std::size_t>(row)];
    // What (SRC_ALPHA, ONE) adds is texel x colour times texel alpha x alpha; a rasteriser may
    // round each product to 8 bits first, and the alpha-weighted copy holds texel x texel alpha
    // rounded: both bounds stay under half a unit, so the sum rounds back to the pixel.
    const double source = r.colour * colour / 255.0 + 0.5;
    const double sourceAlpha = r.alpha * alpha / 255.0 + 0.5;
    const double rounded = source * sourceAlpha / 255.0;
    const double weighted = (r.weighted + 0.5) * colour * alpha / (255.0 * 255.0);
    // Both ways of rounding must stay under half a unit. A row of colour 10, alpha 10 and weighted
    // 1, drawn at colour 255 and alpha 64, gives about 0.12 and 0.38 and can be left out; at alpha
    // 128 the second bound is 0.75 and it must be drawn.
    return std::max(rounded, weighted) < 0.5;
}

void IslandHazeRows::cut(engine::Sprite& haze, const engine::Mat4& modelView) const {
    // Cleared first, so each early return below leaves the whole draw and no pieces from an
    // earlier frame.
    haze.setPiecesForNextDraw(nullptr);
    if (rows_.empty() || !engine::CoverCuller::isEnabled() || !haze.texture()) return;
    if (haze.texture()->pixelHeight() != rows()) return;
    const engine::Quad& quad = haze.quad();
    const engine::Color4B colour = quad.bl.color;
    // One colour and alpha stand for the whole quad in the bounds, so all four corners must agree.
    for (const engine::Vertex* v : {&quad.br, &quad.tl, &quad.tr}) {
        if (!(v->color == colour)) return;
    }
    // An upright quad: left and right share their heights and texture rows.
    if (quad.bl.y != quad.br.y || quad.tl.y != quad.tr.y || quad.bl.v != quad.br.v || quad.tl.v != quad.tr.v ||
        quad.bl.x != quad.tl.x || quad.br.x != quad.tr.x) {
        return;
    }
    const float* m = modelView.m;
    // Either term would tilt the quad, and one window row would then cross several texel rows.
    if (std::abs(m[1]) > 1e-6f || std::abs(m[4]) > 1e-6f) return;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const engine::Mat4 mvp = engine::VertexDrawer::mvpFor(modelView);
    engine::WindowBox window(mvp, viewport);
    float x0 = 0, yBottom = 0, x1 = 0, yTop = 0;
    if (!window.toWindow(quad.bl.x, quad.bl.y, quad.bl.z, x0, yBottom) ||
        !window.toWindow(quad.tr.x, quad.tr.y, quad.tr.z, x1, yTop) || !(yTop > yBottom)) {
        return;
    }
    int drawn[4] = {0, 0, 0, 0};
    if (!haze.quadWindowBox(mvp, drawn)) return;
    const int alpha = colour.a;
    const int most = std::max({colour.r, colour.g, colour.b});
    const float texels = static_cast<float>(rows());
    std::vector<std::array<int, 4>> pieces;
    int runStart = -1;
    // Runs one row past the end, where nothing adds, to close a run that reaches the top: with
    // rows 100 to 149 drawn and a run from 140, y = 150 stores a height of 10.
    for (int y = drawn[1]; y <= drawn[1] + drawn[3]; ++y) {
        bool adds = false;
        if (y < drawn[1] + drawn[3]) {
            const float f = (static_cast<float>(y) + 0.5f - yBottom) / (yTop - yBottom);
            // Whole values of `t` are row centres. With 100 rows, v from 1 at the bottom to 0 at
            // the top and a quad from 0 to 200, y = 0 gives t = 99.25, so rows 98 to 101 are
            // tested, the last two clamped to 99.
            const float t = (quad.bl.v + f * (quad.tl.v - quad.bl.v)) * texels - 0.5f;
            // The two rows filtering reads, and one more either side against rounding.
            const int first = static_cast<int>(std::floor(t)) - 1;
            for (int row = first; row <= first + 3 && !adds; ++row) {
                adds = !rowAddsNothing(std::clamp(row, 0, rows() - 1), most, alpha);
            }
        }
        if (adds && runStart < 0) runStart = y;
        if (!adds && runStart >= 0) {
            pieces.push_back({drawn[0], runStart, drawn[2], y - runStart});
            runStart = -1;
        }
    }
    haze.setPiecesForNextDraw(&pieces);
}
