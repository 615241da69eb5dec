/*
 * Loads the jungle menu, registers its strips, parallax sprites, speed lines and sun rays with the
 * scroller, and moves them on each update. The scroller calls back into this scene for the tile
 * width, while the scene passes it the step and the clock.
 */
#include "actors/locations/HorizontalJungleScene.h"

#include <cmath>

#include "engine/core/Node.h"

HorizontalJungleScene::HorizontalJungleScene()
    : layers(this, [this](const engine::Node* node) { return getCalculatedWidth(node); }) {}

float HorizontalJungleScene::getCalculatedWidth(const engine::Node* node) const {
    return node->contentSize().width * std::fabs(node->scaleX()) - 2.0f;
}

bool HorizontalJungleScene::init() {
    fitWidth = false;
    AbstractAnimatedScene::init();
    useZippedMenu("bg_horizontal_jungle.zip");
    hideMarkers();
    static const char* const strips[] = {"sky", "skyline", "fg1", "fg2", "fg3", "fg4", "fg5", "fg6"};
    static const float stripSpeeds[] = {0.5f, 1.0f, 7.5f, 10.0f, 15.0f, 30.0f, 45.0f, 50.0f};
    for (int i = 0; i < 8; ++i) layers.addStrip(strips[i], stripSpeeds[i], true);
    static const float parallaxSpeeds[] = {4.0f, 2.0f, 1.25f, 60.0f};
    // The layout numbers these sprites from 1, the speed table from 0.
    for (int i = 0; i < 4; ++i) layers.addParallax("parallaxSprite" + std::to_string(i + 1), parallaxSpeeds[i]);
    layers.addSpeedLines(80.0f, 100.0f, 6.0f);
    // At clock 0 the first ray is halfway through its fade in, the second just past halfway
    // through its fade out, and the third nearly full.
    static const float phases[] = {50.0f, 153.0f, 89.0f};
    layers.addSunrays(phases);
    speedFactor = 1.0f;
    addOverlay("overlay1");
    return true;
}

void HorizontalJungleScene::update(float dt) {
    AbstractAnimatedScene::update(dt);
    layers.scroll(lastStep, speedFactor);
    layers.pulseSunrays(sceneClock);
    layers.scrollSpeedLines(lastStep, speedFactor);
    updateOverlay();
}
