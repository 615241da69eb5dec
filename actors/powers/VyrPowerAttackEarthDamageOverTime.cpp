/*
 * Feeds the shared damage-over-time init its values for power 102; they are matched to Setup's
 * fields by position, so swapping fields of one type there would silently swap values here.
 */
#include "actors/powers/VyrPowerAttackEarthDamageOverTime.h"

bool VyrPowerAttackEarthDamageOverTime::init() {
    const Setup setup{102,
                      1.0f / 45.0f,
                      {{engine::Point(570.0f, 650.0f), -72.0f, 2.89f},
                       {engine::Point(120.0f, 800.0f), 110.0f, 0.16f},
                       {engine::Point(580.0f, 800.0f), -110.0f, -2.52f}},
                      "VyrPowerAttackEarthDamageOverTime_51dd7738f4339a693fb9a1a5df4233d4.png",
                      "animEarthDamageOverTimeExplosion.zip",
                      1.0f,
                      0.382f,
                      0.618f};
    return initWith(setup);
}
