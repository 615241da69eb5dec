/*
 * Calls addOverlay again after the grassland's set-up, and takes the overlay down to four fifths
 * after the grassland's step.
 */
#include "actors/locations/HorizontalLairScene.h"

bool HorizontalLairScene::init() {
    HorizontalGrassScene::init();
    addOverlay("overlay3");
    return true;
}

void HorizontalLairScene::update(float dt) {
    HorizontalGrassScene::update(dt);
    if (overlay) overlay->setOpacity(static_cast<std::uint8_t>(static_cast<float>(overlay->opacity()) * 0.8f));
}
