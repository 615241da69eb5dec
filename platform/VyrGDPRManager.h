#pragma once

/// Forwards the player's privacy consent to the Java layer's analytics and advert libraries.
class VyrGDPRManager {
public:
    /// Sends the complete current state, whichever choice changed: targeted ads, performance
    /// tracking (both as stored), then the opt-in itself, each as 1 or 0.
    static void setGDPROptedIn(bool optedIn);
};
