#pragma once

/// Why the buy-with-diamonds-pack popup opened; 0 is none.
namespace IAPPopupSourceTypeNS {
enum IAPPopupSourceType {
    NONE = 0,
    CRATE = 1,
    QUEST_SKIP = 2,
    POWER_UPGRADE = 3,
    DRONE_RETRY = 4,
    IDLE_DOUBLER = 5,
    VIP = 6,
};
}  // namespace IAPPopupSourceTypeNS
