#pragma once

#include "actors/enemies/AbstractEnemy.h"

/// Enemy kind 313: the clip "enemy_MetalBird.zip"; bobs while idle.
class MetalBirdObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
};
