/*
 * Brings the shared managers to a known battle state: folders, writer and clock first, then a
 * reset store, the actor classes, the heroes' levels and last the stage. Everything it touches is
 * shared by the process, so a later set-up replaces it.
 */
#include "bench/support/BattleBenchPlayer.h"

#include <cstdlib>

#include "actors/enemies/EnemyKinds.h"
#include "actors/heroes/CharacterKinds.h"
#include "actors/locations/LocationKinds.h"
#include "actors/powers/PowerAttackKinds.h"
#include "foundation/BigNumber.h"
#include "foundation/FileUtil.h"
#include "foundation/NumberUtil.h"
#include "state/KUserManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrGameManager.h"
#include "state/VyrUserManager.h"
#include "tests/support/TempFolder.h"

void setUpBattleBenchPlayer(double stage, long heroLevel) {
    const std::string base = testenv::makeProcessTempFolder("solvane-battle-bench");
    FileUtil::setWriteablePath(base);
    FileUtil::setCachePath(base);
    FileUtil::setBundlePath(std::string(SOLVANE_PACKAGE_DIR) + "/");
    FileUtil::setPackagePath(std::string(SOLVANE_PACKAGE_DIR) + "/../../solvane-package.zip");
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
        // A heroLevel of 0 or below picks the ladder, where hero 2 gets 40; a positive one goes to
        // all five heroes.
        const long level = heroLevel > 0 ? heroLevel : 20 + hero * 10;
        // The user store and the character manager are each told the level, so the two agree.
        user->setLevelForGladion(hero, level);
        heroes->setLevelForGladion(static_cast<GladionNS::Gladion>(hero), level);
    }
    BigNumber* number = BigNumber::create();
    number->setValue(stage);
    VyrGameManager::sharedManager()->setStage(number);
}
