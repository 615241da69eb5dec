#pragma once

#include "actors/locations/HorizontalGrassScene.h"

/// Location 99, the grassland with tiles that overlap by half a unit; shown only behind pages.
class LowGrassScene : public HorizontalGrassScene {
public:
    bool init() override { return HorizontalGrassScene::init(); }
    void update(float dt) override { HorizontalGrassScene::update(dt); }
    std::string getZipName() const override { return "bg_horizontal_grass.zip"; }
    float getCalculatedWidth(const engine::Node* node) const override;
};
