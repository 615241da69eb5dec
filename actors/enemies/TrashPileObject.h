#pragma once

#include "actors/enemies/AbstractEnemy.h"

/// Enemy kind 106: the clip "enemy_TrashPile.zip", weak to Water; bobs while idle.
class TrashPileObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
};
