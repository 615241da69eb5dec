#pragma once

#include "actors/locations/AbstractAnimatedScene.h"
#include "actors/locations/HorizontalScroller.h"

/// Location 6, the jungle: eight strips, four parallax sprites, speed lines and three pulsing
/// sun rays under a flickering overlay.
class HorizontalJungleScene : public AbstractAnimatedScene {
public:
    HorizontalJungleScene();
    bool init() override;
    void update(float dt) override;
    float getCalculatedWidth(const engine::Node* node) const;

    HorizontalScroller layers;
    float speedFactor = 1.0f;
};
