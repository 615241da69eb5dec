#pragma once

#include "scenes/timeline/QuillanMenuScene.h"

/// The banner that tells the player a boss fight was lost; the battle plays the boss-fail
/// transition when it reaches its last frame.
class VyrBossFailNotifier : public QuillanMenuScene {
public:
    static constexpr const char* LAYOUT = "VyrBossFailedNotifier.zip";

    /// Autoreleased; null when `init` fails.
    static VyrBossFailNotifier* create();
    bool init() override;

protected:
    VyrBossFailNotifier() = default;
};
