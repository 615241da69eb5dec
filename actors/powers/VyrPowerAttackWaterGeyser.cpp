/*
 * Sets up a single-loop attack with many targets, and adds a screen effect to the hit at loop
 * start.
 */
#include "actors/powers/VyrPowerAttackWaterGeyser.h"

#include "actors/stage/ActorStage.h"
#include "platform/SoundTypes.h"

bool VyrPowerAttackWaterGeyser::init() {
    if (!AbstractPowerAttack::init()) return false;
    ability_ = 404;
    screenShake_ = 2.0f;
    loops_ = 1;
    manyTargets_ = true;
    useZippedMenu("VyrPowerAttackWaterGeyser.zip");
    playSound(SoundTypeNS::GEYSER, false, 1.0f, 1.0f);
    return true;
}

void VyrPowerAttackWaterGeyser::doLoopStartLogic() {
    thing1();
    // Without a live stage the hit still happens, just without the splash.
    if (ActorStage* battle = ActorStage::current()) battle->doGlass();
}
