#pragma once

/// What a refund of the island gives and costs, and the refund itself: every island item and
/// every power upgrade is given back as prestige points for diamonds.
class IslandRefund {
public:
    /// Diamonds per this many prestige points refunded (at least one diamond).
    static constexpr int POINTS_PER_DIAMOND = 50;
    /// Upgrade levels of one power counted back at most.
    static constexpr int MAX_LEVELS_COUNTED = 10;

    /// Prestige points spent on island items and power upgrades.
    static int getRefundPrestigePoints();
    static int getRefundPrice(int prestigePoints);
    /// Clears the island holdings, resets every power to level 1, pays the points and takes the
    /// diamonds, and books the statistics and attributes. Nothing happens (false) unless both
    /// figures are above 0.
    static bool apply(int prestigePoints, int price);
};
