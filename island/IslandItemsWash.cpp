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
    int x0 = w, x1 = -1, y0 = h, y1 = -1;
    for (int row = 0; row < h; ++row) {
        const unsigned char* texel = &rgba[static_cast<std::size_t>(row) * static_cast<std::size_t>(w) * 4];
        // Rows come top-down.
        const int y = h - 1 - row;
        for (int x = 0; x < w; ++x, texel += 4) {
            if (texel[0] == tint.r && texel[1] == tint.g && texel[2] == tint.b && texel[3] == tint.a) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return false;
    texels_[0] = std::max(0, x0 - kFilterTexels);
    texels_[1] = std::max(0, y0 - kFilterTexels);
    texels_[2] = std::min(w, x1 + 1 + kFilterTexels) - texels_[0];
    texels_[3] = std::min(h, y1 + 1 + kFilterTexels) - texels_[1];
    size_[0] = w;
    size_[1] = h;
    known_ = true;
    return true;
}

bool IslandItemsWash::windowBox(const engine::Sprite& picture, const engine::Mat4& modelView, int box[4]) const {
    if (!known_ || !picture.texture() || picture.texture()->pixelWidth() != size_[0] ||
        picture.texture()->pixelHeight() != size_[1]) {
        return false;
    }
    const float* m = modelView.m;
    if (std::abs(m[1]) > 1e-6f || std::abs(m[4]) > 1e-6f) return false;
    // The quad spans the texture, its bottom left the picture's first texel from the bottom.
    const engine::Quad& quad = picture.quad();
    const float left = quad.bl.x, bottom = quad.bl.y, width = quad.br.x - quad.bl.x, height = quad.tl.y - quad.bl.y;
    if (!(width > 0.0f) || !(height > 0.0f) || quad.tr.x != quad.br.x || quad.tr.y != quad.tl.y) return false;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const engine::Mat4 mvp = engine::VertexDrawer::mvpFor(modelView);
    engine::WindowBox window(mvp, viewport);
    for (const int tx : {texels_[0], texels_[0] + texels_[2]}) {
        for (const int ty : {texels_[1], texels_[1] + texels_[3]}) {
            window.add(left + width * static_cast<float>(tx) / static_cast<float>(size_[0]),
                       bottom + height * static_cast<float>(ty) / static_cast<float>(size_[1]));
        }
    }
    return window.pixels(box) == engine::WindowBox::Result::Box;
}

std::vector<IslandItemsWash::Box> IslandItemsWash::around(const int box[4]) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    std::vector<Box> out;
    engine::WindowBox::around(viewport, box, out);
    return out;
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
                                                float pointsHigh) {
    const std::vector<unsigned char> bytes = engine::Files::shared().getFileData(path);
    std::unique_ptr<engine::Image> image = bytes.empty() ? nullptr : engine::Image::decode(bytes.data(), bytes.size());
    if (!image || !image->hasAlpha()) return nullptr;
    image->premultiplyAlpha();
    const std::size_t texels = static_cast<std::size_t>(image->width()) * static_cast<std::size_t>(image->height());
    wash(image->pixels().data(), texels, tint);
    return engine::Texture::create(image->pixels().data(), engine::PixelFormat::RGBA8888, image->width(), image->height(),
                                   engine::Size(pointsWide, pointsHigh));
}
