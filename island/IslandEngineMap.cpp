/*
 * Draws the island map and keeps its layers fit for the current view. On each draw `visit` narrows
 * the clip to the rows that the bars leave free, prepares the ground's copy, cuts hidden parts out
 * of the haze and the low-detail map, and then lets the base class draw. The update methods load
 * tiles one at a time around the camera, hide what lies outside the view, swap detailed layers for
 * the items' picture by zoom, and move clouds, dust and haze. The picture made by
 * `redrawLowResMap` also teaches `itemsWash_` where it is plain tint, which `prepareGround` uses.
 * When a shortcut can't be shown to give the same pixels, the layers are drawn whole.
 */
#include "island/IslandEngine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

#include <GLES2/gl2.h>

#include "battle/PlanetEngine.h"
#include "battle/VyrHud.h"
#include "engine/actions/CallWithNode.h"
#include "engine/actions/Delay.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/ElasticOut.h"
#include "engine/actions/ExpoIn.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/SineIn.h"
#include "engine/actions/SineOut.h"
#include "engine/actions/Spawn.h"
#include "engine/actions/TintTo.h"
#include "engine/base/Blend.h"
#include "engine/base/Color4F.h"
#include "engine/core/Director.h"
#include "engine/core/RGBA.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchSet.h"
#include "engine/render/CoverCuller.h"
#include "engine/render/FrameCache.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScissorNode.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/TextureCache.h"
#include "engine/render/WindowBox.h"
#include "engine/render/VertexDrawer.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "foundation/DebugManager.h"
#include "foundation/FileUtil.h"
#include "foundation/JSONObject.h"
#include "foundation/JSONUtil.h"
#include "foundation/JSONValue.h"
#include "foundation/LanguageManager.h"
#include "foundation/MathUtil.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "island/IslandEngineParts.h"
#include "island/IslandGroundCache.h"
#include "island/IslandWindowGrid.h"
#include "island/VyrSunmerePage.h"
#include "platform/InAppMessageManager.h"
#include "platform/VyrAudioManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KAsyncSprite.h"
#include "scenes/kit/KFeatherSprite.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/KFlatNode.h"
#include "scenes/kit/KInstancingNode.h"
#include "scenes/kit/KSpriteNode.h"
#include "scenes/kit/KTrimmedNode.h"
#include "scenes/kit/NodeUtil.h"
#include "scenes/kit/ParticleSystem.h"
#include "scenes/kit/TextLabel.h"
#include "scenes/timeline/AnimatedMenuScene.h"
#include "scenes/timeline/ItemInfo.h"
#include "screens/progression/VyrTutorial.h"
#include "state/GameTypes.h"
#include "state/KUserManager.h"
#include "state/TrackingSourceNS.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

namespace {

using engine::Point;

}  // namespace

using namespace IslandEngineParts;

// ---------------------------------------------------------------------------------------------
// Map view

bool IslandEngine::drawnBefore(const engine::Node& sibling) const {
    // A higher z draws later, so the page comes first when the sibling's z is greater.
    if (sibling.zOrder() != zOrder()) return sibling.zOrder() > zOrder();
    // Equal z draws in the order held.
    for (const auto& child : parent()->children()) {
        if (child.get() == this) return true;
        if (child.get() == &sibling) return false;
    }
    // Neither was found among the parent's children, so no order is claimed.
    return false;
}

