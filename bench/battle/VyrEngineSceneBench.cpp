// One drawn battle frame at 720 x 1280 on the offscreen driver: the host scene with the location
// background, the battle page with its enemy and five heroes, and the full HUD, against an empty
// frame (clear and swap) in the same run. Each iteration is one director frame finished on the GPU
// side, so the software renderer's work is counted; "ratio" is the battle frame over the empty one,
// "fill_screens" the window pixels the frame's draws cover, in screens.
#include <benchmark/benchmark.h>

#include "battle/PlanetEngine.h"
#include "battle/VyrEngineScene.h"
#include "battle/VyrHud.h"
#include "bench/support/BattleBenchPlayer.h"
#include "bench/support/BenchDirector.h"
#include "bench/support/MeteredFrames.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/GLView.h"

namespace {

// Milliseconds of one finished director frame, averaged over the timed loop.
double timedFrames(benchmark::State& state, bool sharp) {
    return meteredFrames(state, [sharp](long) {
        // As the tutorial steps do: the battle drawn without the popup blur.
        if (sharp && VyrEngineScene::INSTANCE) VyrEngineScene::INSTANCE->setSkipBlurCount(1);
    });
}

double emptyFrameMs = 0.0;

void BM_FrameClearAndSwap720x1280(benchmark::State& state) {
    engine::GLView* view = startBenchDirector();
    if (!view) {
        state.SkipWithError("no offscreen GL view");
        return;
    }
    // Drawing into the view's own framebuffer object adds a full-window copy to every frame.
    state.counters["framebuffer_fallback"] = view->usesFramebufferFallback() ? 1.0 : 0.0;
    engine::Director::shared().runScene(engine::Scene::create());
    engine::Director::shared().stepFrame();
    emptyFrameMs = timedFrames(state, false);
    engine::Director::shared().reset();
    engine::AutoreleasePool::shared().drain();
}
BENCHMARK(BM_FrameClearAndSwap720x1280)->Unit(benchmark::kMillisecond);

// The battle after its opening frames (the opening blur has cleared). Should a first-run popup
// still hold the battle, the frame is drawn sharp as the tutorial steps draw it, so the figure
// is the fight itself, not the blur.
void BM_BattleFrameWithHud720x1280(benchmark::State& state) {
    setUpBattleBenchPlayer(12.0, 40);
    if (!startBenchDirector()) {
        state.SkipWithError("no offscreen GL view");
        return;
    }
    engine::RefPtr<engine::Scene> host(PlanetEngine::scene());
    PlanetEngine* page = PlanetEngine::INSTANCE;
    if (!page || !VyrEngineScene::INSTANCE) {
        state.SkipWithError("the battle did not build");
        return;
    }
    engine::Director& director = engine::Director::shared();
    director.runScene(host.get());
    for (int frame = 0; frame < 150; ++frame) {
        director.stepFrame();
        engine::AutoreleasePool::shared().drain();
    }
    const int blurredBefore = VyrEngineScene::INSTANCE->getBlurredDraws();
    const double battleMs = timedFrames(state, true);
    state.counters["blurred_frames"] = VyrEngineScene::INSTANCE->getBlurredDraws() - blurredBefore;
    state.counters["has_enemy"] = page->getEnemy() ? 1.0 : 0.0;
    state.counters["has_hud"] = page->getHud() ? 1.0 : 0.0;
    state.counters["has_background"] = page->getBackgroundLayer() ? 1.0 : 0.0;
    state.counters["frame_ms"] = battleMs;
    if (emptyFrameMs > 0.0) state.counters["ratio"] = battleMs / emptyFrameMs;
    director.reset();
    host.reset();
    engine::AutoreleasePool::shared().drain();
}
BENCHMARK(BM_BattleFrameWithHud720x1280)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
