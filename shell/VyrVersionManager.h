#pragma once

/// The version gate: which build this is and which is the oldest that may still play. The boot
/// page shows the out-of-date screen when the minimum is above this build's version.
class VyrVersionManager {
public:
    /// This build's version.
    static int GAME_VERSION;

    /// The process's gate (it holds no state).
    static VyrVersionManager* sharedManager();

    /// The oldest version that may still play.
    int getMinimumVersion() const;
    /// Whether this build is older than the minimum, so the player must update.
    bool isUpdateRequired() const { return getMinimumVersion() > GAME_VERSION; }
};