void IslandEngine::visit(const engine::Mat4& parentModelView) {
    // The HUD's opaque bars, drawn after the page, hide the map's every layer under them.
    mapClip_->clearWindowBox();
    // The HUD's band counts only when the HUD is a sibling drawn after this page; otherwise its
    // bars could not cover the map. Multiplying by the inverse of the parent's world transform
    // gives the matrix that world coordinates are drawn under.
    auto* hud = static_cast<VyrHud*>(hud_.get());
    int band[4] = {0, 0, 0, 0};
    bool banded = hud && parent() && hud->parent() == parent() && drawnBefore(*hud) &&
                  hud->bandBetweenBars(parentModelView * engine::Mat4::fromAffine(parent()->worldToNodeTransform()), band);
    if (!banded) {
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        std::copy(viewport, viewport + 4, band);
    }
    // So does the element buttons' bar over the map's foot (or its head).
    int barBottom = 0, barTop = 0;
    if (engine::CoverCuller::isEnabled() && elementBarRows(parentModelView, barBottom, barTop)) {
        // Just a bar that reaches one end of the band can shorten it. A band of rows 100 to 900
        // with a bar over 50 to 200 becomes 200 to 900, and with a bar over 800 to 950 it becomes
        // 100 to 800. A bar in the middle changes nothing, and min and max keep the height from
        // going negative.
        const int bottom = band[1], top = band[1] + band[3];
        if (barBottom <= bottom && barTop > bottom) {
            band[1] = std::min(barTop, top);
            band[3] = top - band[1];
            banded = true;
        } else if (barTop >= top && barBottom < top) {
            band[3] = std::max(barBottom, bottom) - bottom;
            banded = true;
        }
    }
    if (banded) mapClip_->setWindowBox(band[0], band[1], band[2], band[3]);
    const engine::Mat4 modelView = transform(parentModelView);
    // A hidden link in this chain means the map isn't drawn, so there is no use in preparing its
    // ground.
    const bool drawn = isVisible() && mapClip_->isVisible() && worldRoot_->isVisible() && mapLayer_->isVisible();
    if (groundCache_ && drawn) {
        // The frame's first drawing: the scene's first child, its clip before anything of its own.
        const bool first = parent() && !parent()->parent() && parent()->children().front().get() == this;
        // The nodes have not been visited yet in this draw, so the map's matrix is built by hand
        // along the same chain: page, clip, world root, map layer.
        prepareGround(mapLayer_->transform(worldRoot_->transform(mapClip_->transform(modelView))), first);
    }
    cutLowResUnderTiles(modelView);
    if (overlaySprite_) hazeRows_.cut(*overlaySprite_, overlaySprite_->transform(mapClip_->transform(modelView)));
    // The cuts above are meant for this draw and so must be set before it; the ground cache is
    // restored right after it.
    AbstractScene::visit(parentModelView);
    if (groundCache_) groundCache_->restore();
}

namespace {

// Appends the window boxes of the sprites shown under `node`; false when something else draws there.
bool spritesBoxes(engine::Node& node, const engine::Mat4& parentModelView, std::vector<IslandItemsWash::Box>& boxes) {
    // Walks the tree with the matrices a draw would use. On false the list may be half filled, so
    // the caller must drop it, as `prepareGround` does by giving up the wash.
    if (!node.isVisible()) return true;
    const engine::Mat4 modelView = node.transform(parentModelView);
    if (engine::Sprite* sprite = node.asSprite()) {
        IslandItemsWash::Box drawn{};
        // Wholly outside the window, it draws nothing there.
        if (sprite->quadWindowBox(engine::VertexDrawer::mvpFor(modelView), drawn.data())) boxes.push_back(drawn);
    } else if (typeid(node) != typeid(engine::Node)) {
        // The exact type matters: a plain node draws nothing itself, but a derived one may draw
        // something whose box isn't known here.
        return false;
    }
    for (const auto& child : node.children()) {
        if (!spritesBoxes(*child, modelView, boxes)) return false;
    }
    return true;
}

// The cells the shadows' reach is told in, in window pixels: each box a piece of the draws split
// along it.
constexpr int kReachCell = 8;

// Tinted runs of fewer blocks stay plain: each box is a piece of every draw split along them.
constexpr int kShortestTintedRun = 2;

}  // namespace

