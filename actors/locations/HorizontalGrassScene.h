#pragma once

#include <string>

#include "actors/locations/AbstractAnimatedScene.h"
#include "actors/locations/HorizontalScroller.h"

/// Location 1, the grassland: a landscape scrolling left in strips, two parallax sprites and a
/// fan of speed lines, under a flickering overlay. Base of the lair, arctic and low-grass runs.
class HorizontalGrassScene : public AbstractAnimatedScene {
public:
    HorizontalGrassScene();

    bool init() override;
    void update(float dt) override;
    virtual std::string getZipName() const { return "bg_horizontal_grass.zip"; }
    /// Tile width: content width x |scale x| - 2, so neighbouring tiles overlap by two units.
    virtual float getCalculatedWidth(const engine::Node* node) const;

    engine::Sprite* copySprite(engine::Sprite* sprite, int i) const { return layers.copySprite(sprite, i); }
    void checkNodePosition(engine::Node* node, float resetX) const { layers.checkNodePosition(node, resetX); }

    HorizontalScroller layers;
    float speedFactor = 1.0f;
    float parallaxSprite1Speed = 4.0f;
};
