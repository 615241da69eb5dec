#pragma once

#include "actors/locations/AbstractAnimatedScene.h"
#include "actors/locations/HorizontalScroller.h"

/// Location 7, the city: ten strips down to a fast rail, one parallax sprite whose passing lights
/// the overlay, speed lines and three pulsing sun rays.
class HorizontalCityScene : public AbstractAnimatedScene {
public:
    HorizontalCityScene();
    bool init() override;
    void update(float dt) override;
    float getCalculatedWidth(const engine::Node* node) const;

    HorizontalScroller layers;
    float speedFactor = 1.0f;
};
