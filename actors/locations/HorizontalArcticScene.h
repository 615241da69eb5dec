#pragma once

#include "actors/locations/HorizontalGrassScene.h"

/// Location 10, the arctic: the grassland's machinery with its own layout, a fast near parallax
/// sprite, falling snow in front of everything and a brighter overlay.
class HorizontalArcticScene : public HorizontalGrassScene {
public:
    HorizontalArcticScene() { parallaxSprite1Speed = 50.0f; }
    bool init() override;
    void update(float dt) override;
    std::string getZipName() const override { return "bg_horizontal_arctic.zip"; }
};
