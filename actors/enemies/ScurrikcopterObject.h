#pragma once

#include "actors/enemies/AbstractEnemy.h"

/// Enemy kind 317: the clip "enemy_Scurrikcopter.zip"; bobs while idle.
class ScurrikcopterObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
};
