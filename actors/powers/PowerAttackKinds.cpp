/*
 * Pairs ability numbers with factories for the attack classes and hands the pairs to
 * VyrAbilityManager. Nothing is registered at load time; the registry gets these entries when
 * registerAll is called.
 */
#include "actors/powers/PowerAttackKinds.h"

#include "actors/powers/VyrPowerAttackEarthDamageOverTime.h"
#include "actors/powers/VyrPowerAttackEarthUppercut.h"
#include "actors/powers/VyrPowerAttackFireMeteor.h"
#include "actors/powers/VyrPowerAttackHeartBirds.h"
#include "actors/powers/VyrPowerAttackHeartOctopus.h"
#include "actors/powers/VyrPowerAttackWaterDamageOverTime.h"
#include "actors/powers/VyrPowerAttackWaterGeyser.h"
#include "actors/powers/VyrPowerAttackWindWhirlwind.h"
#include "state/VyrAbilityManager.h"

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. The earth classes also write their numbers, 102 and 107, into ability_ during init,
// so a key changed here must be changed there too.
const std::vector<PowerAttackKinds::Kind>& PowerAttackKinds::all() {
    static const std::vector<Kind> kinds = {
        {102, &AbstractPowerAttack::createPowerAttackObject<VyrPowerAttackEarthDamageOverTime>},
        {107, &AbstractPowerAttack::createPowerAttackObject<VyrPowerAttackEarthUppercut>},
        {203, &AbstractPowerAttack::createPowerAttackObject<VyrPowerAttackFireMeteor>},
        {307, &AbstractPowerAttack::createPowerAttackObject<VyrPowerAttackWindWhirlwind>},
        {403, &AbstractPowerAttack::createPowerAttackObject<VyrPowerAttackWaterDamageOverTime>},
        {404, &AbstractPowerAttack::createPowerAttackObject<VyrPowerAttackWaterGeyser>},
        {501, &AbstractPowerAttack::createPowerAttackObject<VyrPowerAttackHeartBirds>},
        {504, &AbstractPowerAttack::createPowerAttackObject<VyrPowerAttackHeartOctopus>},
    };
    return kinds;
}

void PowerAttackKinds::registerAll() {
    for (const Kind& kind : all()) VyrAbilityManager::setPowerAttackFactory(kind.ability, kind.factory);
}
