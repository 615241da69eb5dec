#pragma once

#include <string>

/// The recycling plant's sums: one recycled piece and the carbon bank's read-outs.
class RecyclingRules {
public:
    /// The carbon the bank holds at most; it opens from half of it.
    static constexpr int CARBON_MAX = 5000;
    static constexpr int CARBON_TO_OPEN = 2500;
    /// A tap hits a piece closer than this.
    static constexpr float HIT_RADIUS = 130.0f;
    /// Every eighth junk sprays orbs.
    static constexpr int ORB_SPRAY_EVERY = 8;

    /// Recycles one piece: junk down, carbon up, credits paid, the achievement counted.
    /// Answers the junk count before the change.
    static int recycleOne();
    /// The bar's fill within the current ten, never empty; full once the bank is.
    static float getBarFill(int carbon);
    /// Whether a hit reaching this carbon is a level-up of the bank (a new ten below the top).
    static bool isLevel(int carbon);
    /// The read-out after a hit: a blank on a level-up, "n/10", or "REACHED MAX!".
    static std::string getReadout(int carbon);
    static bool canOpenBank(int carbon) { return carbon >= CARBON_TO_OPEN; }
};
