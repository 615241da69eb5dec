/*
 * Assembles the moving track out of named sprites in a scene's layout and two separate clips, then
 * animates it from values the scene passes in. build comes first: it places the floor, the two
 * depth layers and the rock clip by the hidden ground node, and gives the rock clip its layers and
 * rocks before setup. After that the scene's update calls advanceClips, flashSpeedLines and
 * driftSky, which work on the pointers build stored.
 */
#include "actors/locations/VerticalTrack.h"

#include <cmath>

#include "actors/locations/AbstractAnimatedScene.h"
#include "actors/locations/VerticalDirtAnimatedScene.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "foundation/EaseUtil.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/NodeUtil.h"
#include "scenes/timeline/AnimatedMenuScene.h"

VerticalTrack::~VerticalTrack() {
    // Balances the retain in build; the remaining node pointers are borrowed, so they are not
    // released.
    if (floor) floor->release();
    if (objects) objects->release();
    speedLineScaleX.clear();
}

void VerticalTrack::build(AbstractAnimatedScene* scene, const std::string& floorZip,
                          VerticalDirtAnimatedScene* rockClip, const std::string& rocksZip, int rockCount) {
    playbackRate = DEFAULT_PLAYBACK_RATE;
    engine::Sprite* top = scene->getSpriteByNameNotNull("topStretcher");
    // Stretches the sprite over the distance to the window's top: 300 units at a content height of
    // 100 give a scale of 3. A height of zero would divide by zero.
    if (top->contentSize().height > 0.0f) {
        top->setScaleY(std::fabs(top->positionY() - scene->visibleTopRight.y) / top->contentSize().height);
    }
    NodeUtil::setHeight(scene->getSpriteByNameNotNull("bottomStretcher"), 200.0f);
    scene->hideMarkers();

    speedLines.clear();
    for (const char* row : {"speedline_top_", "speedline_bottom_"}) {
        for (int i = 1; i <= SPEED_LINES_PER_ROW; ++i) {
            engine::Sprite* line = scene->getSpriteByNameNotNull(row + std::to_string(i));
            speedLines.push_back(line);
            // Saved as the base for flashSpeedLines, which overwrites the sprite's scale.
            speedLineScaleX[line] = line->scaleX();
        }
    }
    // Tall windows show more track: the rows move apart by a quarter of the extra height.
    const engine::Size window = engine::Director::shared().winSize();
    const float bottom = scene->worldToNode(engine::Point(0.0f, 0.0f)).y;
    const float topY = scene->worldToNode(engine::Point(window.width, window.height)).y;
    // With 1200 visible units and a safe height of 800 the offset is 100, so the two rows end up
    // 200 further apart.
    const float offset = (topY - bottom - static_cast<float>(scene->getSafeHeight())) / 4.0f;
    for (std::size_t i = 0; i < speedLines.size(); ++i) {
        engine::Sprite* line = speedLines[i];
        // Relies on the order of filling above: the first SPEED_LINES_PER_ROW entries are the top
        // row.
        line->setPositionY(line->positionY() + (i < SPEED_LINES_PER_ROW ? offset : -offset));
    }

    sky = scene->getSpriteByNameNotNull("sky");
    ground = scene->getChildByNameNotNull("ground");
    ground->setVisible(false);
    scene->disableTimelineControlForChild("ground");

    floor = AnimatedMenuScene::create();
    if (floor) {
        floor->retain();
        floor->universalPositioning = false;
        // advanceClips calls the clip's update itself, with the frame time it has just set.
        floor->autoUpdate = false;
        floor->setAnchorPoint(engine::Point());
        floor->setPosition(engine::Point(ground->positionX() - AbstractAnimatedScene::STAGE_WIDTH / 2.0f,
                                         ground->positionY() - AbstractAnimatedScene::STAGE_HEIGHT / 2.0f));
        floor->setScale(1.0f);
        KDisplayObjectUtil::insertAtDepth(floor, ground);
        floor->useZippedMenu(floorZip);
    }
    // Both layers share the floor's position, so a rock keeps its place on screen when it changes
    // layers, although its own coordinates are not converted.
    const engine::Point layerPosition = floor ? floor->position() : engine::Point();
    backLayer = engine::Node::create();
    backLayer->setPosition(layerPosition);
    KDisplayObjectUtil::insertAtDepth(backLayer, ground);
    frontLayer = engine::Node::create();
    frontLayer->setPosition(layerPosition);
    KDisplayObjectUtil::insertAtDepth(frontLayer, floor ? static_cast<engine::Node*>(floor) : backLayer);
    if (floor) {
        floor->looping = true;
        floor->frameDuration = 1.0f / playbackRate;
        floor->gotoAndPlay(0);
    }

    objects = rockClip;
    if (objects) {
        objects->retain();
        objects->universalPositioning = false;
        objects->autoUpdate = false;
        objects->setAnchorPoint(engine::Point());
        objects->setPosition(engine::Point());
        objects->setScale(1.0f);
        KDisplayObjectUtil::insertAtDepth(objects, floor ? static_cast<engine::Node*>(floor) : backLayer);
        objects->useZippedMenu(rocksZip);
        // The clip just runs the timeline; its two rocks are drawn from the depth layers they are
        // moved to below.
        objects->setVisible(false);
        objects->looping = true;
        objects->frameDuration = 1.0f / playbackRate;
        objects->gotoAndPlay(0);
        // Looked up while the rocks are still children of the clip, before they are moved out.
        rockA = objects->getChildByName("rock_a");
        rockB = objects->getChildByName("rock_b");
    }
    rocks.clear();
    for (int i = 1; i <= rockCount; ++i) rocks.push_back(scene->getChildByNameNotNull("rock_" + std::to_string(i)));
    for (engine::Node* rock : {rockA, rockB}) {
        if (!rock) continue;
        engine::RefPtr<engine::Node> keep(rock);
        if (rock->parent()) rock->parent()->removeChild(rock, false);
        backLayer->addChild(rock);
    }
    if (objects) {
        // setup draws from rocks and moves nodes into backLayer or frontLayer, so these fields
        // have to be filled before it is called.
        objects->objectA = rockA;
        objects->objectB = rockB;
        objects->backLayer = backLayer;
        objects->frontLayer = frontLayer;
        objects->rocks = rocks;
        objects->setup();
    }
}

