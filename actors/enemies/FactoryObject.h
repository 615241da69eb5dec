#pragma once

#include "actors/enemies/AbstractEnemy.h"

/// Enemy kind 205: the clip "enemy_Factory.zip", weak to Wind; bobs while idle.
class FactoryObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
};
