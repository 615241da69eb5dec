#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Node;
}

/// How the crate screens open the buy-with-diamonds-pack popup and watch it close.
///
/// The popup belongs to the shop's screens; its creation and its close state arrive through
/// these hooks, registered at start-up. Without a creation hook nothing opens and the opener
/// carries on as after a popup that was never made.
class BuyDiamondsLink {
public:
    struct Hooks {
        /// `VyrBuyWithIAPPopup::POPUP_SOURCE_TYPE`, `POPUP_SOURCE_CRATE_TYPE`, `DIAMONDS_NEEDED` :=
        /// the arguments, then `create()`; missing: none.
        std::function<engine::Node*(int sourceType, const std::string& crateName, std::int64_t needed)> create;
        /// The popup's `closeState` (0 open, 1 closing, 2 removed), read and written; missing: 0.
        std::function<int(engine::Node*)> closeState;
        std::function<void(engine::Node*, int)> setCloseState;
        /// `VyrBuyWithIAPPopup::DIAMONDS_NEEDED`; missing: 0.
        std::function<std::int64_t()> diamondsNeeded;
    };

    static void setHooks(Hooks hooks);
    static const Hooks& hooks();

    /// A new popup for the shortfall, added to the parent; none when it cannot be made.
    static engine::Node* open(engine::Node* parent, int sourceType, const std::string& crateName, std::int64_t needed);
    /// Whether the popup has begun closing (close state 1).
    static bool isClosing(engine::Node* popup);
    /// Sets the popup's close state to 1, as its own close does.
    static void markClosing(engine::Node* popup);
    static std::int64_t diamondsNeeded();

    /// Why the popup opens: a crate, a power activation, a drone retry.
    static constexpr int SOURCE_CRATE = 1;
    static constexpr int SOURCE_POWER_UPGRADE = 3;
    static constexpr int SOURCE_DRONE_RETRY = 4;
};
