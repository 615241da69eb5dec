#pragma once

#include "actors/enemies/AbstractEnemy.h"

/// Enemy kind 101: the clip "enemy_Can.zip", weak to Heart; bobs while idle.
class CanObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
};
