#pragma once

#include "actors/enemies/AbstractEnemy.h"

/// Enemy kind 318: the clip "enemy_OozmundSpray.zip"; bobs while idle.
class OozmundSprayObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
};
