// The battle page's frame logic with one enemy on the field and the five heroes fighting, the HUD
// refreshed by the page and nothing drawn: one run is one `update`, so its time is the frame's
// logic cost. Measured at stage 100 and at stage 100,000, where every number is a large one. The
// heroes are weak for the stage, so the same enemy stays on the field: the steady frame, without
// the loading of a new area's clips.
#include <benchmark/benchmark.h>

#include <string>

#include "actors/enemies/AbstractEnemy.h"
#include "battle/PlanetEngine.h"
#include "bench/support/BattleBenchPlayer.h"
#include "bench/support/BenchDirector.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

namespace {

void setUpBattle(double stageNumber) {
    setUpBattleBenchPlayer(stageNumber, 1);
    startBenchDirector();
    engine::AutoreleasePool::shared().drain();
}

void BM_BattleFrame(benchmark::State& state) {
    setUpBattle(static_cast<double>(state.range(0)));
    engine::RefPtr<engine::Scene> scene(PlanetEngine::scene());
    PlanetEngine* page = PlanetEngine::INSTANCE;
    if (!page) {
        state.SkipWithError("the battle page did not build");
        return;
    }
    // Past the intro and the first-frame checks, with the first enemy on the field.
    for (int frame = 0; frame < 120; ++frame) {
        page->update(1.0f / 60.0f);
        engine::AutoreleasePool::shared().drain();
    }
    AbstractEnemy* first = page->getEnemy();
    for (auto _ : state) {
        page->update(1.0f / 60.0f);
        engine::AutoreleasePool::shared().drain();
    }
    state.counters["same_enemy"] = page->getEnemy() == first ? 1.0 : 0.0;
    state.counters["has_enemy"] = page->getEnemy() ? 1.0 : 0.0;
    state.counters["has_hud"] = page->getHud() ? 1.0 : 0.0;
    state.counters["has_background"] = page->getBackgroundLayer() ? 1.0 : 0.0;
    page->doDie();
    scene.reset();
    engine::AutoreleasePool::shared().drain();
    engine::Director::shared().reset();
}

}  // namespace

BENCHMARK(BM_BattleFrame)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);
