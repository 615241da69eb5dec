#pragma once

#include "actors/enemies/AbstractEnemy.h"

/// Enemy kind 324: the clip "enemy_ToxicSlime.zip"; bobs while idle.
class ToxicSlimeObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
};
