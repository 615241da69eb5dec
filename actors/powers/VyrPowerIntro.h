#pragma once

#include "scenes/timeline/QuillanMenuScene.h"
#include "state/GameTypes.h"

/// An introduction clip for a power, kept beside the banner; the battle shows the banner
/// (`VyrPowerAnnouncement`) instead and nothing creates this one.
class VyrPowerIntro : public QuillanMenuScene {
public:
    static VyrPowerIntro* create();
    bool init() override { return QuillanMenuScene::init(); }
    GladionNS::Gladion getGladionType() const { return GladionNS::NONE; }
};
