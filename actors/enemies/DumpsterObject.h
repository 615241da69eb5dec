#pragma once

#include "actors/enemies/AbstractEnemy.h"

/// Enemy kind 105: the clip "enemy_Dumpster.zip", weak to Water; bobs while idle.
class DumpsterObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
};
