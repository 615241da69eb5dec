/*
 * Supplies only data: init() fills a Setup and returns what initWith() makes of it. Each attacker
 * row holds an arrow position, an arrow rotation and an aim angle in radians.
 */
#include "actors/powers/VyrPowerAttackWaterDamageOverTime.h"

bool VyrPowerAttackWaterDamageOverTime::init() {
    const Setup setup{403,
                      1.0f / 70.0f,
                      {{engine::Point(580.0f, 800.0f), -110.0f, -2.52f},
                       {engine::Point(120.0f, 800.0f), 110.0f, 0.16f},
                       {engine::Point(570.0f, 650.0f), -72.0f, 2.89f}},
                      "VyrPowerAttackWaterDamageOverTime_2168d96ff0e0c4274d6505899f488dfc.png",
                      "animWaterDamageOverTimeExplosion.zip",
                      1.5f,
                      0.618f,
                      0.382f};
    return initWith(setup);
}
