#include "bench/support/AllowedCores.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <vector>

namespace {

std::vector<int> allowedCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cores;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return cores;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &set)) cores.push_back(core);
    }
    return cores;
}

bool pinTo(const std::vector<int>& cores) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int core : cores) CPU_SET(core, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

// A caller that ran the bench under taskset keeps its choice: the one-core run goes to a core of
// the caller's set, not core 0.
TEST(AllowedCores, TheFirstIsTheLowestCoreTheCallerAllows) {
    const std::vector<int> cores = allowedCores();
    ASSERT_FALSE(cores.empty());
    EXPECT_EQ(AllowedCores::first(), cores.front());
    if (cores.size() < 2) return;
    const std::vector<std::vector<int>> sets = {{cores.back()}, {cores[1], cores.back()}};
    for (const std::vector<int>& set : sets) {
        ASSERT_TRUE(pinTo(set));
        EXPECT_EQ(AllowedCores::first(), set.front());
    }
    ASSERT_TRUE(pinTo(cores));
}

}  // namespace
