#pragma once

#include <string>

/// The reward carried by the in-app message now shown, accepted within the weekly limits and
/// waiting to be credited.
struct BrazeReward {
    /// A large number's text; empty for none.
    std::string credits;
    int diamonds = 0;
    int prestigePoints = 0;

    bool isEmpty() const { return credits.empty() && diamonds == 0 && prestigePoints == 0; }
};
