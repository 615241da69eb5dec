#pragma once

#include "actors/enemies/AbstractEnemy.h"

/// Enemy kind 321: the clip "enemy_TentacleMutant.zip"; bobs while idle.
class TentacleMutantObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
};
