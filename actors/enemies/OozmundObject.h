#pragma once

#include "actors/enemies/AbstractEnemy.h"

/// Enemy kind 305: the clip "enemy_Oozmund.zip", weak to Wind; sways while idle.
class OozmundObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
};
