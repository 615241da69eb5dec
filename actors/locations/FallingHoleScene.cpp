/*
 * Scrolls a tiled background and six loose items upwards to suggest a fall. init stacks copies of
 * each strip's first tile above it and notes where the items start. On each update everything
 * rises by the base class's step times its own speed, and what has left the top of the window is
 * sent back down.
 */
#include "actors/locations/FallingHoleScene.h"

#include <cmath>

#include "engine/render/Sprite.h"
#include "scenes/kit/KDisplayObjectUtil.h"

namespace {

// copies does not count the original, so 3 makes a strip of four tiles.
struct StripLayout {
    const char* name;
    float speed;
    int copies;
};

const StripLayout STRIPS[] = {{"tile_a_1", 24.0f, 3}, {"tile_a_2", 24.0f, 3}, {"tile_b_1", 16.0f, 3},
                            {"tile_b_2", 16.0f, 3}, {"tile_c_1", 8.0f, 4},  {"tile_c_2", 8.0f, 4},
                            {"tile_d_1", 4.0f, 5}};

struct ItemLayout {
    const char* name;
    float speed;
};

const ItemLayout ITEMS[] = {{"fg_item_1", 6.0f},  {"fg_item_2", 17.0f}, {"fg_item_3", 32.0f},
                          {"bg_item_1", 22.0f}, {"bg_item_2", 14.0f}, {"bg_item_3", 10.5f}};

}  // namespace

// Two units less than the real height, so neighbouring tiles overlap and no gap shows. The
// absolute value is needed because mirrored copies have a negative scaleY.
float FallingHoleScene::getCalculatedHeight(const engine::Node* node) {
    return node->contentSize().height * std::fabs(node->scaleY()) - 2.0f;
}

engine::Sprite* FallingHoleScene::copySprite(engine::Sprite* sprite, int i) const {
    engine::Sprite* copy = KDisplayObjectUtil::duplicateSprite(sprite);
    if (!copy) return nullptr;
    // Odd copies are flipped so that the edges where they meet their neighbours match.
    if (i % 2 != 0) copy->setScaleY(-copy->scaleY());
    copy->setPositionY(sprite->positionY() + getCalculatedHeight(copy) * static_cast<float>(i));
    KDisplayObjectUtil::insertAtDepth(copy, sprite);
    return copy;
}

void FallingHoleScene::checkNodePosition(engine::Node* node, float resetY) const {
    // Uses the full height without the overlap, so the node is entirely above the window before it
    // moves.
    const float half = node->contentSize().height * std::fabs(node->scaleY()) / 2.0f;
    if (node->positionY() >= visibleTopRight.y + half) node->setPositionY(resetY);
}

bool FallingHoleScene::init() {
    // Set before the base init so that any positioning from then on already scales by width.
    fitWidth = true;
    AbstractAnimatedScene::init();
    useZippedMenu(getZipName());
    hideMarkers();
    for (const StripLayout& layout : STRIPS) {
        engine::Sprite* first = getSpriteByNameNotNull(layout.name);
        Strip strip;
        strip.speed = layout.speed;
        first->setPositionY(visibleBottomLeft.y + getCalculatedHeight(first) / 2.0f);
        strip.tiles.push_back(first);
        for (int i = 1; i <= layout.copies; ++i) {
            if (engine::Sprite* copy = copySprite(first, i)) strip.tiles.push_back(copy);
        }
        stripTiles.push_back(strip);
    }
    for (const ItemLayout& layout : ITEMS) {
        engine::Sprite* item = getSpriteByNameNotNull(layout.name);
        risingItems.push_back({item, layout.speed, item->positionY()});
    }
    speedFactor = 1.0f;
    addOverlay("overlay2");
    return true;
}

void FallingHoleScene::update(float dt) {
    // Must come first, since it computes the lastStep used below.
    AbstractAnimatedScene::update(dt);
    const float s = lastStep;
    for (Strip& strip : stripTiles) {
        const float count = static_cast<float>(strip.tiles.size());
        for (const engine::RefPtr<engine::Sprite>& tile : strip.tiles) {
            tile->setPositionY(tile->positionY() + s * strip.speed * speedFactor);
            // The way back is one tile pitch times the tiles actually made: four tiles of pitch
            // 298 drop by 1192, landing one pitch below the lowest. Being relative, it keeps the
            // overshoot and the spacing.
            checkNodePosition(tile.get(), tile->positionY() - getCalculatedHeight(tile.get()) * count);
        }
    }
    for (Item& item : risingItems) {
        item.sprite->setPositionY(item.sprite->positionY() + s * item.speed * speedFactor);
        // Items return to their fixed starting height, so their overshoot is dropped.
        checkNodePosition(item.sprite, item.startY);
    }
    updateOverlay();
}
