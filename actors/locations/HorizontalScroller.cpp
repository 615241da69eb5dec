/*
 * Turns named layout sprites into moving layers and shifts them left on each call. The add methods
 * place the sprites, make the copies and record speeds and starting points; the scroll methods
 * then work from those records alone. Tile spacing and wrapping share the owner's width rule, so a
 * change to that rule moves both together. The owner must load its layout before adding layers,
 * and must outlive the scroller's use, since only a plain pointer to it is kept.
 */
#include "actors/locations/HorizontalScroller.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "actors/locations/AbstractAnimatedScene.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "foundation/EaseUtil.h"
#include "scenes/kit/KDisplayObjectUtil.h"

HorizontalScroller::HorizontalScroller(AbstractAnimatedScene* scene, std::function<float(const engine::Node*)> width)
    : scene_(scene), width_(std::move(width)) {}

engine::Sprite* HorizontalScroller::copySprite(engine::Sprite* sprite, int i) const {
    engine::Sprite* copy = KDisplayObjectUtil::duplicateSprite(sprite);
    if (!copy) return nullptr;
    // Mirroring makes neighbouring tiles meet at the same edge of the picture, so the seam
    // matches.
    if (i % 2 != 0) copy->setScaleX(-copy->scaleX());
    // With a first tile at 249 and a tile width of 498, copies 1 to 3 land at 747, 1245 and 1743.
    copy->setPositionX(sprite->positionX() + width_(copy) * static_cast<float>(i));
    KDisplayObjectUtil::insertAtDepth(copy, sprite);
    return copy;
}

void HorizontalScroller::checkNodePosition(engine::Node* node, float resetX) const {
    // This is the full drawn width, not the overlapping tile width: a centred sprite 500 wide has
    // left a window starting at 0 once its x is -250 or less.
    const float half = node->contentSize().width * std::fabs(node->scaleX()) / 2.0f;
    if (node->positionX() <= scene_->visibleBottomLeft.x - half) node->setPositionX(resetX);
}

void HorizontalScroller::addStrip(const std::string& name, float speed, bool required) {
    engine::Sprite* first = required ? scene_->getSpriteByNameNotNull(name) : scene_->getSpriteByName(name);
    if (!first) return;
    Strip strip;
    strip.speed = speed;
    // The x is that of the sprite's middle, so half a tile width puts its left edge at the
    // window's edge, give or take the overlap.
    first->setPositionX(scene_->visibleBottomLeft.x + width_(first) / 2.0f);
    strip.tiles.push_back(first);
    for (int i = 1; i < TILES_PER_STRIP; ++i) {
        if (engine::Sprite* copy = copySprite(first, i)) strip.tiles.push_back(copy);
    }
    for (const engine::RefPtr<engine::Sprite>& tile : strip.tiles) {
        scene_->addDepthLayer(tile.get());
        scene_->addWindowLayer(tile.get(), false);
    }
    strips.push_back(std::move(strip));
}

void HorizontalScroller::addParallax(const std::string& name, float speed) {
    engine::Sprite* sprite = scene_->getSpriteByNameNotNull(name);
    parallaxSprites.push_back({sprite, speed, sprite->positionX()});
    scene_->addDepthLayer(sprite);
    scene_->addWindowLayer(sprite, false);
}

void HorizontalScroller::addSpeedLines(float firstSpeed, float copySpeed, float divisor) {
    engine::Sprite* line = scene_->getSpriteByNameNotNull("speedLine");
    speedLines.push_back({line, firstSpeed, line->positionX()});
    line->setPositionY(line->positionY() / divisor);
    const float firstY = line->positionY();
    // With a layout height of 700 and a divisor of 7 the original drops to 100 and the copies
    // stand at 200 to 600. The height comes from i, so a failed copy leaves its own row empty and
    // does not shift the others.
    for (int i = 1; i <= SPEED_LINE_COPIES; ++i) {
        engine::Sprite* copy = copySprite(line, i);
        if (!copy) continue;
        speedLines.push_back({copy, copySpeed, copy->positionX()});
        copy->setPositionY(static_cast<float>(i + 1) * firstY);
    }
}

void HorizontalScroller::addSunrays(const float phases[3]) {
    const engine::Size window = engine::Director::shared().winSize();
    // Converting both window corners and subtracting gives the window's width in the scene's own
    // units, whatever the scene's offset.
    const float w = scene_->worldToNode(engine::Point(window.width, window.height)).x -
                    scene_->worldToNode(engine::Point(0.0f, 0.0f)).x;
    // A width of 1200 against a safe width of 1000 shifts the rays by 50; a narrower window gives
    // a negative shift, to the left.
    const float shift = (w - static_cast<float>(scene_->getSafeWidth())) / 4.0f;
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* ray = scene_->getSpriteByNameNotNull("sunray" + std::to_string(i + 1));
        ray->setPositionX(ray->positionX() + shift);
        sunrays.push_back({ray, phases[i]});
    }
}

void HorizontalScroller::scroll(float step, float speedFactor) {
    for (Strip& strip : strips) {
        for (const engine::RefPtr<engine::Sprite>& tile : strip.tiles) {
            tile->setPositionX(tile->positionX() - step * strip.speed * speedFactor);
            // The jump is relative to the current x, so the overshoot of a large step is kept and
            // the tiles stay evenly spaced: with a width of 498, -251 becomes 1741. A fixed reset
            // point would open gaps.
            checkNodePosition(tile.get(), tile->positionX() + width_(tile.get()) * static_cast<float>(TILES_PER_STRIP));
        }
    }
    for (Mover& mover : parallaxSprites) {
        mover.sprite->setPositionX(mover.sprite->positionX() - step * mover.speed * speedFactor);
        // A parallax sprite has no neighbour to line up with, so it can return to its exact
        // starting x.
        checkNodePosition(mover.sprite.get(), mover.startX);
    }
}

void HorizontalScroller::scrollSpeedLines(float step, float speedFactor) {
    for (Mover& line : speedLines) {
        line.sprite->setPositionX(line.sprite->positionX() - step * line.speed * speedFactor);
        checkNodePosition(line.sprite.get(), line.startX);
    }
}

void HorizontalScroller::pulseSunrays(float sceneClock) {
    const int c = static_cast<int>(sceneClock);
    for (Sunray& ray : sunrays) {
        // Clock 120 with phase 50 gives 170, which is 70 steps into the fade out.
        const int t = (c + static_cast<int>(ray.phase)) % 200;
        const float value = t < 100 ? EaseUtil::sineInOut(static_cast<float>(t), 0.0f, 255.0f, 100.0f)
                                    : EaseUtil::sineInOut(static_cast<float>(t - 100), 255.0f, -255.0f, 100.0f);
        ray.sprite->setOpacity(static_cast<std::uint8_t>(static_cast<int>(value) & 0xff));
    }
}
