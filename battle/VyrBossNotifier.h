#pragma once

#include "scenes/timeline/QuillanMenuScene.h"

/// The boss warning as a clip of its own; the battle shows its warning from the same layout in a
/// plain clip, so nothing creates this one.
class VyrBossNotifier : public QuillanMenuScene {
public:
    static VyrBossNotifier* create();
    bool init() override;
};
