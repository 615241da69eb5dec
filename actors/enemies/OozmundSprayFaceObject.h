#pragma once

#include "actors/enemies/AbstractEnemy.h"

/// Enemy kind 319: the clip "enemy_OozmundSprayFace.zip"; bobs while idle.
class OozmundSprayFaceObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
};
