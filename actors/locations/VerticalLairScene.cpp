/*
 * Reuses the dirt scene's build and update, then adjusts their results, so the base calls must
 * come first.
 */
#include "actors/locations/VerticalLairScene.h"

#include "engine/base/Blend.h"
#include "engine/render/Sprite.h"
#include "scenes/kit/KShaderUtil.h"

bool VerticalLairScene::init() {
    VerticalDirtScene::init();
    addOverlay("overlay2");
    if (engine::Sprite* sky = getSpriteByName("sky")) {
        KShaderUtil::applyColorToSprite(sky, 1.0f, 0.002f, true, HAZE_SHADER);
        sky->setBlend(engine::Blend{engine::Blend::kOne, engine::Blend::kOneMinusSrcAlpha});
    }
    return true;
}

void VerticalLairScene::update(float dt) {
    VerticalDirtScene::update(dt);
    // Comes on top of the base update's own factor: 100 becomes 110 there and 121 here.
    if (overlay) overlay->setOpacity(static_cast<std::uint8_t>(static_cast<float>(overlay->opacity()) * 1.1f));
    if (track.sky) {
        const float half = STAGE_WIDTH / 2.0f;
        // Keeps a tenth of the distance from the centre, so 100 becomes 10. The base update sets
        // the position anew beforehand, so the reduction doesn't compound.
        track.sky->setPositionX((track.sky->positionX() - half) * 0.1f + half);
    }
    KShaderUtil::updateSaturation(sceneCycle * 0.2f, HAZE_SHADER);
}
