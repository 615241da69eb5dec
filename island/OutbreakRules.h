#pragma once

#include <string>
#include <vector>

#include "state/CrateReward.h"

/// The event outbreak's sums: how far the personal bar is filled and what a milestone pays.
class OutbreakRules {
public:
    /// The bar's share at each mark: 0, then one entry per milestone (at most five).
    static constexpr float MARK_PERCENT[6] = {0.0f, 13.0f, 38.0f, 62.0f, 85.0f, 100.0f};
    static constexpr int MAX_MILESTONES = 5;

    /// The personal bar's fill, 0 to 1, for a score against rising milestones.
    static float getPersonalFraction(int score, const std::vector<int>& milestones);
    /// A milestone's reward text ("crate:steel,planetoids:2B,diamonds:5,prestige:7") at a rank;
    /// the crate type goes to `crateType` (-1 without a crate part).
    static CrateReward parseReward(const std::string& text, long long rank, int* crateType);
};
