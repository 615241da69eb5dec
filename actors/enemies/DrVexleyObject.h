#pragma once

#include "actors/enemies/AbstractEnemy.h"

/// Enemy kind 301: the clip "enemy_DrVexley.zip", weak to Heart; sways while idle.
/// Dies on frame 403 of its clip.
class DrVexleyObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
    void doDead() override;
};
