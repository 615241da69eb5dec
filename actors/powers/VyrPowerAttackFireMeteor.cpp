/*
 * Configures the base attack for ten loops and starts its clip and whistle, but only once the base
 * init has succeeded.
 */
#include "actors/powers/VyrPowerAttackFireMeteor.h"

#include "platform/SoundTypes.h"

bool VyrPowerAttackFireMeteor::init() {
    if (!AbstractPowerAttack::init()) return false;
    ability_ = 203;
    screenShake_ = 6.0f;
    loops_ = 10;
    manyTargets_ = false;
    hitSound_ = SoundTypeNS::EXPLOSION_FIRE;
    useZippedMenu("VyrPowerAttackFireMeteor.zip");
    playSound(SoundTypeNS::BOMB_WHISTLE06, false, 1.0f, 1.0f);
    return true;
}
