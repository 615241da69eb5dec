#pragma once

#include "actors/locations/HorizontalGrassScene.h"

/// Location 11, the villain's lair run sideways: the grassland's machinery with its own layout
/// and a dimmer overlay of its own.
class HorizontalLairScene : public HorizontalGrassScene {
public:
    bool init() override;
    void update(float dt) override;
    std::string getZipName() const override { return "bg_horizontal_lair.zip"; }
};
