#pragma once

/// One power prize: shards of one power.
struct AbilityReward {
    int ability = 0;
    int quantity = 0;
};