// First tests whether laying the picture's tint into the ground would give the same pixels as
// drawing the picture over it, then has the cache prepare the copy, and finally limits the picture
// and the shadows to where they are still needed. The tests run in order: the picture's null check
// guards the ones after it, and the huts' boxes must be gathered before `windowPieces` reads them.
void IslandEngine::prepareGround(const engine::Mat4& mapModelView, bool firstInFrame) {
    engine::Sprite* picture = lowResTexture_ ? lowResTexture_->sprite() : nullptr;
    IslandGroundCache::Wash wash;
    // The huts draw between the shadows and the picture: over them the shadows stay plain.
    huts_.clear();
    // The picture over the ground and the shadows, drawn plainly; only the huts between (the decals
    // under the shadows show only near, in the picture's place).
    bool washes = picture && engine::CoverCuller::isEnabled() && lowResTextureLayer_->isVisible() && picture->isVisible() &&
                  !decalBatch_->isVisible() &&
                  picture->parent() == lowResTextureLayer_.get() && lowResTextureLayer_->children().size() == 1 &&
                  picture->children().empty() && picture->color() == engine::Color3B(255, 255, 255) &&
                  picture->opacity() == 255 && picture->blend() == engine::Blend::normal() &&
                  cloudShadowLayer_->children().size() == washedShadowLayer_->children().size() &&
                  spritesBoxes(*hutLayer_, mapModelView, huts_) &&
                  itemsWash_.windowPieces(*picture, picture->transform(lowResTextureLayer_->transform(mapModelView)), huts_,
                                          kShortestTintedRun, plainPieces_, washedPieces_) &&
                  !washedPieces_.empty();
    // The twins follow their shadows.
    for (std::size_t i = 0; washes && i < cloudShadowLayer_->children().size(); ++i) {
        // The equal child counts tested above make the shared index valid.
        engine::Node* shadow = cloudShadowLayer_->children()[i].get();
        engine::Node* twin = washedShadowLayer_->children()[i].get();
        // A twin must match its shadow in place, scale, opacity, colour and blend, or the shadow
        // would change its look where the plain and the washed pieces meet. One mismatch ends the
        // loop and gives up the wash for this draw; visibility alone is copied over.
        washes = shadow->asSprite() && shadow->children().empty() && shadow->position() == twin->position() &&
                 shadow->scaleX() == twin->scaleX() && shadow->scaleY() == twin->scaleY() &&
                 shadow->asSprite()->opacity() == twin->asSprite()->opacity() &&
                 shadow->asSprite()->color() == twin->asSprite()->color() &&
                 shadow->asSprite()->blend() == twin->asSprite()->blend();
        twin->setVisible(shadow->isVisible());
    }
    // Beyond where the shadows and the huts reach this frame the ground's second copy holds the
    // picture too.
    if (washes) {
        // Splits the window first, since the two intersections below need this frame's reach.
        layersBetweenReach(mapModelView, wash.reach, wash.beyond);
        wash.layer = lowResTextureLayer_.get();
        wash.sprite = picture;
        wash.boxes = washedPieces_;
        wash.version = itemsWash_.version();
        wash.plain = plainPieces_;
        // Within the reach the window is divided once more: the plain pieces get the picture and
        // the ordinary shadows, and the washed pieces get the twins.
        IslandWindowGrid::intersect(wash.reach, plainPieces_, reachedPieces_);
        IslandWindowGrid::intersect(wash.reach, washedPieces_, reachedWashed_);
    }
    groundCache_->prepare({lowResLayer_.get(), tileLayer_.get()}, mapModelView, firstInFrame, washes ? &wash : nullptr);
    auto* shadows = static_cast<KTrimmedNode*>(cloudShadowLayer_.get());
    auto* washed = static_cast<KTrimmedNode*>(washedShadowLayer_.get());
    // The layers follow what the cache reports, not what was asked of it. Twins over a ground
    // without the tint, or a cut picture over such a ground, would show the wrong colours.
    if (groundCache_->isWashed()) {
        picture->setPiecesForNextDraw(&reachedPieces_);
        shadows->keepToWindowBoxes(reachedPieces_);
        washed->keepToWindowBoxes(reachedWashed_);
        washed->setVisible(cloudShadowLayer_->isVisible());
    } else {
        // Undoes the limits an earlier frame may have left, so the picture and the shadows draw
        // whole. The twins are hidden, or the shadows would be drawn twice.
        if (picture) picture->setPiecesForNextDraw(nullptr);
        shadows->clearWindowBox();
        washed->clearWindowBox();
        washed->setVisible(false);
    }
}

// Marks on a grid of window cells whatever the huts and the visible shadows may touch, then splits
// the window into marked and unmarked boxes. Marking too much merely costs drawing, while marking
// too little would leave a shadow or hut out of the result, so the fallbacks grow coarser, not
// finer.
void IslandEngine::layersBetweenReach(const engine::Mat4& mapModelView, std::vector<IslandItemsWash::Box>& reach,
                                      std::vector<IslandItemsWash::Box>& beyond) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    reachGrid_.reset(viewport, IslandWindowGrid::evenEdges(viewport[0], viewport[2], kReachCell),
                     IslandWindowGrid::evenEdges(viewport[1], viewport[3], kReachCell));
    for (const IslandItemsWash::Box& hut : huts_) reachGrid_.setBox(hut, true);
    // The washed twins lie where their shadows lie.
    if (cloudShadowLayer_->isVisible()) {
        // The grid is in window pixels, so the shadow's full matrix is built here, from the layer
        // down to the sprite.
        const engine::Mat4 layerModelView = cloudShadowLayer_->transform(mapModelView);
        for (const auto& child : cloudShadowLayer_->children()) {
            engine::Sprite* shadow = child->asSprite();
            if (!shadow || !shadow->isVisible()) continue;
            const engine::Mat4 mvp = engine::VertexDrawer::mvpFor(shadow->transform(layerModelView));
            // The finest answer comes first, from the blocks of the picture that are not clear. If
            // that fails the sprite's content boxes are used, and after them its whole quad. A
            // shadow without even a quad box is skipped, as it lies outside the window.
            if (cloudBlocks_.markReach(*shadow, mvp, reachGrid_)) continue;
            shadowBoxes_.clear();
            if (!shadow->contentWindowBoxes(mvp, shadowBoxes_)) {
                IslandItemsWash::Box whole{};
                if (!shadow->quadWindowBox(mvp, whole.data())) continue;
                shadowBoxes_.push_back(whole);
            }
            for (const IslandItemsWash::Box& box : shadowBoxes_) reachGrid_.setBox(box, true);
        }
    }
    reachGrid_.split(1, reach, beyond);
}

