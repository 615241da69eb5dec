/*
 * Fills a scroller with strips, parallax sprites and speed lines from the menu that getZipName
 * picks, then moves them by the scene's step. Derived scenes change the layout, tile width or
 * parallax speed and reuse this init and update.
 */
#include "actors/locations/HorizontalGrassScene.h"

#include <cmath>

#include "engine/core/Node.h"

HorizontalGrassScene::HorizontalGrassScene()
    : layers(this, [this](const engine::Node* node) { return getCalculatedWidth(node); }) {}

float HorizontalGrassScene::getCalculatedWidth(const engine::Node* node) const {
    // Odd copies are mirrored by a negative scale x; without the absolute value their width would
    // come out negative.
    return node->contentSize().width * std::fabs(node->scaleX()) - 2.0f;
}

bool HorizontalGrassScene::init() {
    fitWidth = false;
    AbstractAnimatedScene::init();
    useZippedMenu(getZipName());
    hideMarkers();
    static const char* const required[] = {"sky", "skyline", "fg1", "fg2", "fg3", "fg4"};
    static const float speeds[] = {0.5f, 1.0f, 7.5f, 10.0f, 15.0f, 30.0f};
    for (int i = 0; i < 6; ++i) layers.addStrip(required[i], speeds[i], true);
    layers.addStrip("fg5", 30.0f, false);
    layers.addStrip("fg6", 30.0f, false);
    // The scroller copies the speed here, so a derived scene has to set it before this init runs.
    layers.addParallax("parallaxSprite1", parallaxSprite1Speed);
    layers.addParallax("parallaxSprite2", 80.0f);
    layers.addSpeedLines(80.0f, 100.0f, 6.0f);
    speedFactor = 1.0f;
    addOverlay("overlay1");
    return true;
}

void HorizontalGrassScene::update(float dt) {
    AbstractAnimatedScene::update(dt);
    layers.scroll(lastStep, speedFactor);
    layers.scrollSpeedLines(lastStep, speedFactor);
    updateOverlay();
}
