#pragma once

#include "actors/enemies/AbstractEnemy.h"

/// Enemy kind 311: the clip "enemy_FutureFlierSide.zip"; bobs while idle.
class FutureFlierSideObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
};