// A chain of refusals: `visit` takes the returned rows away from the map, so a wrong yes would
// leave a strip of the window unpainted. `bottom` and `top` are written just on success.
bool IslandEngine::elementBarRows(const engine::Mat4& parentModelView, int& bottom, int& top) {
    engine::Node* node = getChildByName("bar_bg");
    engine::Sprite* bar = node ? node->asSprite() : nullptr;
    if (!bar || !parent() || !bottomUiLayer_ || bar->isInBatch() || !bar->texture()) return false;
    // Drawn after the map: the page draws its bottom row of controls after the map's clip.
    const auto& children = this->children();
    // The bar's layer must follow the clip in the child list and must not have a lower z, or the
    // map would paint over the bar.
    const auto clipAt = std::find_if(children.begin(), children.end(), [this](const auto& c) { return c.get() == mapClip_.get(); });
    const auto barAt = std::find_if(children.begin(), children.end(), [this](const auto& c) { return c.get() == bottomUiLayer_.get(); });
    if (clipAt == children.end() || barAt <= clipAt || (*barAt)->zOrder() < (*clipAt)->zOrder()) return false;
    // Climbs from the bar to the page. A hidden ancestor means the bar isn't drawn, and reaching
    // null means it doesn't hang under this page.
    for (const engine::Node* n = bar; n != this; n = n->parent()) {
        if (!n || !n->isVisible()) return false;
    }
    const engine::Quad& quad = bar->quad();
    const engine::Color4B colour = quad.bl.color;
    // One colour at the four corners, full alpha and an opaque texture together make each pixel of
    // the quad solid.
    if (!(quad.br.color == colour) || !(quad.tl.color == colour) || !(quad.tr.color == colour)) return false;
    if (colour.a != 255 || !bar->texture()->isOpaque()) return false;
    // With a source alpha of 1 both factors cancel what was drawn before; another factor could let
    // the map shine through.
    if (bar->blend().dst != engine::Blend::kOneMinusSrcAlpha && bar->blend().dst != engine::Blend::kZero) return false;
    const engine::Mat4 root = parentModelView * engine::Mat4::fromAffine(parent()->worldToNodeTransform());
    const engine::Mat4 mvp = engine::VertexDrawer::mvpFor(root * engine::Mat4::fromAffine(bar->nodeToWorldTransform()));
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    engine::WindowBox window(mvp, viewport);
    for (const engine::Vertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) window.add(v->x, v->y, v->z);
    int box[4] = {0, 0, 0, 0};
    if (window.innerPixels(box) != engine::WindowBox::Result::Box) return false;
    // The clip is cut by rows, so the bar has to span the full width: in a viewport from 0 to
    // 1080, a box from 10 to 1080 is refused.
    if (box[0] > viewport[0] || box[0] + box[2] < viewport[0] + viewport[2]) return false;
    bottom = box[1];
    top = box[1] + box[3];
    return true;
}

