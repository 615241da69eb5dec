#pragma once

/// The cores the calling thread may run on, as its affinity allows (a caller's taskset, a
/// container's cpuset): a bench that pins a child to one core picks it from these.
class AllowedCores {
public:
    /// The lowest-numbered allowed core; 0 when the affinity cannot be read.
    static int first();
};
