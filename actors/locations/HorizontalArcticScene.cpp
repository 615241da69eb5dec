/*
 * Runs the grassland's set-up and step first, then adds snow to the first layer and raises the
 * overlay opacity that the step left.
 */
#include "actors/locations/HorizontalArcticScene.h"

#include <algorithm>

#include "scenes/kit/ParticleSystem.h"

bool HorizontalArcticScene::init() {
    parallaxSprite1Speed = 50.0f;
    HorizontalGrassScene::init();
    if (ParticleSystem* snow = ParticleSystem::create("snow1")) {
        snow->setScale(1.5f);
        snow->setPosition(engine::Point(STAGE_WIDTH * 1.5f, STAGE_HEIGHT * 0.55f));
        if (engine::Layer* content = getFirstLayer()) content->addChild(snow);
    }
    return true;
}

void HorizontalArcticScene::update(float dt) {
    HorizontalGrassScene::update(dt);
    if (overlay) {
        // Capped before the cast: 240 x 1.2 is 288, too large for eight bits, so 255 is stored.
        const float brighter = std::min(255.0f, static_cast<float>(overlay->opacity()) * 1.2f);
        overlay->setOpacity(static_cast<std::uint8_t>(brighter));
    }
}
