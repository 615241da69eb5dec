#pragma once

#include "actors/enemies/AbstractEnemy.h"

/// Enemy kind 316: the clip "enemy_MutantRat.zip"; bobs while idle.
class MutantRatObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
};
