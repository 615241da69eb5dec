#pragma once

/// Where prestige points come from or go to, for analytics.
namespace TrackingSourceNS {
enum TrackingSource {
    Other = 1,
    Stages = 2,
    Boss = 3,
    Chests = 4,
    Murkhul = 5,
    InAppMessage = 6,
    SunmereItem = 50,
    PowerUpgrade = 51,
};
}  // namespace TrackingSourceNS
