#pragma once

#include "actors/enemies/AbstractEnemy.h"
#include "actors/enemies/EnemyPerformanceLoop.h"

/// Enemy kind 315: the clip "enemy_MutantPlantSide.zip"; bobs while idle.
/// Between angry sequences it plays its idle sequence a number of times that alternates.
class MutantPlantSideObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
    void update(float dt) override;

private:
    EnemyPerformanceLoop loop_;
};