void IslandEngine::cutLowResUnderTiles(const engine::Mat4& modelView) {
    engine::Sprite* low = lowResSprite_.get();
    if (!low) return;
    // Cleared before the tests, so that an early return leaves the map drawn whole and not with an
    // older hole.
    low->setPiecesForNextDraw(nullptr);
    if (!engine::CoverCuller::isEnabled()) return;
    if (!isVisible() || !lowResLayer_->isVisible() || !low->isVisible() || !tileLayer_->isVisible()) return;
    // The tiles' solid parts in the tile layer, joined where they meet edge to edge: the map's
    // tiles abut exactly, so their union is one rectangle when the loaded ones form one.
    float left = 1e30f, bottom = 1e30f, right = -1e30f, top = -1e30f;
    double area = 0.0;
    for (const auto& entry : tilesByKey_) {
        KAsyncSprite* tile = entry.second.get();
        KFeatherSprite* image = tile->getSprite();
        engine::Rect solid;
        // A tile that is hidden, still loading or without a solid part may let the low-detail map
        // show, so it adds nothing to the covered area.
        if (!tile->isVisible() || !tile->isLoaded() || !image || !image->isVisible() || !image->solidRect(solid)) continue;
        const engine::Rect placed = tile->nodeToParentTransform().apply(image->nodeToParentTransform().apply(solid));
        left = std::min(left, placed.origin.x);
        bottom = std::min(bottom, placed.origin.y);
        right = std::max(right, placed.origin.x + placed.size.width);
        top = std::max(top, placed.origin.y + placed.size.height);
        area += static_cast<double>(placed.size.width) * placed.size.height;
    }
    // Still the starting values: no tile counted.
    if (right <= left || top <= bottom) return;
    // Gaps or overlaps (a tile missing from the block) leave the map whole; a unit of rounding does not.
    const double box = static_cast<double>(right - left) * (top - bottom);
    // Compares the bounding box with the summed area. Two full tiles side by side give 2048 x 1024
    // both ways and pass. Three tiles of a two-by-two block fall 1048576 short, far over the
    // tolerance of 8192, so nothing is cut.
    if (std::abs(box - area) > 2.0 * ((right - left) + (top - bottom))) return;
    // The tiles and the low-detail map hang under different layers, so each gets its own matrix;
    // the hole and the sprite's box can then be compared in window pixels.
    const engine::Mat4 tilesModelView = tileLayer_->transform(
        mapLayer_->transform(worldRoot_->transform(mapClip_->transform(modelView))));
    const float* m = tilesModelView.m;
    if (std::abs(m[1]) > 1e-6f || std::abs(m[4]) > 1e-6f) return;  // turned: no upright box
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const engine::Mat4 tilesMvp = engine::VertexDrawer::mvpFor(tilesModelView);
    engine::WindowBox window(tilesMvp, viewport);
    for (const float x : {left, right}) {
        for (const float y : {bottom, top}) window.add(x, y);
    }
    int hole[4] = {0, 0, 0, 0};
    if (window.innerPixels(hole) != engine::WindowBox::Result::Box) return;
    int drawn[4] = {0, 0, 0, 0};
    const engine::Mat4 lowModelView = low->transform(lowResLayer_->transform(
        mapLayer_->transform(worldRoot_->transform(mapClip_->transform(modelView)))));
    if (!low->quadWindowBox(engine::VertexDrawer::mvpFor(lowModelView), drawn)) return;
    // Trims the hole to the sprite's own box. If they don't meet there is nothing to cut.
    if (!engine::WindowBox::intersect(hole, drawn)) return;
    // What is left around the hole.
    std::vector<std::array<int, 4>> pieces;
    engine::WindowBox::around(drawn, hole, pieces);
    low->setPiecesForNextDraw(&pieces);
}

// Loads at most one tile at a time, nearest to the view's centre first, and is meant to be called
// repeatedly. The first tile's picture serves as a probe: while it can't be made, no tiles are
// loaded, and the attempt is repeated on the next call.
void IslandEngine::updateTiles() {
    if (!probeTile_) {
        probeTile_ = PlanetEngine::createSprite("island0_0.jpg");
        if (probeTile_) {
            probeTile_->setScale(DirectorUtil::contentScale());
            DebugManager::check(probeTile_->contentSize().width == 1024.0f && probeTile_->contentSize().height == 1024.0f,
                                "island tiles must be 1024 wide and high");
            // Counts the tile files of row 0 up to the first gap, eight at most. The map is taken
            // as square, so the rows get the same number.
            int n = 0;
            while (n < 8 && FileUtil::getHasFile(StringUtil::formatString("island%d_0.jpg", n))) ++n;
            tileColumns_ = tileRows_ = n;
        }
    }
    if (!probeTile_) return;
    // The finished tile frees the slot for the next one, and its neighbours' edges must be set
    // anew.
    if (loadingTile_ && loadingTile_->isLoaded()) {
        loadingTile_.reset();
        updateTileEdges();
    }
    const int half = tileColumns_ / 2;
    // Turns the camera position into a column and row. With five columns half is 2, so a layer at
    // x -1500 gives 1 + 2 = column 3. Rows count downward while y points up, which is why y keeps
    // its sign. The cast cuts toward zero; the neighbours in the list below make up for it.
    const int cx = static_cast<int>(-mapLayer_->positionX() / 1024.0f) + half;
    const int cy = static_cast<int>(mapLayer_->positionY() / 1024.0f) + half;
    // The 25 offsets of a five-by-five block, with the centre and its direct neighbours ahead of
    // the rim.
    static const int kOrder[][2] = {{0, 0},  {-1, 0}, {1, 0},   {0, -1}, {0, 1},   {1, 1},  {-1, -1}, {1, -1}, {-1, 1},
                                    {2, 0},  {-2, 0}, {2, 1},   {-2, -1}, {2, -1}, {-2, 1}, {0, 2},   {0, -2}, {1, 2},
                                    {-1, -2}, {-1, 2}, {1, -2}, {2, 2},  {-2, -2}, {-2, 2}, {2, -2}};
    // The first call that starts a load sets `loadingTile_`, so the rest of this loop does
    // nothing.
    for (const auto& offset : kOrder) createTileIfNecessary(cx + offset[0], cy + offset[1]);
}

