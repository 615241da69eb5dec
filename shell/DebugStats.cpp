/*
 * Keeps the session totals in statics that the first sharedStats call fills, which is why each
 * adder calls it first.
 */
#include "shell/DebugStats.h"

engine::RefPtr<BigNumber> DebugStats::CREDITS_EARNED;
engine::RefPtr<BigNumber> DebugStats::CREDITS_SPENT;
std::int64_t DebugStats::ENEMIES_KILLED = 0;

DebugStats* DebugStats::sharedStats() {
    static DebugStats stats;
    return &stats;
}

// A second call would restart both credit totals but leave ENEMIES_KILLED as it stands.
void DebugStats::init() {
    CREDITS_EARNED = BigNumber::create();
    CREDITS_SPENT = BigNumber::create();
}

void DebugStats::addCreditsEarned(BigNumber* amount) {
    sharedStats();
    if (amount && CREDITS_EARNED) CREDITS_EARNED->add(amount);
}

void DebugStats::addCreditsSpent(BigNumber* amount) {
    sharedStats();
    if (amount && CREDITS_SPENT) CREDITS_SPENT->add(amount);
}

void DebugStats::addEnemyKilled() {
    sharedStats();
    ++ENEMIES_KILLED;
}
