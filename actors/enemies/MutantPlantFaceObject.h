#pragma once

#include "actors/enemies/AbstractEnemy.h"

/// Enemy kind 314: the clip "enemy_MutantPlantFace.zip"; bobs while idle.
class MutantPlantFaceObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
};
