#pragma once

#include "actors/enemies/AbstractEnemy.h"

/// Enemy kind 103: the clip "enemy_ToxicWaste.zip", weak to Fire; bobs while idle.
class ToxicWasteObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
};
