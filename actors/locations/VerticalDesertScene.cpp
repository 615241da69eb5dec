/*
 * Assembles the desert climb from a menu, a track with floor and rocks, a hazed skyline and
 * fireflies, then runs one update so that the opening state is set. Each update advances the
 * track's clips, then derives the overlay and skyline from the scene clock. The skyline is
 * optional and its steps are skipped without it.
 */
#include "actors/locations/VerticalDesertScene.h"

#include <algorithm>

#include "actors/locations/VerticalDesertAnimatedScene.h"
#include "engine/base/Blend.h"
#include "engine/render/Sprite.h"
#include "foundation/DebugManager.h"
#include "foundation/MathUtil.h"
#include "scenes/kit/KShaderUtil.h"
#include "scenes/kit/ParticleSystem.h"

bool VerticalDesertScene::init() {
    fitWidth = true;
    AbstractAnimatedScene::init();
    useZippedMenu("bg_vertical_desert.zip");
    track.build(this, "bg_vertical_desert_floor.zip", VerticalDesertAnimatedScene::create(),
                "bg_vertical_dirt_objects.zip", ROCK_COUNT);
    if (track.floor) {
        if (engine::Sprite* shade = track.floor->getSpriteByName("overlay")) {
            // The floor's colour is multiplied by the shade's, so the shade tints what lies under
            // it instead of covering it.
            shade->setBlend(engine::Blend{engine::Blend::kDstColor, engine::Blend::kOneMinusSrcAlpha});
        }
    }
    skyline = getSpriteByName("skyline");
    if (skyline) {
        skyline->setPositionY(skyline->positionY() - 30.0f);
        // Saved after the shift of 30, since update places the skyline relative to this lowered
        // height.
        skylineY = skyline->positionY();
        KShaderUtil::applyColorToSprite(skyline, 1.0f, 0.002f, true, HAZE_SHADER);
        skyline->setBlend(engine::Blend{engine::Blend::kOne, engine::Blend::kOneMinusSrcAlpha});
    }
    if (!DebugManager::DEBUG_NO_MOTION) {
        if (ParticleSystem* fireflies = ParticleSystem::create("firefly1")) {
            fireflies->setPosition(engine::Point(STAGE_WIDTH / 2.0f, STAGE_HEIGHT * 0.55f));
            if (engine::Layer* content = getFirstLayer()) content->addChild(fireflies);
        }
    }
    addOverlay("overlay2");
    // This comes last because update uses the track, the skyline and the overlay set up above.
    update(1.0f / 60.0f);
    return true;
}

void VerticalDesertScene::updateOverlay() {
    if (!overlay) return;
    const float c = sceneClock;
    // The waves are each brought into 0 to 1, so the sum stays between 65 and 140 and fits eight
    // bits; at clock 0 it is 97.5, stored as 97.
    const float value = 65.0f + 55.0f * (0.5f + 0.5f * MathUtil::sin(c / 30.0f)) +
                        20.0f * (0.5f + 0.5f * MathUtil::sin(c / 7.0f)) * (0.5f + 0.5f * MathUtil::sin(c / 13.0f));
    overlay->setOpacity(static_cast<std::uint8_t>(value));
}

void VerticalDesertScene::update(float dt) {
    AbstractAnimatedScene::update(dt);
    // A step of 1 at a playback rate of 1 passes about 1.43; a larger step or rate passes a
    // smaller value.
    track.advanceClips(1.0f / (0.7f * lastStep * track.playbackRate), dt);
    track.flashSpeedLines(sceneClock);
    track.driftSky(sceneClock, visibleBottomLeft.x, visibleTopRight.x);
    updateOverlay();
    if (skyline) {
        // The skyline starts 100 below its height and slows as it rises: at clock 750 it is about
        // 29 below, and from 1500 on the clamp holds it in place.
        const float rise = std::min(std::max(sceneClock / 1500.0f, 0.0f), 1.0f);
        skyline->setPositionY(skylineY - 100.0f * (1.0f - MathUtil::sin(MathUtil::PI / 2.0f * rise)));
    }
    KShaderUtil::updateSaturation(sceneCycle * 0.2f, HAZE_SHADER);
}