void VerticalTrack::advanceClips(float frameTime, float dt) {
    for (AnimatedMenuScene* clip : {floor, static_cast<AnimatedMenuScene*>(objects)}) {
        if (!clip) continue;
        // Set before update so that this step already uses it; both clips get the same values and
        // keep in step.
        clip->frameDuration = frameTime;
        clip->tickDuration = dt;
        clip->update(dt);
    }
}

void VerticalTrack::flashSpeedLines(float sceneClock) {
    const int c = static_cast<int>(sceneClock);
    for (std::size_t i = 0; i < speedLines.size(); ++i) {
        const float p = static_cast<float>((c + 3 * static_cast<int>(i)) % 15);
        engine::Sprite* line = speedLines[i];
        line->setOpacity(static_cast<std::uint8_t>(static_cast<int>(255.0f * EaseUtil::cubicIn(p, 1.0f, -1.0f, 15.0f))));
        // Starts from the saved scale, so the shrinking doesn't compound: step 3 gives 0.9 of it,
        // step 14 about 0.53.
        line->setScaleX(speedLineScaleX[line] * (0.5f + 0.5f * (1.0f - p / 15.0f)));
    }
}

void VerticalTrack::driftSky(float sceneClock, float leftX, float rightX) {
    if (!sky) return;
    const int c = static_cast<int>(sceneClock);
    const float w = sky->contentSize().width * std::fabs(sky->scaleX());
    // Aligns the sky's right edge with the window's. For a window from 0 to 1000 and a sky 1200
    // wide the centre goes from 400 to 600.
    const float xr = rightX - w / 2.0f;
    const float xl = leftX + w / 2.0f;
    const float t = static_cast<float>(c % 1000);
    // Even thousands of the clock run from xr to xl, odd ones back: 1500 is halfway through the
    // return.
    const bool outward = (c / 1000) % 2 == 0;
    sky->setPositionX(outward ? EaseUtil::quadraticInOut(t, xr, xl - xr, 1000.0f)
                              : EaseUtil::quadraticInOut(t, xl, xr - xl, 1000.0f));
}

void VerticalTrack::devSetPlaybackRate(float rate) {
    // Written this way the test turns away NaN as well as zero and negative rates.
    if (!(rate > 0.0f)) return;
    if (floor) floor->frameDuration = 1.0f / rate;
    if (objects) objects->frameDuration = 1.0f / rate;
}