KAsyncSprite* IslandEngine::createTileIfNecessary(int column, int row) {
    if (column < 0 || row < 0 || column >= tileColumns_ || row >= tileRows_ || loadingTile_) return nullptr;
    // Column 3, row 1 becomes 301, which `updateTileEdges` takes apart again. With at most eight
    // rows, keys can't clash.
    const int key = column * 100 + row;
    if (tilesByKey_.count(key)) return nullptr;
    KAsyncSprite* tile = KAsyncSprite::create(StringUtil::formatString("island%d_%d.jpg", column, row));
    if (!tile) return nullptr;
    const int half = tileColumns_ / 2;
    tile->setScale(DirectorUtil::contentScale());
    // Puts the middle tile at the map's origin, with row numbers falling as y rises: with a half
    // of 2, column 3 and row 1 land at (1024, 1024).
    tile->setPosition(static_cast<float>((column - half) * 1024), static_cast<float>((half - row) * 1024));
    // No placeholder and a fade-in, so the low-detail map underneath stays in view until the tile
    // is there.
    tile->hidePlaceholder();
    tile->setAction(engine::ElasticOut::create(engine::FadeTo::create(0.3f, 255), 2.0f));
    tileLayer_->addChild(tile);
    tilesByKey_[key] = tile;
    loadingTile_ = tile;
    return tile;
}

// Goes through the whole set, since one newly loaded tile changes the edges of its neighbours too.
void IslandEngine::updateTileEdges() {
    auto loaded = [this](int c, int r) {
        const auto found = tilesByKey_.find(c * 100 + r);
        return found != tilesByKey_.end() && found->second->isLoaded();
    };
    for (auto& entry : tilesByKey_) {
        const int c = entry.first / 100;
        const int r = entry.first % 100;
        const bool up = loaded(c, r - 1);
        const bool down = loaded(c, r + 1);
        // The map's outer left and right sides have no neighbour to wait for and count as met; its
        // top and bottom rows get no such exception. `c != 0` leaves a single-column map's right
        // side unmet.
        const bool right = loaded(c + 1, r) || (c == tileColumns_ - 1 && c != 0);
        const bool left = loaded(c - 1, r) || c == 0;
        entry.second->setEdges(up, right, down, left);
    }
}

void IslandEngine::redrawLowResMap() {
    if (!lowResTexture_ || !lowResTexture_->sprite()) return;
    // `updateOptimisationForNode` may have hidden children outside the view; the picture has to
    // hold them too. Later culling passes hide them again.
    for (engine::SpriteBatch* batch : {decalBatch_.get(), itemBatch_.get()}) {
        for (const auto& child : batch->children()) child->setVisible(true);
    }
    const float size = static_cast<float>(lowResTextureSize_);
    const float pictureScale = lowResTexture_->sprite()->scaleX();
    // Clears to the tint itself, so places without items keep exactly that colour, which `learn`
    // is given below to tell them apart.
    lowResTexture_->begin(engine::Color4F(kItemsTint.r / 255.0f, kItemsTint.g / 255.0f, kItemsTint.b / 255.0f,
                                          kItemsTint.a / 255.0f));
    for (engine::SpriteBatch* batch : {decalBatch_.get(), itemBatch_.get()}) {
        // The batch is drawn at the inverse of the picture's scale: a picture shown at 4 is drawn
        // at 0.25, so items land in their map places. Half the texture size moves the map's origin
        // to its middle.
        batch->setScale(pictureScale > 0.0f ? 1.0f / pictureScale : 1.0f);
        batch->setPosition(size / 2.0f, size / 2.0f);
        // Hidden at the distant view, where the picture stands for them.
        const bool shown = batch->isVisible();
        batch->setVisible(true);
        batch->visit();
        batch->setVisible(shown);
    }
    lowResTexture_->end();
    // Has to follow `end`, once the picture is complete, and must be given the same tint it was
    // cleared to.
    itemsWash_.learn(*lowResTexture_, kItemsTint);
    for (engine::SpriteBatch* batch : {decalBatch_.get(), itemBatch_.get()}) {
        // The same batches are the live layers of the near view, so their place and scale are put
        // back.
        batch->setScale(1.0f);
        batch->setPosition(Point());
    }
}

