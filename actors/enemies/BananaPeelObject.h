#pragma once

#include "actors/enemies/AbstractEnemy.h"

/// Enemy kind 107: the clip "enemy_BananaPeel.zip", weak to Fire; bobs while idle.
class BananaPeelObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
};
