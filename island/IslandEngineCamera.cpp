/*
 * Keeps the map's camera and zoom, and turns touches and button presses into moves of both. The
 * position and the zoom have a target, `cameraTarget_` and `zoomTarget_`, and `runCamera` eases
 * the map layer and the world root's scale toward them step by step. While a finger is held,
 * `runDrag` moves the layer instead. Selecting an area or a hut mostly writes targets, while the
 * tutorial's moves and `lookAt` also write the layer, so that nothing is left to ease. Since the
 * layer sits at minus the map point in view, looking at a point means negating it.
 */
#include "island/IslandEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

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
#include "engine/render/FrameCache.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/TextureCache.h"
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
#include "island/VyrSunmerePage.h"
#include "platform/InAppMessageManager.h"
#include "platform/VyrAudioManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KAsyncSprite.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/KFlatNode.h"
#include "scenes/kit/KInstancingNode.h"
#include "scenes/kit/KSpriteNode.h"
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

// The first two touches of a pinch in the page's space; (0, 0) twice unless there are exactly two.
std::vector<engine::Point> pinchPoints(engine::Node* page, engine::TouchSet* touches) {
    // Both callers check the touch count first, so the pair of zero points never reaches their
    // distance sums.
    std::vector<engine::Point> points(2);
    if (!touches || touches->count() != 2) return points;
    points[0] = page->touchToNode(touches->at(0));
    points[1] = page->touchToNode(touches->at(1));
    return points;
}

}  // namespace

using namespace IslandEngineParts;

// ---------------------------------------------------------------------------------------------
// Camera

engine::Point IslandEngine::screenToMap(const Point& screen) const {
    // The way through world space takes in the current zoom and camera position, so the same
    // screen point gives another map point once either changes. `runCamera` relies on this after
    // scaling.
    return mapLayer_->worldToNode(nodeToWorld(screen));
}

engine::Point IslandEngine::mapToScreen(const Point& map) const {
    return worldToNode(mapLayer_->nodeToWorld(map));
}

engine::Point IslandEngine::touchPoint(engine::Touch* touch) const {
    return touch ? touchToNode(touch) : Point();
}

engine::Size IslandEngine::pageSize() const {
    return engine::Size(static_cast<float>(getTargetWidth()), static_cast<float>(getTargetHeight()));
}

float IslandEngine::getZoom() const { return worldRoot_ ? worldRoot_->scale() : zoomTarget_; }

// How far the camera may stray from the centre on each axis. The page's far corner is read in the
// world root's space, which leaves the camera position out and makes the limits widen as the zoom
// grows: a corner at x 1500 gives a = 1000. The floor of 0.1 keeps -a below a, as `std::clamp`
// demands.
void IslandEngine::boundsOf(float& a, float& c) const {
    const engine::Size size = pageSize();
    const Point corner = worldRoot_->worldToNode(nodeToWorld(Point(size.width, size.height)));
    a = std::max(0.1f, 2500.0f - corner.x);
    c = std::max(0.1f, 2200.0f - corner.y);
}

