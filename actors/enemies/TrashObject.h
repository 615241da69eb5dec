#pragma once

#include "actors/enemies/AbstractEnemy.h"

/// Enemy kind 102: the clip "enemy_Trash.zip", weak to Fire; bobs while idle.
class TrashObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
};
