/*
 * Plays one pass of the clip and derives its hits from frame labels, since the loop-start callback
 * does nothing.
 */
#include "actors/powers/VyrPowerAttackHeartOctopus.h"

#include "platform/SoundTypes.h"

bool VyrPowerAttackHeartOctopus::init() {
    if (!AbstractPowerAttack::init()) return false;
    ability_ = 504;
    loops_ = 1;
    manyTargets_ = true;
    useZippedMenu("VyrPowerAttackHeartOctopus.zip");
    playSound(SoundTypeNS::OCTOPUS_8, false, 1.0f, 1.0f);
    return true;
}

void VyrPowerAttackHeartOctopus::update(float dt) {
    AbstractPowerAttack::update(dt);
    const std::string label = currentFrameLabel();
    if (label.rfind("hit", 0) != 0) return;
    const bool finale = label == "hit7";
    // Both values are set before the hit: "hit3" gives no targets and shake 2, "hit7" targets and
    // shake 3.
    spawnsTargets_ = finale;
    screenShake_ = finale ? 3.0f : 2.0f;
    thing1();
}
