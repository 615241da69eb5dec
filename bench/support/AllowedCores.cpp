/*
 * Reads the calling thread's affinity mask from the kernel and scans upward for the first set
 * core.
 */
#include "bench/support/AllowedCores.h"

#include <sched.h>

int AllowedCores::first() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &allowed)) return core;
    }
    return 0;
}
