/*
 * Times director frames on the bench view, from a bare clear up to sprites, labels and full-window
 * layers. Each case gets a running scene from `startScene`, fills it and hands over to
 * `runFrames`, which does the timing, reports and then resets the shared director. The bare case
 * is the baseline to subtract from the others.
 */
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "bench/support/BenchDirector.h"
#include "bench/support/BenchPictures.h"
#include "bench/support/FrameMeter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/Texture.h"
#include "engine/text/TTFLabel.h"

// One headless 720 × 1280 frame through the director (clear, visit, swap), finished on the GPU
// side so the software renderer's work is counted.
namespace {

// Null when there is no view, which callers must check before adding children. The director takes
// the scene while it is still empty; it is applied by the first step in `runFrames`, after the
// case has filled it.
engine::Scene* startScene() {
    if (!startBenchDirector()) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    engine::Director::shared().runScene(scene);
    return scene;
}

void runFrames(benchmark::State& state) {
    engine::Director& director = engine::Director::shared();
    director.stepFrame();  // applies the scene
    long frames = 0;
    {
        // Created after the untimed first step, and gone with its block before the director is
        // reset.
        const FrameMeter meter(720.0 * 1280.0);
        for (auto _ : state) {
            director.stepFrame();
            glFinish();
            ++frames;
        }
        meter.report(state, frames);
    }
    // The drain follows the reset, so autoreleased nodes can go once the director has let go of
    // the scene.
    director.reset();
    engine::AutoreleasePool::shared().drain();
}

void BM_FrameClearAndSwap(benchmark::State& state) {
    if (!startScene()) {
        state.SkipWithError("no GL view");
        return;
    }
    runFrames(state);
}
BENCHMARK(BM_FrameClearAndSwap)->Unit(benchmark::kMillisecond);

// 500 sprites in five batches of 100 and 50 labels.
void BM_FrameSpritesAndLabels(benchmark::State& state) {
    engine::Scene* scene = startScene();
    if (!scene) {
        state.SkipWithError("no GL view");
        return;
    }
    std::vector<unsigned char> pixels(32 * 32 * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<unsigned char>(i % 255);
        pixels[i + 1] = 180;
        pixels[i + 2] = 90;
        // Alpha climbs from 128 to 255 over each run of 128 pixels, so nearly all of the picture
        // is translucent.
        pixels[i + 3] = static_cast<unsigned char>(128 + (i / 4) % 128);
    }
    auto image = engine::Image::createWithPixels(pixels.data(), 32, 32, true);
    engine::Texture* texture = engine::Texture::create(image.get());
    for (int b = 0; b < 5; ++b) {
        engine::SpriteBatch* batch = engine::SpriteBatch::create(texture, 100);
        for (int i = 0; i < 100; ++i) {
            engine::Sprite* sprite = engine::Sprite::create(texture);
            const int n = b * 100 + i;
            // Multiplying and wrapping scatters the sprites the same way on every run: n = 20
            // gives x = 20 + 740 % 680 = 80 and y = 20 + 1060 % 1240 = 1080. Within 500 sprites no
            // x or y repeats.
            sprite->setPosition(static_cast<float>(20 + (n * 37) % 680), static_cast<float>(20 + (n * 53) % 1240));
            sprite->setRotation(static_cast<float>(n % 360));
            sprite->setScale(1.0f + static_cast<float>(n % 3));
            batch->addChild(sprite);
        }
        scene->addChild(batch);
    }
    for (int i = 0; i < 50; ++i) {
        engine::TTFLabel* label = engine::TTFLabel::create("Label " + std::to_string(i), "", 28);
        // Five columns by ten rows; the last label, 49, lands at (630, 1140), still inside the
        // window.
        label->setPosition(static_cast<float>(90 + (i % 5) * 135), static_cast<float>(60 + (i / 5) * 120));
        scene->addChild(label);
    }
    runFrames(state);
}
BENCHMARK(BM_FrameSpritesAndLabels)->Unit(benchmark::kMillisecond);

// The fill-rate floor: `count` window-size textured quads, blended as the location backgrounds are
// (premultiplied alpha), so the frame over the bare clear and swap is what each full-screen layer costs.
void BM_FrameFullScreenQuads(benchmark::State& state) {
    engine::Scene* scene = startScene();
    if (!scene) {
        state.SkipWithError("no GL view");
        return;
    }
    constexpr int kWidth = 720, kHeight = 1280;
    const std::vector<unsigned char> pixels = opaquePatternPixels(kWidth, kHeight);
    auto image = engine::Image::createWithPixels(pixels.data(), kWidth, kHeight, true);
    engine::Texture* texture = engine::Texture::create(image.get());
    for (int i = 0; i < state.range(0); ++i) {
        engine::Sprite* sprite = engine::Sprite::create(texture);
        // The quads all lie on the same spot, so each one adds a full window of 921,600 pixels to
        // fill.
        sprite->setPosition(kWidth / 2.0f, kHeight / 2.0f);
        scene->addChild(sprite);
    }
    runFrames(state);
}
// The difference between the two sizes, divided by three, is the cost of one layer without the
// fixed cost of a frame.
BENCHMARK(BM_FrameFullScreenQuads)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
