#pragma once

#include "actors/powers/VyrPowerAttackDamageOverTime.h"

/// The Point(120.0f, 800.0f), 110.0f, 0.16f}, {engine::Point(580.0f, 800.0f), -110.0f, -2.52f}}:VyrPowerAttackEarthDamageOverTime_51dd7738f4339a693fb9a1a5df4233d4.png:animEarthDamageOverTimeExplosion.zip:1.0f, 0.382f, 0.618f:earth damage-over-time power (102): swipe-aimed attackers with an explosion at each hit.
class VyrPowerAttackEarthDamageOverTime : public VyrPowerAttackDamageOverTime {
public:
    bool init() override;
    std::string getZipName() const override { return "VyrPowerAttackEarthDamageOverTime.zip"; }
};
