#pragma once

/// The one-time conversion of the legacy gem inventory file "_inventory.json" into power shards.
/// Each gem becomes one shard of its power; the file is then deleted, readable or not.
///
/// A process-wide singleton; `sharedManager()` runs `initJSON()` on every call, and the work is done
/// at most once per process. Main thread only.
class VyrInventoryManager {
public:
    static const char* const INVENTORY_FILE_NAME;

    static VyrInventoryManager* sharedManager();
    /// Lets the next `sharedManager()` convert again (tests only).
    static void destroyForTesting();

    void initJSON();

private:
    VyrInventoryManager() = default;

    bool done_ = false;
};
