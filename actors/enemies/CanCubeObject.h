#pragma once

#include "actors/enemies/AbstractEnemy.h"

/// Enemy kind 108: the clip "enemy_CanCube.zip", weak to Fire; bobs while idle.
class CanCubeObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
};
