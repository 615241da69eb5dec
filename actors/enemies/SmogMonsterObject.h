#pragma once

#include "actors/enemies/AbstractEnemy.h"
#include "actors/enemies/EnemyPerformanceLoop.h"
#include "actors/enemies/EnemySmokeLayer.h"

/// Enemy kind 202: the clip "enemy_SmogMonster.zip", weak to Wind; sways while idle.
/// Between angry sequences it plays its idle sequence a number of times that alternates.
/// Shakes the screen at fixed frames of its clip.
class SmogMonsterObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
    void update(float dt) override;
    void doDead() override;

private:
    EnemyPerformanceLoop loop_;
    EnemySmokeLayer smoke_;
};
