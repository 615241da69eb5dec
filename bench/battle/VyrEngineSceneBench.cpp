// One drawn battle frame at 720 x 1280 on the offscreen driver: the host scene with the location
// background, the battle page with its enemy and five heroes, and the full HUD, against an empty
// frame (clear and swap) in the same run. Each iteration is one director frame finished on the GPU
// side, so the software renderer's work is counted; "ratio" is the battle frame over the empty one.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "actors/enemies/EnemyKinds.h"
#include "actors/heroes/CharacterKinds.h"
#include "actors/locations/LocationKinds.h"
#include "actors/powers/PowerAttackKinds.h"
#include "battle/PlanetEngine.h"
#include "battle/VyrEngineScene.h"
#include "battle/VyrHud.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/GLView.h"
#include "foundation/BigNumber.h"
#include "foundation/FileUtil.h"
#include "foundation/NumberUtil.h"
#include "state/KUserManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrGameManager.h"
#include "state/VyrUserManager.h"

namespace {

engine::GLView* offscreenView() {
    static engine::GLView* shared = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::GLView* made = engine::GLView::create(720, 1280);
        if (made) made->retain();
        return made;
    }();
    if (shared) shared->makeCurrent();
    return shared;
}

void startDirector() {
    engine::Director& director = engine::Director::shared();
    director.reset();
    director.setContentScaleFactor(1.0f);
    director.setGLView(offscreenView());
    director.setFixedDelta(1.0f / 60.0f);
    director.restoreGLDefaults();
    director.startAnimation();
}

void setUpPlayer() {
    char folder[] = "/tmp/solvane-hud-bench-XXXXXX";
    const char* made = mkdtemp(folder);
    const std::string base = made ? std::string(made) + "/" : std::string("/tmp/");
    FileUtil::setWriteablePath(base);
    FileUtil::setCachePath(base);
    // Data, layouts and images from the built package, unzipped.
    FileUtil::setBundlePath(std::string(SOLVANE_PACKAGE_DIR) + "/");
    FileUtil::setPackagePath(std::string(SOLVANE_PACKAGE_DIR) + "/../../solvane-package.zip");
    FileUtil::setAsyncWriter([](const std::string&, const std::string&) { return true; });
    NumberUtil::setFixedTime(1700000000);
    KUserManager::resetForTesting();
    EnemyKinds::registerAll();
    CharacterKinds::registerAll();
    PowerAttackKinds::registerAll();
    LocationKinds::registerAll();
    VyrUserManager* user = VyrUserManager::sharedManager();
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    for (int hero = 1; hero <= 5; ++hero) {
        user->setLevelForGladion(hero, 20 + hero * 10);
        heroes->setLevelForGladion(static_cast<GladionNS::Gladion>(hero), 20 + hero * 10);
    }
    BigNumber* stage = BigNumber::create();
    stage->setValue(12.0);
    VyrGameManager::sharedManager()->setStage(stage);
}

// Milliseconds of one finished director frame, averaged over the timed loop.
double timedFrames(benchmark::State& state) {
    engine::Director& director = engine::Director::shared();
    double total = 0.0;
    long count = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        director.stepFrame();
        glFinish();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++count;
        engine::AutoreleasePool::shared().drain();
    }
    return count > 0 ? total / static_cast<double>(count) : 0.0;
}

double emptyFrameMs = 0.0;

void BM_FrameClearAndSwap720x1280(benchmark::State& state) {
    if (!offscreenView()) {
        state.SkipWithError("no offscreen GL view");
        return;
    }
    startDirector();
    engine::Director::shared().runScene(engine::Scene::create());
    engine::Director::shared().stepFrame();
    emptyFrameMs = timedFrames(state);
    engine::Director::shared().reset();
    engine::AutoreleasePool::shared().drain();
}
BENCHMARK(BM_FrameClearAndSwap720x1280)->Unit(benchmark::kMillisecond);

void BM_BattleFrameWithHud720x1280(benchmark::State& state) {
    if (!offscreenView()) {
        state.SkipWithError("no offscreen GL view");
        return;
    }
    setUpPlayer();
    startDirector();
    engine::RefPtr<engine::Scene> host(PlanetEngine::scene());
    PlanetEngine* page = PlanetEngine::INSTANCE;
    if (!page || !VyrEngineScene::INSTANCE) {
        state.SkipWithError("the battle did not build");
        return;
    }
    engine::Director& director = engine::Director::shared();
    director.runScene(host.get());
    // Past the opening blur and the first-frame checks, with the first enemy on the field.
    for (int frame = 0; frame < 150; ++frame) {
        director.stepFrame();
        engine::AutoreleasePool::shared().drain();
    }
    const double battleMs = timedFrames(state);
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
