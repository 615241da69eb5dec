#pragma once

#include <string>
#include <vector>

#include "state/VyrEnemyManager.h"

/// The 37 enemy classes by kind, and their registration with the enemy catalogue at start-up.
class EnemyKinds {
public:
    struct Kind {
        int kind;
        /// The stem of the clip "enemy_<internal name>.zip".
        const char* internalName;
        VyrEnemyManager::Built (*factory)(int kind);
    };
    static const std::vector<Kind>& all();
    static void registerAll();
};
