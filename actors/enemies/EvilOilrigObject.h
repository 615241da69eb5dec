#pragma once

#include "actors/enemies/AbstractEnemy.h"

/// Enemy kind 310: the clip "enemy_EvilOilrig.zip"; bobs while idle.
/// Dies on frame 186 of its clip.
class EvilOilrigObject : public AbstractEnemy {
public:
    bool init() override;
    void updateStateIdle(float dt) override;
    void doDead() override;
};
