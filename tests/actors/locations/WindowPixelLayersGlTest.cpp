// A location's layers drawn from copies made at their window size: the picture is the layer's
// own, magnified once with its corner on a whole pixel, however the layer moves or is mirrored,
// and between drawings the layer is the sprite the scene keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "actors/locations/WindowPixelLayers.h"
#include "engine/base/Create.h"
#include "engine/core/Node.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

/// Draws its children with the layers' copies in place, as the location scene does.
class LayersHost : public engine::Node {
public:
    static LayersHost* create() { return engine::create(new LayersHost()); }
    void visit(const engine::Mat4& parentModelView) override {
        layers.prepare();
        engine::Node::visit(parentModelView);
        layers.restore();
    }
    WindowPixelLayers layers;
};

class WindowPixelLayersGl : public gltest::SceneFixture {
protected:
    /// Columns of strongly differing colours: a copy drawn a fraction of a pixel off, filtered
    /// again or mirrored the wrong way shows at once.
    static engine::Texture* stripes() {
        constexpr int w = 64, h = 32;
        std::vector<unsigned char> pixels(w * h * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                unsigned char* p = &pixels[static_cast<std::size_t>((y * w + x) * 4)];
                p[0] = static_cast<unsigned char>(x % 2 ? 240 : 20);
                p[1] = static_cast<unsigned char>((x * 37) % 256);
                p[2] = static_cast<unsigned char>(y * 8);
                p[3] = 255;
            }
        }
        auto image = engine::Image::createWithPixels(pixels.data(), w, h, true);
        return engine::Texture::create(image.get());
    }
    /// Moves the sprite so its quad's lower-left corner lies on the nearest whole window pixel.
    static void onWholePixel(engine::Sprite* sprite) {
        const engine::AffineTransform parent = sprite->parent()->nodeToWorldTransform();
        const engine::AffineTransform toWindow = sprite->nodeToParentTransform().concat(parent);
        const engine::Size size = sprite->contentSize();
        const engine::Point a = toWindow.apply(engine::Point(0.0f, 0.0f));
        const engine::Point b = toWindow.apply(engine::Point(size.width, size.height));
        const float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
        sprite->setPosition(sprite->positionX() + (std::round(x) - x) / parent.a,
                            sprite->positionY() + (std::round(y) - y) / parent.d);
    }
    static int largestDifference(const std::vector<unsigned char>& x, const std::vector<unsigned char>& y) {
        int largest = x.size() == y.size() ? 0 : 255;
        for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) largest = std::max(largest, std::abs(x[i] - y[i]));
        return largest;
    }
};

TEST_F(WindowPixelLayersGl, AMovingMagnifiedOrMirroredLayerShowsItsOwnPictureOnWholePixels) {
    struct Case {
        const char* what;
        float scaleX;
        bool flipX;
    };
    const Case cases[] = {{"upright", 1.0f, false}, {"mirrored by its scale", -1.0f, false}, {"flipped", 1.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Magnified by a half, as a location's stage is, at a fractional place in the window.
        LayersHost* host = LayersHost::create();
        host->setScale(1.5f);
        host->setPosition(10.25f, 20.5f);
        scene()->addChild(host);
        engine::Sprite* layer = engine::Sprite::create(stripes());
        layer->setScaleX(c.scaleX);
        layer->setFlipX(c.flipX);
        host->addChild(layer);
        host->layers.add(layer, false);
        engine::RenderTexture::purgeReadBuffer();
        for (int step = 0; step < 4; ++step) {
            SCOPED_TRACE(step);
            // Scrolled by a fraction of a pixel each step.
            const engine::Point place(100.3f - 0.37f * static_cast<float>(step), 300.7f);
            layer->setPosition(place);
            frames();
            const std::vector<unsigned char> copied = frame_;
            EXPECT_EQ(engine::RenderTexture::readBufferSize(), 0u) << "what a copy holds is worked out, not read back";
            // Between drawings the layer is what the scene made it.
            EXPECT_EQ(layer->position(), place);
            EXPECT_EQ(layer->scaleX(), c.scaleX);
            EXPECT_EQ(layer->isFlipX(), c.flipX);
            EXPECT_EQ(layer->contentSize(), engine::Size(64.0f, 32.0f));
            // The reference: its own picture drawn with its corner on the nearest whole pixel, by
            // a twin the layers leave alone.
            engine::Sprite* twin = engine::Sprite::create(layer->texture());
            twin->setScaleX(c.scaleX);
            twin->setFlipX(c.flipX);
            twin->setPosition(place);
            host->addChild(twin);
            onWholePixel(twin);
            layer->setVisible(false);
            frames();
            EXPECT_LE(largestDifference(copied, frame_), 2);
            twin->removeFromParentAndCleanup(true);
            layer->setVisible(true);
        }
        host->removeFromParentAndCleanup(true);
    }
}

TEST_F(WindowPixelLayersGl, AStillLayerShortOfTheWindowsEdgesIsCopiedOnceAndShownFromItsCopy) {
    // A light over the stage from a little above the window's bottom to past its top, magnified
    // as a location's overlay is: its copy keeps what the window shows of it, which is all the
    // copy needs to hold while it stays.
    LayersHost* host = LayersHost::create();
    host->setScale(1.5f);
    host->setPosition(-20.25f, 40.3f);
    scene()->addChild(host);
    engine::Sprite* light = engine::Sprite::create(stripes());
    light->setAnchorPoint(engine::Point(0.0f, 0.0f));
    light->setScale(10.0f);
    host->addChild(light);
    host->layers.add(light, true);
    frames(3 * WindowPixelLayers::STILL_FRAMES);
    EXPECT_EQ(host->layers.copiesDrawn(), 1u);
    const std::vector<unsigned char> copied = frame_;
    // The reference: its own picture where it stands (the copy's corner is a whole pixel of
    // the window already, the picture drawn into it where it stands).
    host->layers.remove(light);
    frames();
    EXPECT_LE(largestDifference(copied, frame_), 2);
}

TEST_F(WindowPixelLayersGl, ALayerWhoseScaleChangesShowsItsOwnPictureUntilItHoldsStill) {
    // The same picture twice, 400 pixels apart: only the lower one draws from a copy.
    LayersHost* host = LayersHost::create();
    engine::Node* twin = engine::Node::create();
    twin->setPositionY(400.0f);
    engine::Sprite* sprites[2] = {engine::Sprite::create(stripes()), engine::Sprite::create(stripes())};
    engine::Node* holders[2] = {host, twin};
    for (int i = 0; i < 2; ++i) {
        holders[i]->setScale(1.5f);
        scene()->addChild(holders[i]);
        sprites[i]->setPosition(200.0f, 300.0f);
        holders[i]->addChild(sprites[i]);
    }
    host->layers.add(sprites[0], false);
    frames();
    // A zoom: each frame until it holds, the layer is its own picture, not the copy scaled.
    for (int frame = 1; frame < WindowPixelLayers::STILL_FRAMES; ++frame) {
        const float scale = 1.5f + 0.01f * static_cast<float>(frame);
        host->setScale(scale);
        twin->setScale(scale);
        frames();
        int largest = 0;
        for (int y = 380; y < 520; ++y) {
            for (int x = 200; x < 400; ++x) {
                const gltest::Rgba a = atGL(x, y), b = atGL(x, y + 400);
                largest = std::max({largest, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            }
        }
        EXPECT_LE(largest, 2) << "frame " << frame;
    }
}

}  // namespace
