#pragma once

#include <cstdint>
#include <string>

/// The progress as of the last accepted cloud upload, which the cloud-save popup shows.
class CloudSyncInfo {
public:
    /// The synced values the player state holds now.
    static CloudSyncInfo fromSyncedValues();

    /// The display form of the synced credits.
    std::string credits;
    std::int64_t diamonds = 0;
    std::int64_t prestigePoints = 0;
    std::int64_t rank = 0;
    /// Statistic 19.
    std::int64_t prestigeCount = 0;
};
