#pragma once

#include "actors/powers/AbstractPowerAttack.h"

/// The second heart power (504): hits on every frame whose label begins with "hit"; only
/// "hit7" spawns the tap targets and shakes harder.
class VyrPowerAttackHeartOctopus : public AbstractPowerAttack {
public:
    bool init() override;
    void update(float dt) override;
    void doLoopStartLogic() override {}
    int getPreferredDepth() const override { return 1; }
};
