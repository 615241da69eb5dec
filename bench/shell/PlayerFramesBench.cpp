// Drawn frames as a player gets them, at 720 x 1280 on the offscreen driver, with the game's pages
// and screens wired as the library wires them: the first battle with a tapping player, a boss
// fight, the HUD under an open popup with its blur, the island and the story page. Each reports
// "cpu_ms" (process CPU a frame, every thread, the first figure), wall time, draw calls, texture
// binds, program changes, fill and blended fill in screens, the live textures' megabytes and the
// peak resident memory. For one core: `taskset -c N solvane_bench --benchmark_filter=Frame720`.
#include <benchmark/benchmark.h>

#include "battle/PlanetEngine.h"
#include "battle/PlanetEngineStateNS.h"
#include "battle/VyrEngineScene.h"
#include "bench/support/BattleBenchPlayer.h"
#include "bench/support/BenchDirector.h"
#include "bench/support/MeteredFrames.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Object.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/InputQueue.h"
#include "foundation/DebugManager.h"
#include "island/IslandEngine.h"
#include "screens/progression/VyrIntroductionPage.h"
#include "screens/progression/VyrRatePopup.h"
#include "island/TapPalletEngine.h"
#include "island/VyrSunmerePage.h"
#include "scenes/pages/PageRegistry.h"

