#pragma once

#include "actors/enemies/AbstractEnemy.h"

/// Enemy kind 323: the clip "enemy_ToxicMonsterSide.zip"; bobs while idle.
class ToxicMonsterSideObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
};