void IslandEngine::runCamera() {
    float a = 0.0f;
    float c = 0.0f;
    boundsOf(a, c);
    if (dragTouch_) {
        runDrag();
    } else {
        // Without a finger the target coasts on. With 4% of the speed lost per step, a velocity v
        // carries it about 25 v in total unless the bounds stop it.
        cameraTarget_ = cameraTarget_ + cameraVelocity_;
        cameraTarget_.x = std::clamp(cameraTarget_.x, -a, a);
        cameraTarget_.y = std::clamp(cameraTarget_.y, -c, c);
        cameraVelocity_ = cameraVelocity_ * 0.96f;
        // Just after a drag the layer closes 90% of the gap per step, so it hardly lags the
        // finger's last place; other moves glide at 20%.
        const float k = isFollowingDrag_ ? 0.9f : 0.2f;
        mapLayer_->setPosition(mapLayer_->position() + (cameraTarget_ - mapLayer_->position()) * k);
    }
    // The overview has no vertical travel. The exact comparison holds because the target is
    // assigned from the same constant.
    if (zoomTarget_ == ZOOM_OVERVIEW) {
        cameraTarget_.y = 0.0f;
        mapLayer_->setPositionY(0.0f);
    }
    const float zoom = worldRoot_->scale();
    // A fifth of the remaining way per step: from 0.26 toward 0.9 the first step is 0.128. Once
    // less than about 0.0025 remains the scale snaps to the target, so the zoom does end.
    float step = (zoomTarget_ - zoom) * 0.2f;
    if (std::fabs(step) > 0.0005f) {
        worldRoot_->setScale(zoom + step);
    } else {
        worldRoot_->setScale(zoomTarget_);
        step = 0.0f;
    }
    // Scaling has moved another map point under the anchor's screen place; shifting the camera by
    // the difference brings the anchored point back there. This must follow the scaling above. A
    // map anchor of (0, 0) means there is none, and the anchor is dropped once the zoom has
    // landed.
    if (zoomAnchorMap_.x != 0.0f || zoomAnchorMap_.y != 0.0f) {
        cameraTarget_ = cameraTarget_ + (screenToMap(zoomAnchorScreen_) - zoomAnchorMap_);
        mapLayer_->setPosition(cameraTarget_);
        if (step == 0.0f) zoomAnchorScreen_ = zoomAnchorMap_ = Point();
    }
}

void IslandEngine::runDrag() {
    float a = 0.0f;
    float c = 0.0f;
    boundsOf(a, c);
    const Point loc = touchPoint(dragTouch_.get());
    // Until the finger leaves the threshold the touch may still be a tap, so the map stays put and
    // the smoothed point just follows. A harvest skips this test.
    if (!isDragging_ && !isHarvesting_) {
        const float threshold = engine::Director::shared().winSizeInPixels().width > 512.0f ? 6.0f : 3.0f;
        if (distance(loc, touchStart_) > threshold) {
            isDragging_ = true;
            clearSelection();
        } else {
            touchSmoothed_ = loc;
            return;
        }
    }
    touchSmoothed_ = touchSmoothed_ + (loc - touchSmoothed_) * 0.5f;
    const float zoom = worldRoot_->scale();
    const float pageScale = scaleX() != 0.0f ? scaleX() : 1.0f;
    // Screen travel becomes map travel: 90 units at zoom 0.9 and page scale 1 move the map by 100.
    // It is measured from the touch's start, not from the last frame, so rounding doesn't add up.
    Point d = (touchSmoothed_ - touchStart_) * (1.0f / (zoom * pageScale));
    // Harvesting all but pins the map: 1000 units of travel become 0.5.
    if (isHarvesting_) d = d * 0.0005f;
    Point h = cameraAtTouchStart_ + d;
    const bool out = h.x < -a || h.x > a || (zoomTarget_ > ZOOM_OVERVIEW && (h.y < -c || h.y > c));
    // Past a bound the map follows at half rate: with a = 1000, a wish for 1100 gives 1050.
    if (h.x > a) h.x = a + (h.x - a) * 0.5f;
    if (h.x < -a) h.x = (h.x + a) * 0.5f - a;
    if (h.y > c) h.y = c + (h.y - c) * 0.5f;
    if (h.y < -c) h.y = (h.y + c) * 0.5f - c;
    // Must come before the layer is placed, or the recorded move would be zero. The last four
    // moves are kept, and none while the map is pulled past a bound.
    dragVelocities_.push_back(h - mapLayer_->position());
    while (dragVelocities_.size() > 4) dragVelocities_.erase(dragVelocities_.begin());
    if (out) dragVelocities_.clear();
    mapLayer_->setPosition(h);
    // The target stays inside the bounds though the layer may not, so after release `runCamera`
    // pulls the map back: from 1050 to 1005 in its first step, if no velocity is left.
    cameraTarget_ = Point(std::clamp(h.x, -a, a), std::clamp(h.y, -c, c));
    selectedArea_ = -1;
    isFollowingDrag_ = true;
}

