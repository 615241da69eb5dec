#pragma once

#include <cstdint>

#include "engine/base/Object.h"
#include "foundation/BigNumber.h"

/// The session's running totals of credits earned and spent and enemies defeated, for the
/// developer tools. They are never saved: every start of the app counts from 0 again.
class DebugStats {
public:
    /// Every credit amount added to the player's total. Null until `sharedStats()` first runs.
    static engine::RefPtr<BigNumber> CREDITS_EARNED;
    /// Every credit amount removed from the player's total. Null until `sharedStats()` first runs.
    static engine::RefPtr<BigNumber> CREDITS_SPENT;
    /// Enemies defeated in the battle.
    static std::int64_t ENEMIES_KILLED;

    /// The process's statistics, made on first call (the application object calls it at launch);
    /// making them runs `init()`.
    static DebugStats* sharedStats();

    /// The two credit totals become new numbers of value 0, held for the process.
    void init();

    // What the owners of the totals call: each makes the statistics first when needed, so no
    // caller meets a missing total. A null amount adds nothing.
    static void addCreditsEarned(BigNumber* amount);
    static void addCreditsSpent(BigNumber* amount);
    static void addEnemyKilled();

private:
    DebugStats() { init(); }
};
