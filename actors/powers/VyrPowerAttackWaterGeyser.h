#pragma once

#include "actors/powers/AbstractPowerAttack.h"

/// The water power (404): one hit with a splash over the screen, its tap targets in the
/// battle's geyser row.
class VyrPowerAttackWaterGeyser : public AbstractPowerAttack {
public:
    bool init() override;
    void doLoopStartLogic() override;
    int getPreferredDepth() const override { return 1; }
};
