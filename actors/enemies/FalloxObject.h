#pragma once

#include "actors/enemies/AbstractEnemy.h"
#include "actors/enemies/EnemyPerformanceLoop.h"

/// Enemy kind 302: the clip "enemy_Fallox.zip", weak to Fire; sways while idle.
/// Between angry sequences it plays its idle sequence a number of times that alternates.
/// Shakes the screen at fixed frames of its clip.
/// Dies on frame 104 of its clip.
class FalloxObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
    void update(float dt) override;
    void doDead() override;

private:
    EnemyPerformanceLoop loop_;
};
