#pragma once

#include "actors/enemies/AbstractEnemy.h"

/// Enemy kind 320: the clip "enemy_SmogMonsterSide.zip"; bobs while idle.
class SmogMonsterSideObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
};
