/*
 * Builds the city from its layout and hands the moving layers to the scroller, which does the
 * scrolling, wrapping and pulsing. The base set-up and menu come first because the layers are
 * looked up by name. The overlay is driven here, from the x of the first parallax sprite after the
 * scroller has moved it.
 */
#include "actors/locations/HorizontalCityScene.h"

#include <algorithm>
#include <cmath>

// The scroller keeps this scene's address and a lambda that captures it, so both hold only while
// the scene stays at that address.
HorizontalCityScene::HorizontalCityScene()
    : layers(this, [this](const engine::Node* node) { return getCalculatedWidth(node); }) {}

float HorizontalCityScene::getCalculatedWidth(const engine::Node* node) const {
    return node->contentSize().width * std::fabs(node->scaleX()) - 2.0f;
}

bool HorizontalCityScene::init() {
    fitWidth = false;
    AbstractAnimatedScene::init();
    useZippedMenu("bg_horizontal_city.zip");
    hideMarkers();
    static const char* const strips[] = {"sky", "skyline", "lighthaze", "fg1", "fg2",
                                         "fg3", "fg4",     "fg5",       "fg6", "fg_rail"};
    static const float stripSpeeds[] = {0.5f, 1.0f, 7.5f, 18.0f, 27.0f, 36.0f, 45.0f, 61.25f, 70.0f, 80.0f};
    for (int i = 0; i < 10; ++i) layers.addStrip(strips[i], stripSpeeds[i], true);
    layers.addParallax("parallaxSprite1", 12.0f);
    layers.addSpeedLines(120.0f, 100.0f, 7.0f);
    static const float phases[] = {50.0f, 153.0f, 89.0f};
    layers.addSunrays(phases);
    speedFactor = 1.0f;
    addOverlay("overlay2");
    return true;
}

void HorizontalCityScene::update(float dt) {
    AbstractAnimatedScene::update(dt);
    layers.scroll(lastStep, speedFactor);
    layers.pulseSunrays(sceneClock);
    layers.scrollSpeedLines(lastStep, speedFactor);
    // The overlay lights up while the near parallax sprite passes the middle of the stage.
    if (overlay && !layers.parallaxSprites.empty()) {
        const float x1 = layers.parallaxSprites.front().sprite->positionX();
        // At 200 units from the middle the distance is 0.5 and the opacity 82; from 400 units on,
        // the clamp keeps the overlay fully transparent.
        const float distance = std::min(std::max(std::fabs(x1 - STAGE_WIDTH / 2.0f) / 400.0f, 0.0f), 1.0f);
        overlay->setOpacity(static_cast<std::uint8_t>((1.0f - distance) * 165.0f));
    }
}
