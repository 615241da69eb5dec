/*
 * Builds the track with the descending rock clip and drives it from the scene clock, adding a
 * hazed skyline that moves up and down.
 */
#include "actors/locations/VerticalDownDesertScene.h"

#include "actors/locations/VerticalDownDesertAnimatedScene.h"
#include "engine/base/Blend.h"
#include "engine/render/Sprite.h"
#include "foundation/MathUtil.h"
#include "scenes/kit/KShaderUtil.h"

bool VerticalDownDesertScene::init() {
    fitWidth = true;
    AbstractAnimatedScene::init();
    useZippedMenu("bg_verticalDown_desert.zip");
    track.build(this, "bg_verticalDown_desert_floor.zip", VerticalDownDesertAnimatedScene::create(),
                "bg_verticalDown_generic_floorObjects.zip", ROCK_COUNT);
    skyline = getSpriteByName("skyline");
    if (skyline) {
        // The resting height is kept because update computes the position from it afresh, so the
        // movement can't accumulate.
        skylineY = skyline->positionY();
        KShaderUtil::applyColorToSprite(skyline, 1.0f, 0.002f, true, HAZE_SHADER);
        skyline->setBlend(engine::Blend{engine::Blend::kOne, engine::Blend::kOneMinusSrcAlpha});
    }
    return true;
}

void VerticalDownDesertScene::update(float dt) {
    AbstractAnimatedScene::update(dt);
    track.advanceClips(1.0f / (lastStep * track.playbackRate), dt);
    track.flashSpeedLines(sceneClock);
    track.driftSky(sceneClock, visibleBottomLeft.x, visibleTopRight.x);
    // The cosine plus 1 runs from 2 to 0, so the skyline is 40 below skylineY at clock 0, level
    // with it at 1000 and down again at 2000.
    if (skyline) skyline->setPositionY(skylineY - 20.0f * (MathUtil::cos(MathUtil::PI * sceneClock / 1000.0f) + 1.0f));
    KShaderUtil::updateSaturation(sceneCycle * 0.2f, HAZE_SHADER);
}