namespace {

// A tap on the window point, as a finger does it: down on one frame, up on the next.
void tapEvery(long frame, long framesPerTap, float x, float y) {
    engine::InputQueue& input = engine::Director::shared().inputQueue();
    if (frame % framesPerTap == 0) input.injectTouch(1, engine::TouchPhase::Began, x, y);
    if (frame % framesPerTap == 1) input.injectTouch(1, engine::TouchPhase::Ended, x, y);
}

// 15 taps a second on the enemy, at two spots as the e2e scripts tap.
void tapEnemy(long frame) { tapEvery(frame, 4, frame % 8 < 4 ? 360.0f : 470.0f, 640.0f); }

// Runs `scene` for `frames` unmetered frames.
void settle(engine::Scene* scene, int frames) {
    engine::Director& director = engine::Director::shared();
    if (scene) director.runScene(scene);
    for (int frame = 0; frame < frames; ++frame) {
        director.stepFrame();
        engine::AutoreleasePool::shared().drain();
    }
}

// The bench player (`setUpBattleBenchPlayer`) on the started director; false (the bench skipped)
// without a GL view. The library's start-up popups (consent, cloud save) are not wired: the
// benches draw the fight and the screens themselves.
bool startPlayer(benchmark::State& state, double stage, long heroLevel) {
    // The player's game: no development labels (the pages' translation ids among them), tools or
    // extra crates, nor the backdrops a popup opened alone gets.
    DebugManager::DEBUG_ENABLED = false;
    DebugManager::DEBUG_LANGUAGE_IDS = false;
    DebugManager::DEBUG_SHOW_DEV_TOOLS = false;
    DebugManager::DEBUG_MORE_CRATES = false;
    setUpBattleBenchPlayer(stage, heroLevel);
    if (!startBenchDirector()) {
        state.SkipWithError("no offscreen GL view");
        return false;
    }
    return true;
}

void finish(engine::RefPtr<engine::Scene>& scene) {
    engine::Director::shared().reset();
    scene.reset();
    engine::AutoreleasePool::shared().drain();
}

// The battle's host scene past its opening frames; null (the bench skipped) when it did not build.
PlanetEngine* startBattle(benchmark::State& state, double stage, engine::RefPtr<engine::Scene>& host) {
    if (!startPlayer(state, stage, 1)) return nullptr;
    host = PlanetEngine::scene();
    if (!PlanetEngine::INSTANCE || !VyrEngineScene::INSTANCE) {
        state.SkipWithError("the battle did not build");
        return nullptr;
    }
    settle(host.get(), 150);
    return PlanetEngine::INSTANCE;
}

// Taps through the battle's opening until its fight has been sharp (no popup, no blur) for a second:
// past the blurred fade-in and the first quest's notice, which a process shows only once, so every
// repetition measures the same sharp fight. At most 900 frames.
void settleUntilSharp() {
    constexpr int kSharpFrames = 60;
    int sharp = 0;
    for (long frame = 0; frame < 900 && sharp < kSharpFrames; ++frame) {
        tapEnemy(frame);
        engine::Director::shared().stepFrame();
        engine::AutoreleasePool::shared().drain();
        const bool blurred = PlanetEngine::POPPED || PlanetEngine::GAME_IS_DOWN ||
                             PlanetEngine::INSTANCE->getState() != PlanetEngineStateNS::NORMAL;
        sharp = blurred ? 0 : sharp + 1;
    }
}

void battleCounters(benchmark::State& state, int blurredBefore) {
    if (!VyrEngineScene::INSTANCE || !PlanetEngine::INSTANCE) return;
    state.counters["blurred_frames"] = VyrEngineScene::INSTANCE->getBlurredDraws() - blurredBefore;
    state.counters["has_enemy"] = PlanetEngine::INSTANCE->getEnemy() ? 1.0 : 0.0;
}

// A tapped battle at the stage: 15 taps a second on the enemy while the heroes attack, measured in
// the sharp fight after the battle's opening.
void tappedBattle(benchmark::State& state, double stage) {
    engine::RefPtr<engine::Scene> host;
    PlanetEngine* page = startBattle(state, stage, host);
    if (!page) return;
    settleUntilSharp();
    state.counters["is_boss"] = page->getIsBossStage() ? 1.0 : 0.0;
    const int blurredBefore = VyrEngineScene::INSTANCE->getBlurredDraws();
    state.counters["frame_ms"] = meteredFrames(state, tapEnemy);
    battleCounters(state, blurredBefore);
    finish(host);
}

// The first battle with a tapping player: stage 1, first-level heroes attacking, damage numbers,
// kills and orbs.
void BM_TappingBattleFrame720x1280(benchmark::State& state) { tappedBattle(state, 1.0); }
BENCHMARK(BM_TappingBattleFrame720x1280)->Unit(benchmark::kMillisecond)->Iterations(300);

// A boss fight (stage 5) with the same tapping; the first-level heroes cannot end it in the run.
void BM_BossFightFrame720x1280(benchmark::State& state) { tappedBattle(state, 5.0); }
BENCHMARK(BM_BossFightFrame720x1280)->Unit(benchmark::kMillisecond)->Iterations(300);

// The HUD under an open popup (the rate popup): the battle and the HUD blurred, as a player sees it.
void BM_PopupOverHudFrame720x1280(benchmark::State& state) {
    engine::RefPtr<engine::Scene> host;
    PlanetEngine* page = startBattle(state, 1.0, host);
    if (!page) return;
    page->displayPopup(VyrRatePopup::create());
    settle(nullptr, 60);
    const int blurredBefore = VyrEngineScene::INSTANCE->getBlurredDraws();
    state.counters["frame_ms"] = meteredFrames(state);
    battleCounters(state, blurredBefore);
    finish(host);
}
BENCHMARK(BM_PopupOverHudFrame720x1280)->Unit(benchmark::kMillisecond)->Iterations(120);

// The island at its overview, past its opening.
void BM_IslandFrame720x1280(benchmark::State& state) {
    if (!startPlayer(state, 1.0, 1)) return;
    PageRegistry::bindClass("IslandEngine", &createAbstractScene<IslandEngine>);
    PageRegistry::bindClass("VyrSunmerePage", &createAbstractScene<VyrSunmerePage>);
    PageRegistry::bindClass("TapPalletEngine", &createAbstractScene<TapPalletEngine>);
    engine::RefPtr<engine::Scene> scene(IslandEngine::scene());
    settle(scene.get(), 90);
    state.counters["frame_ms"] = meteredFrames(state);
    finish(scene);
}
BENCHMARK(BM_IslandFrame720x1280)->Unit(benchmark::kMillisecond)->Iterations(120);

// The story page (the comic introduction) playing its panels as a reader waits on them.
void BM_StoryPageFrame720x1280(benchmark::State& state) {
    if (!startPlayer(state, 1.0, 1)) return;
    engine::RefPtr<engine::Scene> scene(VyrIntroductionPage::scene());
    settle(scene.get(), 60);
    state.counters["frame_ms"] = meteredFrames(state);
    finish(scene);
}
BENCHMARK(BM_StoryPageFrame720x1280)->Unit(benchmark::kMillisecond)->Iterations(240);

}  // namespace
