#pragma once

#include "actors/locations/FallingHoleScene.h"

/// Location 9, the bottomless sewer: the pit's fall down a sewer shaft.
class FallingSewerScene : public FallingHoleScene {
public:
    bool init() override { return FallingHoleScene::init(); }
    void update(float dt) override { FallingHoleScene::update(dt); }
    std::string getZipName() const override { return "bg_fall_sewer.zip"; }
};
