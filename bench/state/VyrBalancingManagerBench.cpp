// One frame's worth of the rule questions the battle asks at stage 10,000: the health of the enemy
// on screen, the credits its kill pays, one tap's damage, the DPS of the five heroes and the draw
// of the next enemy's kind. Each run stands for one frame, so its time is the frame's rule cost.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "foundation/BigNumber.h"
#include "foundation/FileUtil.h"
#include "foundation/NumberUtil.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrEnemyManager.h"
#include "state/VyrGameManager.h"
#include "state/VyrLocationManager.h"
#include "state/VyrUserManager.h"
#include "tests/support/TempFolder.h"

namespace {

void setUpStage10000() {
    const std::string base = testenv::makeProcessTempFolder("solvane-rules-bench");
    FileUtil::setWriteablePath(base);
    FileUtil::setCachePath(base);
    FileUtil::setAsyncWriter(nullptr);
    NumberUtil::setFixedTime(1700000000);
    VyrUserManager* user = VyrUserManager::sharedManager();
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    for (int hero = 1; hero <= 5; ++hero) {
        user->setLevelForGladion(hero, 400 + hero * 50);
        heroes->setLevelForGladion(static_cast<GladionNS::Gladion>(hero), 400 + hero * 50);
        user->getBaseDPSForGladion(hero);
    }
    user->addToTotalPrestigePoints(2500, TrackingSourceNS::Other);
    BigNumber* stage = BigNumber::create();
    stage->setValue(10000.0);
    VyrGameManager::sharedManager()->setStage(stage);
    VyrEnemyManager::sharedManager()->setTypeByInternalName("Trash", "Normal");
    engine::AutoreleasePool::shared().drain();
}

void BM_BattleRulesOneFrameAtStage10000(benchmark::State& state) {
    setUpStage10000();
    VyrBalancingManager* balance = VyrBalancingManager::sharedManager();
    VyrEnemyManager* enemies = VyrEnemyManager::sharedManager();
    const int location = VyrLocationManager::sharedManager()->getCurrentLocation();
    for (auto _ : state) {
        BigNumber* health = balance->calculateHealthForEnemy(102);
        BigNumber* credits = balance->getCreditsForEnemy(enemies->getTypeForEnemy(102));
        BigNumber* tap = balance->getActiveTapDamage();
        benchmark::DoNotOptimize(health);
        benchmark::DoNotOptimize(credits);
        benchmark::DoNotOptimize(tap);
        for (int hero = 1; hero <= 5; ++hero) {
            benchmark::DoNotOptimize(balance->getActiveDPSForGladion(static_cast<GladionNS::Gladion>(hero)));
        }
        benchmark::DoNotOptimize(VyrEnemyManager::drawJunkForLocation(location));
        // A frame ends by releasing what it handed to the pool.
        engine::AutoreleasePool::shared().drain();
    }
}
BENCHMARK(BM_BattleRulesOneFrameAtStage10000)->Unit(benchmark::kMicrosecond);

}  // namespace