void IslandEngine::updateOptimisations() {
    const float zoom = worldRoot_->scale();
    updateOptimisationForNode(decalBatch_.get(), 1, 150.0f);
    updateOptimisationForNode(itemBatch_.get(), 2, 150.0f);
    // The tiles' margin grows as the view zooms out: 1024 at zoom 1, about 3938 at 0.26.
    updateOptimisationForNode(tileLayer_.get(), 3, zoom > 0.0f ? 1024.0f / zoom : 1024.0f);
    updateOptimisationForNode(smallPlanetoidLayer_.get(), 4, 200.0f);
    // Near and far layers trade places as a group; showing both would draw the items twice.
    // `prepareGround` reads these flags and washes only in the far view.
    const bool near = zoom > ZOOM_LOW_DETAIL;
    decalBatch_->setVisible(near);
    itemBatch_->setVisible(near);
    smallPlanetoidLayer_->setVisible(near);
    lowResTextureLayer_->setVisible(!near);
    bigPlanetoidLayer_->setVisible(!near);
    // Past this count the low-detail map is hidden and the tiles alone form the ground.
    lowResLayer_->setVisible(frameCount_ < 480);
    if (cloudFlatNode_) {
        const Point p = cloudFlatNode_->position();
        // In the near view the clouds are hidden while their node stands inside this rectangle and
        // shown again outside it. The far view always shows them.
        const bool outside = p.x < -778.414f || p.x > 1568.218f || p.y < 165.464f || p.y > 1134.038f;
        cloudFlatNode_->setVisible(!near || outside);
    }
}

void IslandEngine::updateOptimisationForNode(engine::Node* node, int id, float margin) {
    if (!node) return;
    const engine::Size size = pageSize();
    // Brings the page's corners into the node's space, so the children's positions can be compared
    // without a transform for each. Just the position is tested, not the size, so the margin has
    // to cover what sticks out.
    const Point a = node->worldToNode(nodeToWorld(Point()));
    const Point b = node->worldToNode(nodeToWorld(Point(size.width, size.height)));
    const float left = std::min(a.x, b.x) - margin;
    const float right = std::max(a.x, b.x) + margin;
    const float bottom = std::min(a.y, b.y) - margin;
    const float top = std::max(a.y, b.y) + margin;
    auto& children = node->children();
    const std::size_t count = children.size();
    if (count == 0) return;
    // At most 50 children per call, going round in turn. With 120 children the calls start at 0,
    // 50, 100 and then 30, so a full sweep takes three calls and a child's visibility can be that
    // old. The margin also hides this delay.
    const std::size_t tested = std::min<std::size_t>(count, 50);
    std::size_t offset = count < 50 ? 0 : static_cast<std::size_t>(cullingOffsets_[id]);
    for (std::size_t i = 0; i < tested; ++i) {
        engine::Node* child = children[(offset + i) % count].get();
        const Point p = child->position();
        child->setVisible(p.x > left && p.x < right && p.y > bottom && p.y < top);
    }
    if (count >= 50) cullingOffsets_[id] = static_cast<int>((offset + tested) % count);
}

