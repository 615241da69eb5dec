// What a target knows of a picture drawn into it, worked out from the picture's own parts: never
// more than its drawn pixels hold, and close to what reading them back finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Blend.h"
#include "engine/base/Mat4.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

using engine::Rect;
using engine::Texture;

class CopiedTexelsGl : public gltest::SceneFixture {
protected:
    /// Ground with a ragged top and a clear gap through it, and a soft cloud in the clear sky.
    static Texture* hill() {
        constexpr int w = 100, h = 80;
        std::vector<unsigned char> pixels(w * h * 4, 0);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                unsigned char* p = &pixels[static_cast<std::size_t>((y * w + x) * 4)];
                const bool ground = y >= 30 + static_cast<int>(10.0 * std::sin(x / 7.0)) && (x < 40 || x >= 58);
                const bool cloud = (x - 70) * (x - 70) + (y - 8) * (y - 8) < 36;
                if (ground) {
                    p[0] = static_cast<unsigned char>(x * 2);
                    p[1] = 160;
                    p[3] = 255;
                } else if (cloud) {
                    p[0] = p[1] = p[2] = p[3] = 120;
                }
            }
        }
        return Texture::create(pixels.data(), engine::PixelFormat::RGBA8888, w, h);
    }
    static Texture* solid() {
        std::vector<unsigned char> rgb(60 * 40 * 3, 90);
        return Texture::create(rgb.data(), engine::PixelFormat::RGB888, 60, 40);
    }
    /// Draws the source's texels `from` onto the target's pixels `to` (rows from the first), as
    /// a location's copy is drawn: upside down, replacing.
    static void draw(engine::RenderTexture* target, Texture* source, const Rect& from, const Rect& to) {
        engine::Sprite* sprite = engine::Sprite::create(source, from);
        sprite->setAnchorPoint(engine::Point(0.0f, 0.0f));
        sprite->setScaleX(to.size.width / from.size.width);
        sprite->setScaleY(to.size.height / from.size.height);
        const float h = static_cast<float>(target->pixelHeight());
        sprite->setPosition(to.origin.x, h - to.origin.y - to.size.height);
        sprite->setBlend(engine::Blend{engine::Blend::kOne, engine::Blend::kZero});
        target->begin(engine::Color4F(0.0f, 0.0f, 0.0f, 0.0f));
        sprite->visit(engine::Mat4::translation(0.0f, h, 0.0f) * engine::Mat4::scaling(1.0f, -1.0f, 1.0f));
        target->end();
    }
    /// The target's texels inside any of the boxes.
    static int area(const std::vector<Rect>& boxes, int width, int height) {
        std::vector<bool> in(static_cast<std::size_t>(width * height), false);
        for (const Rect& b : boxes) {
            for (int y = std::max(0, static_cast<int>(b.origin.y)); y < std::min(height, static_cast<int>(b.origin.y + b.size.height)); ++y) {
                for (int x = std::max(0, static_cast<int>(b.origin.x)); x < std::min(width, static_cast<int>(b.origin.x + b.size.width)); ++x) {
                    in[static_cast<std::size_t>(y * width + x)] = true;
                }
            }
        }
        return static_cast<int>(std::count(in.begin(), in.end(), true));
    }
};

TEST_F(CopiedTexelsGl, ATargetKnowsOnlyWhatItsDrawnPixelsHoldAndAboutAllOfIt) {
    struct Case {
        const char* what;
        bool solidSource;
        Rect from, to;
        int width, height;
    };
    const Case cases[] = {
        {"magnified to its whole-pixel size", false, Rect(0, 0, 100, 80), Rect(0, 0, 112, 90), 112, 90},
        {"shrunk at a fractional place", false, Rect(0, 0, 100, 80), Rect(3.3f, 5.6f, 80, 64), 100, 80},
        {"a frame of it magnified", false, Rect(10, 8, 60, 50), Rect(2, 1, 90, 75), 96, 80},
        {"magnified past the target's sides", false, Rect(0, 0, 100, 80), Rect(-30.5f, -12.25f, 200, 160), 120, 100},
        {"opaque, filling the target", true, Rect(0, 0, 60, 40), Rect(0, 0, 67, 45), 67, 45},
        {"opaque, inside the target", true, Rect(0, 0, 60, 40), Rect(4.5f, 2, 50, 30), 67, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Texture* source = c.solidSource ? solid() : hill();
        engine::RenderTexture* target = engine::RenderTexture::create(static_cast<float>(c.width), static_cast<float>(c.height));
        ASSERT_NE(target, nullptr);
        draw(target, source, c.from, c.to);
        // What reading back finds, the reference.
        target->learnContent();
        Texture* texture = target->texture();
        const std::vector<Rect> readOpaque = texture->opaqueSlabs(), readContent = texture->contentSlabs();
        const bool readWhole = texture->isOpaque();
        const std::vector<unsigned char> pixels = target->readPixels(Rect(0, 0, c.width, c.height));
        engine::RenderTexture::purgeReadBuffer();
        // Texture rows run from the framebuffer's bottom row, which the read-back gives last.
        const auto alpha = [&](int x, int row) {
            return pixels[(static_cast<std::size_t>(c.height - 1 - row) * c.width + x) * 4 + 3];
        };
        const auto anySet = [&](int x, int row) {
            const unsigned char* p = &pixels[(static_cast<std::size_t>(c.height - 1 - row) * c.width + x) * 4];
            return (p[0] | p[1] | p[2] | p[3]) != 0;
        };
        const auto inside = [](const Rect& b, int x, int y) {
            return x >= b.origin.x && x < b.origin.x + b.size.width && y >= b.origin.y && y < b.origin.y + b.size.height;
        };

        texture->learnDrawnCopy(*source, c.from, c.to);
        EXPECT_EQ(engine::RenderTexture::readBufferSize(), 0u) << "nothing read back";
        EXPECT_EQ(texture->isOpaque(), readWhole);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                bool inContent = false;
                for (const Rect& b : texture->contentSlabs()) inContent = inContent || inside(b, x, y);
                if (anySet(x, y)) {
                    ASSERT_TRUE(inContent) << "a set texel outside the content slabs at " << x << "," << y;
                    ASSERT_TRUE(inside(texture->contentTexels(), x, y)) << "outside the content box at " << x << "," << y;
                }
                for (const Rect& b : texture->opaqueSlabs()) {
                    // A slab holds the columns either side of it as well, as a filtered sample
                    // half a texel past its sides reads them.
                    const Rect held(b.origin.x - 1.0f, b.origin.y, b.size.width + 2.0f, b.size.height);
                    if (inside(held, x, y)) {
                        ASSERT_EQ(alpha(x, y), 255) << "counted opaque at " << x << "," << y;
                    }
                }
                if (inside(texture->opaqueRows(), x, y)) {
                    ASSERT_EQ(alpha(x, y), 255) << "an opaque row at " << y;
                }
            }
        }
        // About all of it: the derived parts are near the read-back ones (which part a slab's rows
        // where the picture leaves a gap, as a loaded picture's slabs do not).
        const int w = c.width, h = c.height;
        EXPECT_GE(area(texture->opaqueSlabs(), w, h), 0.8 * area(readOpaque, w, h));
        EXPECT_LE(area(texture->contentSlabs(), w, h), 1.5 * area(readContent, w, h));
    }
}

}  // namespace
