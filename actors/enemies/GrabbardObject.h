#pragma once

#include "actors/enemies/AbstractEnemy.h"
#include "actors/enemies/EnemyPerformanceLoop.h"

/// Enemy kind 304: the clip "enemy_Grabbard.zip"; bobs while idle.
/// Between angry sequences it plays its idle sequence a number of times that alternates.
/// Dies on frame 26 of its clip.
class GrabbardObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
    void update(float dt) override;
    void doDead() override;

private:
    EnemyPerformanceLoop loop_;
};
