#pragma once

#include "actors/enemies/AbstractEnemy.h"

/// Enemy kind 322: the clip "enemy_ToxicMonster.zip"; bobs while idle.
class ToxicMonsterObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
};