// Records the finger distance and the scale that `updatePinchZoom` measures from. Refused in the
// overview, during a pinch and while pinching is locked.
bool IslandEngine::pinchBegin(engine::TouchSet* touches) {
    if (isPinching_ || isPinchLocked_ || zoomTarget_ == ZOOM_OVERVIEW) return false;
    if (!touches || touches->count() != 2) {
        isPinching_ = false;
        return false;
    }
    clearSelection();
    const std::vector<Point> points = pinchPoints(this, touches);
    pinchStartDistance_ = pinchDistance_ = distance(points[0], points[1]);
    pinchStartScale_ = worldRoot_ ? worldRoot_->scale() : zoomTarget_;
    isPinching_ = true;
    return true;
}

void IslandEngine::updatePinchZoom(engine::TouchSet* touches) {
    if (!touches || touches->count() != 2 || isPinchLocked_ || zoomTarget_ == ZOOM_OVERVIEW) return;
    const std::vector<Point> points = pinchPoints(this, touches);
    pinchDistance_ = distance(points[0], points[1]);
    // Just closing fingers count; spreading them past the start distance leaves the start scale.
    // Closing by 65 units lowers the scale by 0.1, and beyond 75 the map goes to the overview.
    // There pinching is locked until the lock is cleared, as `endPinch(0)` does, and the finger's
    // hold on the map is dropped.
    const float c = std::min(0.0f, pinchDistance_ - pinchStartDistance_);
    if (std::fabs(c) > 75.0f) {
        isPinching_ = false;
        zoomTarget_ = ZOOM_OVERVIEW;
        isPinchLocked_ = true;
        releaseDrag();
        return;
    }
    worldRoot_->setScale(pinchStartScale_ + c / 650.0f);
}

void IslandEngine::releaseDrag() { dragTouch_.reset(); }

void IslandEngine::doSelectArea(int area) {
    // From a closer zoom the first press just returns to the overview; the area asked for is
    // ignored.
    if (zoomTarget_ > ZOOM_OVERVIEW) {
        cameraTarget_ = cameraVelocity_ = Point();
        selectedArea_ = -1;
        isFollowingDrag_ = false;
        zoomTarget_ = ZOOM_OVERVIEW;
        mapLayer_->setPosition(Point());
        clearSelection();
        return;
    }
    static const std::map<int, Point> kAreas = {{1, Point(-1000.0f, 0.0f)},
                                                {2, Point(-500.0f, 0.0f)},
                                                {3, Point(0.0f, 0.0f)},
                                                {4, Point(500.0f, 0.0f)},
                                                {5, Point(1000.0f, 0.0f)}};
    const auto found = kAreas.find(area);
    // Area 5 at x 1000 puts the target at -1000, which `runCamera` then clamps to the bounds. An
    // unknown area means the centre.
    cameraTarget_ = found == kAreas.end() ? Point() : Point() - found->second;
    cameraVelocity_ = Point();
    isFollowingDrag_ = false;
    selectedArea_ = area;
}

void IslandEngine::onHeroMarker(int hero) {
    // Already close, the camera just pans. Otherwise the zoom is eased in around an anchor, first
    // guessed from the focus point and replaced when a hut of that name exists.
    if (zoomTarget_ >= ZOOM_CLOSE) {
        cameraTarget_ = Point() - focusPoints_[hero];
    } else {
        zoomTarget_ = ZOOM_CLOSE;
        zoomAnchorMap_ = focusPoints_[hero];
        zoomAnchorMap_.x *= 1.4f;
        zoomAnchorScreen_ = mapToScreen(zoomAnchorMap_);
        if (engine::Node* hut = getChildByName(StringUtil::formatString("hut_%d", hero))) {
            const float halfWidth = pageSize().width / 2.0f;
            zoomAnchorMap_ = hut->position();
            const float q = std::fabs(mapToScreen(hut->position()).x - halfWidth);
            // Pushes the anchor outward by up to a quarter for a hut at the view's edge: with a
            // half width of 400 and a hut 200 from the middle, x grows by 1.125. A zoom spreads
            // points away from its anchor, so from a centred overview the hut drifts toward the
            // middle. The screen anchor is taken again afterwards, so the first step makes no
            // jump.
            zoomAnchorMap_.x *= q / halfWidth * 0.25f + 1.0f;
            zoomAnchorScreen_ = mapToScreen(zoomAnchorMap_);
        }
    }
    isFollowingDrag_ = false;
    cameraVelocity_ = Point();
}

