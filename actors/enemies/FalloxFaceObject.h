#pragma once

#include "actors/enemies/AbstractEnemy.h"
#include "actors/enemies/EnemyPerformanceLoop.h"

/// Enemy kind 309: the clip "enemy_FalloxFace.zip"; bobs while idle.
/// Between angry sequences it plays its idle sequence a number of times that alternates.
/// Shakes the screen at fixed frames of its clip.
/// Dies on frame 111 of its clip.
class FalloxFaceObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
    void update(float dt) override;
    void doDead() override;

private:
    EnemyPerformanceLoop loop_;
};
