#pragma once

#include "actors/powers/VyrPowerAttackDamageOverTime.h"

/// The Point(120.0f, 800.0f), 110.0f, 0.16f}, {engine::Point(570.0f, 650.0f), -72.0f, 2.89f}}:VyrPowerAttackWaterDamageOverTime_2168d96ff0e0c4274d6505899f488dfc.png:animWaterDamageOverTimeExplosion.zip:1.5f, 0.618f, 0.382f:water damage-over-time power (403): swipe-aimed attackers with an explosion at each hit.
class VyrPowerAttackWaterDamageOverTime : public VyrPowerAttackDamageOverTime {
public:
    bool init() override;
    std::string getZipName() const override { return "VyrPowerAttackWaterDamageOverTime.zip"; }
};
