// The battle page's frame logic with one enemy on the field and the five heroes fighting, the HUD
// refreshed by the page and nothing drawn: one run is one `update`, so its time is the frame's
// logic cost. Measured at stage 100 and at stage 100,000, where every number is a large one.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "actors/enemies/EnemyKinds.h"
#include "actors/heroes/CharacterKinds.h"
#include "actors/locations/LocationKinds.h"
#include "actors/powers/PowerAttackKinds.h"
#include "battle/PlanetEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/HeadlessView.h"
#include "engine/core/Scene.h"
#include "foundation/BigNumber.h"
#include "foundation/FileUtil.h"
#include "foundation/NumberUtil.h"
#include "state/KUserManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrGameManager.h"
#include "state/VyrUserManager.h"

namespace {

void setUpBattle(double stageNumber) {
    char folder[] = "/tmp/solvane-battle-bench-XXXXXX";
    const char* made = mkdtemp(folder);
    const std::string base = made ? std::string(made) + "/" : std::string("/tmp/");
    FileUtil::setWriteablePath(base);
    FileUtil::setCachePath(base);
    FileUtil::setBundlePath(std::string(SOLVANE_SOURCE_DIR) + "/assets/data/");
    // Saves are measured elsewhere; here they are dropped.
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
    stage->setValue(stageNumber);
    VyrGameManager::sharedManager()->setStage(stage);
    auto& director = engine::Director::shared();
    director.reset();
    director.setGLView(engine::HeadlessView::create(720, 1140));
    director.setFixedDelta(1.0f / 60.0f);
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
    for (auto _ : state) {
        page->update(1.0f / 60.0f);
        engine::AutoreleasePool::shared().drain();
    }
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
