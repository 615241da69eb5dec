#pragma once

#include "actors/powers/AbstractPowerAttack.h"

/// The fire power (203): meteors fall in ten passes of the clip's loop, each pass one hit with a
/// strong screen shake, the fire explosion and one tap target in the middle.
class VyrPowerAttackFireMeteor : public AbstractPowerAttack {
public:
    bool init() override;
    void doLoopStartLogic() override { thing1(); }
    int getPreferredDepth() const override { return 1; }
};
