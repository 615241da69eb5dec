#pragma once

#include "scenes/timeline/QuillanMenuScene.h"

/// The speed-up notice on the battle's foreground; the battle can show it but nothing asks it to.
class VyrSpeedUpNotifier : public QuillanMenuScene {
public:
    static VyrSpeedUpNotifier* create();
    bool init() override;
};
