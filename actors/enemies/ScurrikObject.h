#pragma once

#include "actors/enemies/AbstractEnemy.h"

/// Enemy kind 306: the clip "enemy_Scurrik.zip", weak to Wind; sways while idle.
class ScurrikObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
};
