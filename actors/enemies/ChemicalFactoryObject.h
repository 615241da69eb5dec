#pragma once

#include "actors/enemies/AbstractEnemy.h"

/// Enemy kind 203: the clip "enemy_ChemicalFactory.zip", weak to Water; bobs while idle.
class ChemicalFactoryObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
};
