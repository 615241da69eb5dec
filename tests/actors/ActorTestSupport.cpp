/*
 * Puts up and clears the shared state the actor tests run on: parsed power data, registered kinds
 * and a bare battle page installed as the live one. An idle enemy is made on request by running a
 * new can through its 18 spawning updates.
 */
#include "tests/actors/ActorTestSupport.h"

#include "actors/enemies/EnemyKinds.h"
#include "actors/heroes/CharacterKinds.h"
#include "actors/powers/PowerAttackKinds.h"

namespace actortest {

void ActorFixture::SetUp() {
    RulesFixture::SetUp();
    // The powers and their owners as the package gives them.
    VyrAbilityManager::sharedManager()->parseAbilities(
        readWholeFile(std::string(SOLVANE_SOURCE_DIR) + "/assets/data/abilities.json"));
    EnemyKinds::registerAll();
    CharacterKinds::registerAll();
    PowerAttackKinds::registerAll();
    PlanetEngine::resetStaticsForTesting();
    battle = engine::RefPtr<TestBattle>::adopt(new TestBattle());
    PlanetEngine::INSTANCE = battle.get();
}

void ActorFixture::TearDown() {
    if (battle) battle->holdEnemy(nullptr);
    PlanetEngine::INSTANCE = nullptr;
    battle = nullptr;
    // What the test left in the pool is released here, while the rules fixture is still up.
    engine::AutoreleasePool::shared().drain();
    PlanetEngine::resetStaticsForTesting();
    RulesFixture::TearDown();
}

AbstractEnemy* ActorFixture::idleEnemy() {
    clips.add("enemy_Can.zip", Clips::enemy(40));
    AbstractEnemy* enemy = VyrEnemyManager::sharedManager()->createByType(EnemyNS::CAN);
    if (!enemy) return nullptr;
    updates(enemy, 18);
    battle->holdEnemy(enemy);
    return enemy;
}

}  // namespace actortest
