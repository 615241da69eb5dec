#pragma once

#include <string>
#include <vector>

#include "state/AbilityReward.h"

/// One prize of a crate, event, boss or purchase, passed and stored by value. A new reward holds
/// nothing: no shards, no credits text, 0 diamonds and 0 prestige points.
struct CrateReward {
    std::vector<AbilityReward> abilities;
    /// The stored text form of a large number; empty means none.
    std::string credits;
    int diamonds = 0;
    int prestige = 0;

    /// A readable multi-line text of the reward, for logs.
    std::string toString() const;
};
