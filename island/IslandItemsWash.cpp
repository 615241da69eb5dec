#include "island/IslandItemsWash.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/files/Files.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/VertexDrawer.h"
#include "engine/render/WindowBox.h"
#include "island/IslandWindowGrid.h"

namespace {

// Filtering reads a texel's neighbours; a texel more against rounding.
constexpr int kFilterTexels = 2;

}  // namespace

bool IslandItemsWash::learn(engine::RenderTexture& picture, const engine::Color4B& tint) {
    known_ = false;
    ++version_;
    tint_ = tint;
    const engine::Texture* texture = picture.texture();
    if (!texture) return false;
    const int w = texture->pixelWidth(), h = texture->pixelHeight();
    const std::vector<unsigned char> rgba =
        picture.readPixels(engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)));
    // The shared read-back buffer would hold the picture's size for nothing: the picture is read
    // only when it is redrawn.
    engine::RenderTexture::purgeReadBuffer();
    if (rgba.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) return false;
    known_ = held_.learn(rgba.data(), w, h, kBlock, kFilterTexels, [&tint](const unsigned char* texel) {
        return texel[0] != tint.r || texel[1] != tint.g || texel[2] != tint.b || texel[3] != tint.a;
    });
    return known_;
}

bool IslandItemsWash::windowPieces(const engine::Sprite& picture, const engine::Mat4& modelView,
                                   const std::vector<Box>& keepPlain, int shortestRun, std::vector<Box>& plain,
                                   std::vector<Box>& washed) const {
    plain.clear();
    washed.clear();
    if (!known_ || !picture.texture() || picture.texture()->pixelWidth() != held_.width() ||
        picture.texture()->pixelHeight() != held_.height()) {
        return false;
    }
    const float* m = modelView.m;
    if (std::abs(m[1]) > 1e-6f || std::abs(m[4]) > 1e-6f) return false;
    // The quad spans the texture, its bottom left the picture's first texel from the bottom.
    const engine::Quad& quad = picture.quad();
    const float left = quad.bl.x, bottom = quad.bl.y, right = quad.br.x, top = quad.tl.y;
    if (!(right > left) || !(top > bottom) || quad.tr.x != right || quad.tr.y != top) return false;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const engine::Mat4 mvp = engine::VertexDrawer::mvpFor(modelView);
    engine::WindowBox window(mvp, viewport);
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    if (!window.toWindow(left, bottom, 0.0f, x0, y0) || !window.toWindow(right, top, 0.0f, x1, y1)) return false;
    if (!(x1 > x0) || !(y1 > y0)) return false;
    for (const float x : {left, right}) {
        for (const float y : {bottom, top}) window.add(x, y);
    }
    // Only pixels the quad surely draws may take the tint from the ground's copy.
    int inner[4] = {0, 0, 0, 0};
    if (window.innerPixels(inner) != engine::WindowBox::Result::Box) return false;
    // A pixel belongs to the block its centre falls on: the first pixel of each block's columns
    // and rows, kept within the quad's inner pixels. A pixel whose centre lies on a tinted block
    // samples only texels within a texel of it, all tinted by the margin `learn` adds.
    const auto edges = [](float from, float to, int texels, int lowest, int highest) {
        std::vector<int> at;
        for (int t = 0;; t += kBlock) {
            const int texel = std::min(t, texels);
            const float drawn = from + (to - from) * static_cast<float>(texel) / static_cast<float>(texels);
            at.push_back(std::clamp(static_cast<int>(std::ceil(drawn - 0.5f)), lowest, highest));
            if (texel == texels) break;
        }
        return at;
    };
    IslandWindowGrid grid;
    grid.reset(viewport, edges(x0, x1, held_.width(), inner[0], inner[0] + inner[2]),
               edges(y0, y1, held_.height(), inner[1], inner[1] + inner[3]));
    for (int by = 0; by < held_.rows(); ++by) {
        for (int bx = 0; bx < held_.columns(); ++bx) grid.set(bx, by, !held_.holds(bx, by));
    }
    for (const Box& box : keepPlain) grid.setBox(box, false);
    grid.split(shortestRun, washed, plain);
    return true;
}

void IslandItemsWash::wash(unsigned char* rgba, std::size_t texels, const engine::Color4B& tint) {
    const int a = tint.a;
    const int tinted[3] = {tint.r * a, tint.g * a, tint.b * a};  // x 255
    for (std::size_t i = 0; i < texels; ++i, rgba += 4) {
        const int b = rgba[3];
        for (int k = 0; k < 3; ++k) {
            // (tint x a) x b / 255 + (255 - a) x c, over 255, rounded.
            const long sum = static_cast<long>(tinted[k]) * b / 255 + static_cast<long>(255 - a) * rgba[k];
            rgba[k] = static_cast<unsigned char>(std::min<long>(255, (sum + 127) / 255));
        }
    }
}

engine::Texture* IslandItemsWash::washedTexture(const std::string& path, const engine::Color4B& tint, float pointsWide,
                                                float pointsHigh, IslandTexelBlocks* content, int block) {
    if (content) content->clear();
    const std::vector<unsigned char> bytes = engine::Files::shared().getFileData(path);
    std::unique_ptr<engine::Image> image = bytes.empty() ? nullptr : engine::Image::decode(bytes.data(), bytes.size());
    if (!image || !image->hasAlpha()) return nullptr;
    image->premultiplyAlpha();
    if (content) {
        content->learn(image->pixels().data(), image->width(), image->height(), block, kFilterTexels,
                       [](const unsigned char* texel) { return texel[3] != 0; });
    }
    const std::size_t texels = static_cast<std::size_t>(image->width()) * static_cast<std::size_t>(image->height());
    wash(image->pixels().data(), texels, tint);
    return engine::Texture::create(image->pixels().data(), engine::PixelFormat::RGBA8888, image->width(), image->height(),
                                   engine::Size(pointsWide, pointsHigh));
}
