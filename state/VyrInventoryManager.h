#pragma once

#include <cstddef>

/// The one-time conversion of the legacy gem inventory file "_inventory.json" into power shards.
/// Each gem becomes one shard of its power; the file is then deleted, readable or not.
///
/// A process-wide singleton; `sharedManager()` runs `initJSON()` on every call, and the work is done
/// at most once per process. Main thread only.
class VyrInventoryManager {
public:
    static const char* const INVENTORY_FILE_NAME;
    /// The legacy list holds one short entry per power gem; a longer file is set aside.
    static constexpr std::size_t MAX_FILE_BYTES = 1024u * 1024u;

    static VyrInventoryManager* sharedManager();
    /// Lets the next `sharedManager()` convert again (tests only).
    static void destroyForTesting();

    void initJSON();

private:
    VyrInventoryManager() = default;

    bool done_ = false;
};
