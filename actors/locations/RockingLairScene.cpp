/*
 * Adds a colour shader to the boat scene's optional sky and reshapes the splashes after the boat's
 * own step. The shader is set in init and driven in update under the same name.
 */
#include "actors/locations/RockingLairScene.h"

#include "engine/base/Blend.h"
#include "engine/render/Sprite.h"
#include "scenes/kit/KShaderUtil.h"

bool RockingLairScene::init() {
    RockingBoatScene::init();
    if (engine::Sprite* sky = getSpriteByName("sky")) {
        KShaderUtil::applyColorToSprite(sky, 1.0f, 0.002f, true, HAZE_SHADER);
        sky->setBlend(engine::Blend{engine::Blend::kOne, engine::Blend::kOneMinusSrcAlpha});
    }
    return true;
}

void RockingLairScene::update(float dt) {
    RockingBoatScene::update(dt);
    // The width follows the current height: 1.0 when flat, 1.5 at a scale y of 1. It replaces the
    // scale x that burst set as its target.
    for (Splash& splash : splashes) splash.sprite->setScaleX(splash.sprite->scaleY() * 0.5f + 1.0f);
    KShaderUtil::updateSaturation(sceneCycle * 0.2f, HAZE_SHADER);
}
