#pragma once

/// The key of one published drop rate: a card prize of a rarity (currency 0, stars 2 to 5) or a
/// currency prize (1 credits, 2 diamonds, 3 prestige points).
struct RewardInfo {
    int stars = 0;
    int currency = 0;
};
