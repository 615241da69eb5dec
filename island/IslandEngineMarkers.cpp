/*
 * Refreshes the island page's guidance on each updateInterface call: the highlighted element clip,
 * six markers, the tutorial button, and the hut bubbles. Zoom and map position drive it all; each
 * marker's target in focusPoints_ is spread outward, clamped to a rectangle in map space, then
 * faded and turned according to how far the clamp moved it. How near the markers come to the
 * rectangle's upper corner then decides whether the tutorial button shows. Slot 0 is special: its
 * target is recomputed at the end of the call, so the marker loop uses it from the next call on.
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

}  // namespace

using namespace IslandEngineParts;

// ---------------------------------------------------------------------------------------------
// Guidance markers

void IslandEngine::updateInterface() {
    const engine::Size size = pageSize();
    const float w = size.width;
    const float h = size.height;
    const float zoom = worldRoot_->scale();
    const Point centre = Point() - mapLayer_->position();
    int nearest = 0;
    float best = 0.0f;
    for (const auto& area : areaCentres_) {
        // Squared distance is enough for comparing, so no root is taken. Zero in nearest doubles
        // as "none yet", which is also the result when there are no areas.
        const float d = (area.second.x - centre.x) * (area.second.x - centre.x) +
                        (area.second.y - centre.y) * (area.second.y - centre.y);
        if (nearest == 0 || d < best) {
            nearest = area.first;
            best = d;
        }
    }
    if (zoomTarget_ == ZOOM_OVERVIEW) nearest = 0;
    // Act only on a change; otherwise the clips' actions would be stopped and restarted on every
    // call.
    if (nearest != nearestArea_) {
        nearestArea_ = nearest;
        static const char* const kClips[] = {"earth_mc", "fire_mc", "wind_mc", "water_mc", "heart_mc"};
        for (int element = 1; element <= 5; ++element) {
            engine::Node* clip = getChildByName(kClips[element - 1]);
            if (!clip) continue;
            clip->stopAllActions();
            // A tint stopped midway would leave its partial colour behind, so each clip goes back
            // to white first.
            setColour(clip, 255, 255, 255);
            if (element == nearest && frameCount_ > 10) {
                clip->runAction(engine::SineOut::create(engine::TintTo::create(0.1f, 255, 255, 255)));
            }
        }
    }

    const float f = std::clamp((ZOOM_CLOSE - zoom) / 0.64f, 0.0f, 1.0f);
    // Markers live in map space and shrink with it; l makes up part of that. At zoom 0.5, l is
    // 1.6, so a marker appears at 0.8 of its size instead of 0.5, and the margin m grows to match.
    const float l = (1.0f / zoom - 1.0f) * 0.6f + 1.0f;
    const float m = 53.0f * l;
    const float uiScaleY = bottomUiLayer_ ? bottomUiLayer_->scaleY() : 1.0f;
    // The HUD's margin is a window height; the page's own corners are in the page's space.
    // The 180 is the lower interface's height on the page, so markers stay clear of it.
    const float interfaceTop = VyrHud::BOTTOM_MARGIN + 180.0f * uiScaleY * scaleY();
    Point lo = mapLayer_->worldToNode(Point(0.0f, interfaceTop)) + Point(m, m);
    Point hi = screenToMap(Point(w, h)) - Point(m, m + 80.0f);
    float smallestToCorner = 1e9f;
    for (int i = 0; i <= 5; ++i) {
        engine::Node* marker = getMarker(i);
        const Point p = focusPoints_[i];
        if (!marker) continue;
        const Point s = mapToScreen(p) - Point(w / 2.0f, h / 2.0f);
        const float pageScale = scaleX() != 0.0f ? scaleX() : 1.0f;
        // Zooming out pushes the marker away from the screen centre. With f at 0 the spread point
        // is the target itself.
        const Point spread = p + s * (f * zoom / pageScale);
        // The margins can push lo past hi on a small window, and std::clamp needs ordered bounds,
        // hence the min and max.
        const Point q(std::clamp(spread.x, std::min(lo.x, hi.x), std::max(lo.x, hi.x)),
                      std::clamp(spread.y, std::min(lo.y, hi.y), std::max(lo.y, hi.y)));
        smallestToCorner = std::min(smallestToCorner, distance(q, hi));
        const float g = distance(spread, q);
        const float o = std::clamp(g / 100.0f, 0.0f, 1.0f);
        // Markers 1 to 5 show when zoomed out or when their target lies beyond the rectangle,
        // reaching full strength 100 map units out. Marker 0 needs both a close zoom and a target
        // beyond the edge.
        float a = i > 0 ? std::max(f, o) : (spread.x == 0.0f && spread.y == 0.0f ? 0.0f : std::min(1.0f - f, o));
        if (state_ == IslandStateNS::Normal) {
            if (stateFrames_ <= 59) a *= std::clamp(static_cast<float>(stateFrames_) / 20.0f, 0.0f, 1.0f);
        } else {
            a = 0.0f;
        }
        float factor = a;
        if (i == 0) {
            // A zero point means no orb was found. The test on spread above misses this once f is
            // above 0, because spreading moves the point off zero.
            if (p.x == 0.0f && p.y == 0.0f && zoom < ZOOM_CLOSE) a = 0.0f;
            // The pulse, between 0.8 and 1, goes into factor alone, so opacity throbs while the
            // scale stays steady.
            factor = a * (0.8f + 0.2f * (0.5f + 0.5f * std::sin(static_cast<float>(frameCount_) * 0.3f)));
        }
        marker->setPosition(q);
        marker->setScale((a * 0.3f + 0.7f) * l);
        const int opacity = static_cast<int>(factor * 255.0f);
        setOpacity(marker, static_cast<std::uint8_t>(std::clamp(opacity, 0, 255)));
        marker->setVisible(opacity > 0);
        // An unclamped marker rests at 90, the same angle that a target straight below gives:
        // atan2 yields -90 degrees and the sign is flipped.
        const float target = g <= 0.0f ? 90.0f : -180.0f / kPi * std::atan2(spread.y - q.y, spread.x - q.x);
        auto& children = marker->children();
        if (children.size() >= 3) {
            const float current = children[0]->rotation();
            float difference = target - current;
            // Turn the short way round. From 170 to -170 the raw difference is -340, which becomes
            // 20, and a fifth of it brings the rotation to 174.
            if (difference > 180.0f) difference -= 360.0f;
            if (difference < -180.0f) difference += 360.0f;
            const float turned = current + difference / 5.0f;
            // Children 0 and 2 turn together; child 1 keeps its own rotation.
            children[0]->setRotation(turned);
            children[2]->setRotation(turned);
        }
    }
    if (auto* hud = dynamic_cast<VyrHud*>(hud_.get())) {
        if (engine::ImageButton* tutorial = hud->getButtonByName("tutorial_btn")) {
            const Point t = mapLayer_->worldToNode(tutorial->nodeToWorld(Point()));
            // Compares the closest marker's distance to hi with the button's own, plus 10. The
            // button fades in over the next 20 units and is fully opaque if there are no markers.
            // Hidden markers count too.
            const float e = smallestToCorner - (distance(hi, t) + 10.0f);
            const int opacity = static_cast<int>(std::lround(std::clamp(std::max(e, 0.0f) / 20.0f, 0.0f, 1.0f) * 255.0f));
            tutorial->setOpacity(static_cast<std::uint8_t>(opacity));
            // A nearly invisible button must not take input.
            tutorial->setEnabled(opacity > 4);
        }
    }
    for (const auto& bubble : hutBubbles_) bubble->setVisible(zoom > ZOOM_LOW_DETAIL);
    if (frameCount_ % 15 == 0) {
        const Point screenCentre = bigPlanetoidLayer_->worldToNode(nodeToWorld(Point(w / 2.0f, h / 2.0f)));
        engine::Node* closest = nullptr;
        float closestDistance = 0.0f;
        for (const auto& orb : bigPlanetoidLayer_->children()) {
            const float d = distance(orb->position(), screenCentre);
            if (!closest || d < closestDistance) {
                closest = orb.get();
                closestDistance = d;
            }
        }
        // With no orbs this falls back to the zero point, which the marker loop treats as "no
        // target".
        focusPoints_[0] = closest ? closest->position() : Point();
    }
}

engine::Node* IslandEngine::getMarker(int hero) const {
    // Uses find so that a lookup adds no entry. The pointer is borrowed from markersByHero_, and
    // callers must handle null.
    const auto found = markersByHero_.find(hero);
    return found == markersByHero_.end() ? nullptr : found->second.get();
}