// Sets the scale as well as its target, so the tutorial's view doesn't ease in. Without focus
// nodes it returns null and changes nothing.
engine::Node* IslandEngine::jumpZoomForFocus(bool close) {
    if (focusNodes_.empty()) return nullptr;
    zoomTarget_ = close ? ZOOM_CLOSE : ZOOM_OVERVIEW;
    worldRoot_->setScale(zoomTarget_);
    isFollowingDrag_ = false;
    cameraVelocity_ = Point();
    return focusNodes_.back().get();
}

void IslandEngine::moveCameraToFocusPoint(bool close) {
    engine::Node* node = jumpZoomForFocus(close);
    if (!node) return;
    cameraTarget_ = Point() - node->position();
    mapLayer_->setPosition(cameraTarget_);
}

void IslandEngine::moveCameraBetweenFocusPoints(bool close) {
    engine::Node* node = jumpZoomForFocus(close);
    if (!node) return;
    // Halfway between the present target and the node: a node at x 600 and a target of -200 give
    // -400. In the overview `runCamera` sets y back to 0.
    cameraTarget_.x = 0.5f * -node->positionX() + 0.5f * cameraTarget_.x;
    cameraTarget_.y = -node->positionY() * 0.382f;
    mapLayer_->setPosition(cameraTarget_);
}

// The target is written along with the layer, or `runCamera` would ease the map back to the old
// one.
void IslandEngine::lookAt(const Point& mapPoint) {
    cameraTarget_ = Point() - mapPoint;
    cameraVelocity_ = Point();
    isFollowingDrag_ = false;
    mapLayer_->setPosition(cameraTarget_);
}

void IslandEngine::setZoom(float zoom, bool apply) {
    zoomTarget_ = zoom;
    if (apply && worldRoot_) worldRoot_->setScale(zoom);
}

// A zoom of 0 ends the pinch and lifts the lock without touching the target. Another value becomes
// the target and locks further pinching.
void IslandEngine::endPinch(float zoom) {
    isPinching_ = false;
    if (zoom == 0.0f) {
        isPinchLocked_ = false;
        return;
    }
    isPinchLocked_ = true;
    zoomTarget_ = zoom;
    releaseDrag();
}

// Leaves `zoomTarget_` as it is, so the next `runCamera` eases the scale back toward that target.
void IslandEngine::setPinchZoom(float zoom) {
    if (worldRoot_) worldRoot_->setScale(zoom);
}

float IslandEngine::getPinchZoom() const { return worldRoot_ ? worldRoot_->scale() : zoomTarget_; }

void IslandEngine::onResize() {
    AbstractScene::onResize();
    if (!bottomUiLayer_) return;
    auto* hud = dynamic_cast<VyrHud*>(hud_.get());
    const float margin = hud ? hud->getBottomMargin() : 0.0f;
    const engine::Size window = engine::Director::shared().winSize();
    const float ratio = window.width > 0.0f ? window.height / window.width : 1.777f;
    // Windows squatter than 16:9 shrink the bottom controls: a 4:3 one has a ratio of 1.333, so r
    // is 0.222 and the scale 0.778. Taller windows keep full size.
    const float r = std::clamp((1.777f - ratio) * 0.5f, 0.0f, 2.0f);
    engine::Node* holder = bottomUiLayer_->parent();
    const Point at = holder ? holder->worldToNode(Point(0.0f, margin)) : Point(0.0f, margin);
    bottomUiLayer_->setPositionY(at.y);
    bottomUiLayer_->setScale(1.0f - r);
}
