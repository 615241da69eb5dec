#pragma once

#include <string>

/// What the battle's time-away simulation earned: credits (a large number's text form) and the
/// junk monsters defeated.
struct IdleEarningsReward {
    std::string credits;
    int junk = 0;
};