void IslandEngine::updateParticles() {
    const float zoom = worldRoot_->scale();
    // The dust moves 1.3 times as fast as the map on screen, which makes it seem nearer.
    ambientDustLayer_->setPosition(mapLayer_->position() * (zoom * 1.3f));
    if (dustEmitters_.size() == 3 && dustEmitters_[1].size() == 3 && dustEmitters_[1][1]) {
        const engine::Size size = pageSize();
        const Point e = dustEmitters_[1][1]->position();
        // The centre emitter's offset from the middle of the view. Beyond 400 on one side, the
        // trailing column or row jumps 1200 ahead, so nine emitters can follow the camera; the
        // limits on `e` stop this near the map's ends.
        const Point s = ambientDustLayer_->position() - Point(size.width / 2.0f, size.height / 2.0f) + e;
        auto moveColumn = [this](std::size_t column, float dx) {
            for (auto& emitter : dustEmitters_[column]) {
                if (emitter) emitter->setPosition(emitter->position() + Point(dx, 0.0f));
            }
        };
        auto moveRow = [this](std::size_t row, float dy) {
            for (auto& column : dustEmitters_) {
                if (column[row]) column[row]->setPosition(column[row]->position() + Point(0.0f, dy));
            }
        };
        if (s.x < -400.0f && e.x < 1700.0f) {
            // The move comes before the rotation, as it picks the column by its old index.
            // Rotating then keeps the columns in order from left to right with the centre emitter
            // at [1][1], which the next call depends on.
            moveColumn(0, 1200.0f);
            std::rotate(dustEmitters_.begin(), dustEmitters_.begin() + 1, dustEmitters_.end());
        } else if (s.x > 400.0f && e.x > -900.0f) {
            moveColumn(2, -1200.0f);
            std::rotate(dustEmitters_.begin(), dustEmitters_.begin() + 2, dustEmitters_.end());
        } else if (s.y < -400.0f && e.y < 1000.0f) {
            moveRow(0, 1200.0f);
            for (auto& column : dustEmitters_) std::rotate(column.begin(), column.begin() + 1, column.end());
        } else if (s.y > 400.0f && e.y > -1.0f) {
            moveRow(2, -1200.0f);
            for (auto& column : dustEmitters_) std::rotate(column.begin(), column.begin() + 2, column.end());
        }
    }
    // Follows the target zoom, so emission stops as soon as zooming out begins. An owned ratio of
    // 0.4 gives 0.7 of the full rate.
    const float rate = zoomTarget_ < ZOOM_CLOSE ? 0.0f : dustEmissionRate_ * (0.5f + 0.5f * ownedRatio_);
    for (auto& column : dustEmitters_) {
        for (auto& emitter : column) {
            if (emitter) emitter->setEmissionRate(rate);
        }
    }
}

void IslandEngine::updateClouds() {
    if (!worldRoot_ || !mapLayer_) return;
    const float zoom = worldRoot_->scale();
    // The wrap distance in map units: 1024 at zoom 0.9. Dividing by the zoom, here and in the
    // layers' scale, cancels the world's zoom and keeps the shadows one size on screen.
    const float c = 1.8f / zoom * 512.0f;
    Point p = mapLayer_->position() * 1.1f;
    // Drifts one wrap distance in 1080 frames, and half as fast vertically. When the remainder
    // starts over, the jump is one whole c, the same step the wrapping below takes.
    p.x += c * (static_cast<float>(frameCount_ % 1080) / -1080.0f);
    p.y += c * (static_cast<float>(frameCount_ % 2160) / -2160.0f);
    // Three passes bring back a far camera: with c = 1024, 2750 becomes 1726, then 702.
    for (int i = 0; i < 3; ++i) {
        if (p.x < -c) p.x += c;
        if (p.x > c) p.x -= c;
        if (p.y < -c) p.y += c;
        if (p.y > c) p.y -= c;
    }
    // Both layers get the same transform, because `prepareGround` compares only their children.
    // The map's position is taken off since the layers move with the map already.
    for (engine::Node* layer : {cloudShadowLayer_.get(), washedShadowLayer_.get()}) {
        layer->setPosition(p - mapLayer_->position());
        layer->setScale(1.8f / zoom);
    }
    if (cloudFlatNode_) {
        const engine::Size size = pageSize();
        cloudFlatNode_->setPosition(mapLayer_->position() * (zoom * 1.1f) + Point(size.width / 2.0f, size.height / 2.0f));
        // Grows from 0.9 at the overview to 3.0 at zoom 0.9, much faster than the map, as if the
        // camera sank through the clouds.
        cloudFlatNode_->setScale((zoom - ZOOM_OVERVIEW) / 0.64f * 2.1f + 0.9f);
    }
}

void IslandEngine::updateOverlay() {
    if (!overlaySprite_) return;
    overlayTime_ += 0.5f;
    // Panning shifts the phase, so the haze also flickers as the map moves.
    const float t = overlayTime_ + 0.2f * (mapLayer_->positionX() + mapLayer_->positionY());
    // A slow wave between 65 and 120 plus a quicker ripple of up to 20. After the scaling below
    // the opacity stays between 78.5 and 146, well inside a byte.
    const float wave = (0.5f * std::sin(t / 30.0f) + 0.5f) * 55.0f + 65.0f +
                       (0.5f * std::sin(t / 7.0f) + 0.5f) * (0.5f * std::sin(t / 13.0f) + 0.5f) * 20.0f;
    overlaySprite_->setOpacity(static_cast<std::uint8_t>(std::clamp(wave * 0.9f + 20.0f, 0.0f, 255.0f)));
}
