/*
 * Loads the layout, lets the shared track build itself around a rock clip, and then drives that
 * track from the scene clock on each update. The base update runs first, and the floor picture
 * follows from getZipName, so a subclass changes both by overriding it.
 */
#include "actors/locations/VerticalDirtScene.h"

#include "actors/locations/VerticalDirtAnimatedScene.h"
#include "engine/render/Sprite.h"

bool VerticalDirtScene::init() {
    fitWidth = true;
    AbstractAnimatedScene::init();
    useZippedMenu(getZipName());
    const std::string floorZip =
        getZipName() == "bg_vertical_dirt.zip" ? "bg_vertical_dirt_floor.zip" : "bg_vertical_lair_floor.zip";
    track.build(this, floorZip, VerticalDirtAnimatedScene::create(), "bg_vertical_dirt_objects.zip", ROCK_COUNT);
    addOverlay("overlay3");
    return true;
}

void VerticalDirtScene::update(float dt) {
    AbstractAnimatedScene::update(dt);
    track.advanceClips(1.0f / (lastStep * track.playbackRate), dt);
    track.flashSpeedLines(sceneClock);
    track.driftSky(sceneClock, visibleBottomLeft.x, visibleTopRight.x);
    updateOverlay();
    // Brightens what updateOverlay left by a tenth: 100 becomes 110.
    if (overlay) overlay->setOpacity(static_cast<std::uint8_t>(static_cast<float>(overlay->opacity()) * 1.1f));
}
