#pragma once

#include "actors/enemies/AbstractEnemy.h"

/// Enemy kind 204: the clip "enemy_ChemicalFactory2.zip", weak to Water; bobs while idle.
class ChemicalFactory2Object : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
};
