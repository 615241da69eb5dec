#pragma once

#include <vector>

class AbstractPowerAttack;

/// The eight power-attack classes by ability, and their registration with the power registry.
class PowerAttackKinds {
public:
    struct Kind {
        int ability;
        AbstractPowerAttack* (*factory)(int ability);
    };
    static const std::vector<Kind>& all();
    static void registerAll();
};
