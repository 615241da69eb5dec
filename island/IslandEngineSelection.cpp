/*
 * Turns touches on the island map into zooming, selection and harvesting, and shows the marker,
 * beam and info bubble of the picked item. A touch start remembers the hut or item under the
 * finger in touchedNode_; the release decides whether it was a tap, and doSelectNode() or
 * doSelectHut() then acts on it. A node with orbs is harvested, while one without is selected,
 * which fills selectedNode_ and selectedCost_ for buying and selling. While isHarvesting_ is set,
 * moving the finger marks further items. The last two methods adjust the layout of the visible
 * bubble, so that it fits the window and the points panel does not lie beneath it.
 */
#include "island/IslandEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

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
#include "island/IslandTexts.h"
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
#include "state/VyrIslandManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

namespace {

using engine::Point;

// Nodes without an opacity of their own count as fully opaque, so nearestItem() does not pass over
// them.
std::uint8_t opacityOf(engine::Node* node) {
    auto* rgba = dynamic_cast<engine::RGBA*>(node);
    return rgba ? rgba->opacity() : 255;
}

// Target circles of the larger items: size factor, lift factor.
struct CircleShape {
    // Multiplies the circle's normal scale.
    float size;
    // Share of the item's drawn height by which the circle is raised above the item's position.
    float lift;
};
// Returns false for an id without an entry and leaves shape untouched, so the caller's defaults of
// size 1 and lift 0 stay in force.
bool circleShapeFor(int id, CircleShape& shape) {
    static const std::map<int, CircleShape> shapes = {
        {4, {1, 0.25f}},     {8, {1.8f, 0.3f}},   {9, {1.8f, 0.1f}},   {10, {1, 0.2f}},     {11, {1.3f, 0.1f}},
        {12, {1.8f, 0.2f}},  {13, {1.8f, 0.3f}},  {14, {1.8f, 0.5f}},  {15, {2.5f, 0.5f}},  {16, {1, 0.3f}},
        {18, {2, 0.3f}},     {28, {1.8f, 0.5f}},  {29, {1.8f, 0.5f}},  {30, {1.8f, 0.5f}},  {31, {1.8f, 0.5f}},
        {32, {1.25f, 0.5f}}, {33, {1.25f, 0.5f}}, {34, {1.25f, 0.5f}}, {35, {1.25f, 0.5f}}, {36, {1, 0.25f}},
        {37, {1, 0.25f}},    {38, {1, 0.25f}},    {39, {1, 0.25f}},    {40, {1, 0.25f}},    {41, {1.25f, 0.25f}},
        {44, {1, 0.25f}},    {45, {1, 0.25f}},    {47, {1, 0.25f}},    {48, {1, 0.25f}},    {49, {1, 0.25f}},
        {50, {3, 0.5f}},     {51, {2, 0.5f}},     {52, {2, 0.1f}}};
    const auto found = shapes.find(id);
    if (found == shapes.end()) return false;
    shape = found->second;
    return true;
}

}  // namespace

using namespace IslandEngineParts;

// ---------------------------------------------------------------------------------------------
// Touches and selection

void IslandEngine::onTouchesBegan(engine::TouchSet* touches) {
    // The base class sees the touch first, in any state; the map reacts only in the Normal state.
    AbstractScene::onTouchesBegan(touches);
    if (state_ != IslandStateNS::Normal || !touches || touches->empty()) return;
    // A touch that starts a pinch must not also pick a node or restart the drag.
    if (pinchBegin(touches)) return;
    lastHarvested_.reset();
    // A touch on the refund button ends here, so it neither starts a drag nor picks the item lying
    // behind the button.
    if (engine::ImageButton* refund = getButtonByName("refund_btn")) {
        const Point local = refund->touchToNode(touches->any());
        const engine::Size box = refund->contentSize();
        if (local.x >= 0.0f && local.y >= 0.0f && local.x <= box.width && local.y <= box.height) {
            if (auto* hud = dynamic_cast<VyrHud*>(hud_.get())) {
                // Only the disabled button explains itself with a tooltip.
                if (!refund->isEnabled()) hud->showTooltipRefund(hud->worldToNode(refund->nodeToWorld(Point())));
            }
            return;
        }
    }
    // Each touch overwrites the one before, so with several in the set the last becomes the drag
    // touch. Everything the release later judges by is reset here: start point, start frame,
    // recorded velocities and the touched node.
    for (engine::Touch* touch : *touches) {
        dragTouch_ = touch;
        touchStart_ = touchSmoothed_ = touchPoint(touch);
        cameraAtTouchStart_ = mapLayer_->position();
        isDragging_ = isHarvesting_ = false;
        dragVelocities_.clear();
        touchStartFrame_ = frameCount_;
        zoomAnchorScreen_ = zoomAnchorMap_ = Point();
        touchedNode_.reset();
    }
    // In the overview no node is picked; a tap there only zooms in, as the release code shows.
    if (zoomTarget_ > ZOOM_OVERVIEW) {
        const Point p = screenToMap(touchStart_);
        engine::Node* hut = nullptr;
        float best = 0.0f;
        for (const auto& child : hutLayer_->children()) {
            // This layer also holds the target circle, so huts are told apart by the start of
            // their name.
            if (child->name().compare(0, 3, "hut") != 0) continue;
            const float height = child->contentSize().height * child->scaleY();
            // Huts are measured from a point a quarter of their drawn height above their position,
            // items from half their height.
            const float d = distance(p, child->position() + Point(0.0f, 0.25f * height));
            if (!hut || d < best) {
                hut = child.get();
                best = d;
            }
        }
        // A hut within 100 map points wins over items, even if an item is closer.
        if (hut && best < 100.0f) {
            squash(hut);
            clearSelection();
            touchedNode_ = hut;
        } else {
            // Items with orbs are tried first and with a wider reach, which grows with the item's
            // size. Only if none qualifies may an item without orbs be picked, within 80 points.
            engine::Node* item = nearestItem(p, true, 100.0f, true);
            if (!item) item = nearestItem(p, false, 80.0f, false);
            if (item) {
                squash(item);
                touchedNode_ = item;
            }
        }
    }
    if (auto* hud = dynamic_cast<VyrHud*>(hud_.get())) hud->checkTooltipAtPosition(Point());
}

// Finds the visible item whose middle is closest to the point, among those with orbs or those
// without. Only that closest one is held against the limit; if it is too far away the result is
// null and no other item takes its place.
engine::Node* IslandEngine::nearestItem(const Point& mapPoint, bool withOrbs, float limit, bool sizeLimit) const {
    engine::Node* best = nullptr;
    float bestDistance = 0.0f;
    for (const auto& child : itemBatch_->children()) {
        // Items faded out to an opacity of 0 or 1 cannot be touched.
        if (opacityOf(child.get()) <= 1) continue;
        if ((getOrbCount(child.get()) > 0) != withOrbs) continue;
        const float height = child->contentSize().height * child->scaleY();
        const float d = distance(mapPoint, child->position() + Point(0.0f, 0.5f * height));
        if (!best || d < bestDistance) {
            best = child.get();
            bestDistance = d;
        }
    }
    if (!best) return nullptr;
    float allowed = limit;
    if (sizeLimit) {
        const float width = best->contentSize().width * best->scaleX();
        const float height = best->contentSize().height * best->scaleY();
        // The reach becomes the mean of the drawn width and height if that is more than the limit:
        // an item of 300 by 200 with a limit of 100 can be hit from 250 points away.
        allowed = std::max(limit, (width + height) / 2.0f);
    }
    return bestDistance <= allowed ? best : nullptr;
}

// Pinching is handled on each move; picking up further items happens only after harvestHeld() has
// set isHarvesting_, so an ordinary drag does not change touchedNode_.
void IslandEngine::onTouchesMoved(engine::TouchSet* touches) {
    AbstractScene::onTouchesMoved(touches);
    if (state_ != IslandStateNS::Normal || !touches) return;
    pinchBegin(touches);
    updatePinchZoom(touches);
    if (!isHarvesting_ || zoomTarget_ <= ZOOM_OVERVIEW || !dragTouch_) return;
    const Point p = screenToMap(touchPoint(dragTouch_.get()));
    engine::Node* item = nearestItem(p, true, 80.0f, false);
    if (!item) item = nearestItem(p, false, 80.0f, false);
    // The last item is skipped so that a finger resting on it does not mark it over and over, and
    // an item with running actions is left alone until its squash is over.
    if (item && item != lastHarvested_.get() && item->runningActionCount() == 0) {
        lastHarvested_ = item;
        squash(item);
        // This only marks the item; the harvest itself is done by harvestHeld(), which reads
        // touchedNode_.
        touchedNode_ = item;
    }
}

// Ends the drag and decides between a glide and a tap. The release and the velocity are handled in
// any state, so a drag cannot stay open because the state changed under the finger; taps need the
// Normal state.
void IslandEngine::onTouchesEnded(engine::TouchSet* touches) {
    if (!touches) return;
    for (engine::Touch* touch : *touches) {
        if (touch != dragTouch_.get()) continue;
        releaseDrag();
        cameraVelocity_ = Point();
        // The glide takes the fastest recorded move, not the last one: from (3, 4) and (6, 8),
        // with lengths 5 and 10, it keeps the second. With no recorded moves the velocity stays
        // zero.
        for (const Point& move : dragVelocities_) {
            if (std::hypot(move.x, move.y) > std::hypot(cameraVelocity_.x, cameraVelocity_.y)) cameraVelocity_ = move;
        }
        if (state_ != IslandStateNS::Normal) continue;
        // A tap is a touch lifted in fewer than TAP_FRAMES frames that never became a drag; its
        // glide is cancelled.
        if (frameCount_ - touchStartFrame_ < TAP_FRAMES && !isDragging_) {
            cameraVelocity_ = Point();
            // While the zoom target is below the close level a tap zooms in and selects nothing.
            // Storing the touched place both as a screen and as a map point ties the zoom to the
            // spot under the finger.
            if (zoomTarget_ < ZOOM_CLOSE) {
                zoomTarget_ = ZOOM_CLOSE;
                zoomAnchorScreen_ = touchStart_;
                zoomAnchorMap_ = screenToMap(touchStart_);
                isFollowingDrag_ = false;
            } else if (touchedNode_) {
                // The local reference keeps the node alive, because touchedNode_ is emptied before
                // the selection runs.
                engine::RefPtr<engine::Node> node = touchedNode_;
                touchedNode_.reset();
                // After a harvesting sweep, lifting the finger must not select the last item as
                // well.
                if (!isHarvesting_) {
                    if (node->name().compare(0, 3, "hut") == 0) {
                        doSelectHut(node.get());
                    } else {
                        doSelectNode(node.get());
                    }
                }
            }
        }
    }
    // Any lifted finger ends the pinch, even one that is not the drag touch.
    isPinching_ = isPinchLocked_ = false;
}

// A cancelled touch gives the drag up without working out a glide or treating it as a tap.
void IslandEngine::onTouchesCancelled(engine::TouchSet* touches) {
    if (!touches) return;
    for (engine::Touch* touch : *touches) {
        if (touch == dragTouch_.get()) releaseDrag();
    }
}

// Harvests the node under a finger that is still down, if it has orbs. The first such harvest
// switches the touch into harvesting, after which onTouchesMoved() supplies the next nodes.
void IslandEngine::harvestHeld() {
    if (!touchedNode_ || getOrbCount(touchedNode_.get()) == 0) return;
    // harvest() resets touchedNode_ on the way, so a reference of its own is needed for the use
    // after the call.
    engine::RefPtr<engine::Node> node = touchedNode_;
    clearSelection();
    // The orb count was checked above, so this call takes the harvest branch and opens no bubble.
    doSelectNode(node.get());
    if (!isHarvesting_) {
        isHarvesting_ = true;
        lastHarvested_ = node;
    }
}

// Plays the touch feedback about the content scale s: 1.4 wide by 0.6 high, then 0.9 by 1.1, then
// back to 1. The scale is set first, so that the squash starts from the resting size.
void IslandEngine::squash(engine::Node* node) {
    const float s = DirectorUtil::contentScale();
    node->setScale(s);
    node->runAction(squashAction(s * 1.4f, s * 0.6f, s * 0.9f, s * 1.1f, s));
}

// The number in the node's name is the item id, so "item_12" gives 12. A null or unnamed node
// gives 1, and a name without a leading number gives 0.
int IslandEngine::getItemIdByNode(engine::Node* node) {
    if (!node || node->name().empty()) return 1;
    return std::atoi(StringUtil::replace(node->name(), "item_", "").c_str());
}

// Two elements have fixed colours here and the others ask the character manager, keeping the lower
// 24 bits. The result is in the byte order of setColourInt(), where 15054799 gives red 207, green
// 183 and blue 229.
int IslandEngine::getTextColor(int element) {
    if (element == 4) return 15054799;
    if (element == 5) return 103653;
    return static_cast<int>(VyrCharacterManager::getTextColorForElement(element) & 0xFFFFFFu);
}

// Nodes without an entry count as Hidden. Searching with find() rather than indexing keeps a mere
// question from adding entries.
int IslandEngine::getItemState(engine::Node* node) const {
    const auto found = itemStates_.find(node);
    return found == itemStates_.end() ? IslandItemStateNS::Hidden : found->second;
}

std::size_t IslandEngine::getOrbCount(engine::Node* node) const {
    const auto found = planetoidsByItem_.find(node);
    return found == planetoidsByItem_.end() ? 0 : found->second.size();
}

// Returns a copy of the list, empty for an unknown id. The pointers in it hold no reference, so
// they are not to be kept beyond the life of the sprites.
std::vector<engine::Sprite*> IslandEngine::getCopiesById(int id) const {
    const auto found = copiesById_.find(id);
    return found == copiesById_.end() ? std::vector<engine::Sprite*>() : found->second;
}

// Selects a node, harvests it if it carries orbs, or takes the markers and the bubble away when
// given null. A harvest returns before anything is shown or selected. The selection leaves the
// node in selectedNode_ and its price in selectedCost_.
void IslandEngine::doSelectNode(engine::Node* node) {
    if (node && getOrbCount(node) > 0) {
        harvest(node);
        return;
    }
    const float s = DirectorUtil::contentScale();
    // The circle, the beam and the bubble are made at first need and reused for later selections.
    // Circle and beam start at opacity 0, since their fades bring them in.
    if (!targetCircle_) {
        targetCircle_ = PlanetEngine::createSprite("targetCircle.png");
        if (targetCircle_) {
            targetCircle_->setOpacity(0);
            hutLayer_->addChild(targetCircle_.get());
        }
        beam_ = engine::Sprite::create("beam_down.png");
        if (beam_) {
            beam_->setOpacity(0);
            beam_->setAnchorPoint(Point(0.5f, 0.0f));
            markerLayer_->addChild(beam_.get());
        }
        AnimatedMenuScene* bubble = AnimatedMenuScene::create();
        if (bubble) {
            bubble->frameDuration = 1.0f / 60.0f;
            bubble->universalPositioning = false;
            bubble->useZippedMenu("islandItemInfoBubble.zip");
            bubble->setScale(1.0f);
            bubble->animify("");
            bubble->setDelegate(this);
            // This wrapper is the holder into which the picture of the restored item is put
            // further down.
            bubble->createWrapper("item_mc", false);
            bubble->setVisible(false);
            markerLayer_->addChild(bubble);
            infoBubble_ = bubble;
            if (engine::Node* tail = bubble->getChildByName("bubble_tail")) {
                // The tail is taken off the timeline because keepBubbleInWindow() places it by
                // hand; its position in the layout is saved as the home to return to.
                bubble->disableTimelineControlForChild(tail);
                bubbleTail_ = tail->position();
            }
        }
    }
    // For null this gives 1, but the id is used only where a node is present.
    const int id = getItemIdByNode(node);
    if (targetCircle_) {
        targetCircle_->stopAllActions();
        if (node) {
            // The circle grows to its target from half of it. With s at 1, item 15 has a size
            // factor of 2.5, so it goes from 0.625 to 1.25, raised by half the item's height.
            float l = s * 0.5f;
            Point at = node->position();
            CircleShape shape{1.0f, 0.0f};
            if (circleShapeFor(id, shape)) {
                at.y += shape.lift * node->contentSize().height * node->scaleY();
                l *= shape.size;
            }
            targetCircle_->setPosition(at);
            targetCircle_->setOpacity(0);
            targetCircle_->setScale(l * 0.5f);
            targetCircle_->runAction(engine::Spawn::create({engine::FadeTo::create(0.2f, 255), engine::ScaleTo::create(0.2f, l)}));
        } else {
            targetCircle_->runAction(engine::FadeTo::create(0.4f, 0));
        }
    }
    if (beam_) {
        beam_->stopAllActions();
        if (node) {
            beam_->setOpacity(0);
            beam_->setPosition(node->position());
            // Hiding the beam shrinks its width to a fifth, so each new selection has to set its
            // size again.
            setSize(beam_.get(), 100.0f, 1300.0f);
            beam_->runAction(engine::FadeTo::create(0.05f, 255));
        } else {
            beam_->runAction(engine::Spawn::create(
                {engine::FadeTo::create(0.3f, 0), engine::ScaleTo::create(0.3f, beam_->scaleX() * 0.2f, beam_->scaleY())}));
        }
    }
    if (!infoBubble_) return;
    // Hiding ends here and leaves selectedNode_ and selectedCost_ unchanged.
    if (!node) {
        infoBubble_->setVisible(false);
        return;
    }
    QuillanMenuScene* bubble = infoBubble_.get();
    bubble->stopAllActions();
    // The bubble's home is the item's upper edge, taking its position as the middle of its base.
    // keepBubbleInWindow() starts from this point each time.
    bubbleAnchor_ = node->position() + Point(0.0f, node->contentSize().height * node->scaleY());
    bubble->setPosition(bubbleAnchor_);
    bubble->setVisible(true);
    const int state = getItemState(node);
    // Frame 1 is the card for a ruin, which has the price; frame 2 serves the other states.
    bubble->gotoAndStop(state == IslandItemStateNS::Dead ? 1 : 2);
    const auto bought = boughtThisVisit_.find(node);
    // Selling is offered only for a node that is not a ruin and has been bought on this visit.
    const bool sellable = state != IslandItemStateNS::Dead && bought != boughtThisVisit_.end() && bought->second != 0;
    bubble->toggleChildByName("sell_btn", sellable);
    bubble->toggleChildByName("sell_txt", sellable);

    VyrIslandManager* island = VyrIslandManager::sharedManager();
    const int element = island->getElementById(id);
    // An item that helps all five heroes shows the common icon; otherwise the icon's name comes
    // from the element, so "fire" becomes "fire_mc".
    const bool everyHero = island->getGladionCountById(id) == 5;
    std::string icon = everyHero ? "allElements_Icon"
                                 : StringUtil::toLowerCase(VyrCharacterManager::sharedManager()->getElementInternalName(
                                       static_cast<ElementNS::Element>(element))) +
                                       "_mc";
    static const char* const kIcons[] = {"earth_mc", "fire_mc", "wind_mc", "water_mc", "heart_mc", "allElements_Icon"};
    // All icons are hidden first, because the bubble is reused and the one from the last selection
    // may still be showing.
    for (const char* name : kIcons) bubble->hideChildByName(name);
    // The placeholder gives the icon its place in the current frame and is then hidden itself.
    engine::Node* placeholder = bubble->getChildByName("element_mc");
    if (engine::Node* shown = bubble->getChildByName(icon)) {
        bubble->disableTimelineControlForChild(shown);
        shown->setVisible(true);
        if (placeholder) shown->setPosition(placeholder->position());
    }
    if (placeholder) bubble->hideChild(placeholder);
    if (bubble->currentFrame() == 1) {
        if (ItemInfo* value = bubble->getItemInfoByName("bonus_value_1_txt")) {
            // The offset is reset to 0 for items of a single element, as the value 30 from an
            // earlier selection would otherwise remain.
            value->offsetX = everyHero ? 30.0f : 0.0f;
            value->applyFrame(1);
            if (engine::Node* text = bubble->getTextByName("bonus_value_1_txt")) {
                // One above the order of the last child puts the value text in front of its
                // siblings.
                if (engine::Node* holder = text->parent()) holder->reorderChild(text, holder->children().back()->zOrder() + 1);
            }
        }
    }
    // The price is stored for buy() and sell(), so what they charge or give back is what was read
    // at this moment.
    selectedCost_ = island->getCostById(id);
    const bool affordable = VyrUserManager::sharedManager()->getTotalPrestigePoints() >= selectedCost_;
    // Greying out the button is for the eye; buy() compares the points again before it takes them.
    if (engine::ImageButton* buy = bubble->getButtonByName("buy_btn")) buy->setEnabled(affordable);
    if (engine::Node* buyText = bubble->getTextByName("buy_txt")) {
        if (affordable) {
            setColour(buyText, 255, 255, 255);
        } else {
            setColour(buyText, 205, 205, 205);
        }
    }
    std::string title;
    float value = 0.0f;
    bool coloured = false;
    selectedNode_ = node;
    // A ruin and a restored item share name and value, but only the restored one has its value in
    // the element's colour. Any other state shows the dead name with a value of 0.
    if (state == IslandItemStateNS::Dead) {
        bubble->setStringForText(StringUtil::formatString("%d", selectedCost_), "buy_txt");
        title = island->getNameById(id);
        value = island->getElementValueById(id);
    } else if (state == IslandItemStateNS::Restored) {
        title = island->getNameById(id);
        value = island->getElementValueById(id);
        coloured = true;
    } else {
        title = island->getDeadNameById(id);
    }
    bubble->setStringForText(StringUtil::toUpperCase(title), "bonus_title_1_txt");
    bubble->setStringForText(StringUtil::toUpperCase(title), "bonus_title_2_txt");
    const std::string valueText = IslandTexts::getItemValueText(value);
    // The texts exist once per card, and both sets are filled whichever frame is showing.
    for (int n = 1; n <= 2; ++n) {
        const std::string name = StringUtil::formatString("bonus_value_%d_txt", n);
        bubble->setStringForText(valueText, name);
        if (engine::Node* text = bubble->getTextByName(name)) {
            if (coloured) {
                setColourInt(text, getTextColor(element));
            } else {
                setColour(text, 200, 200, 200);
            }
        }
    }
    // A ruin's card previews the restored picture. The wrapper is emptied first, or the previews
    // of earlier selections would pile up in it.
    if (state == IslandItemStateNS::Dead) {
        if (engine::Node* wrapper = bubble->getChildByName("item_mc")) {
            wrapper->removeAllChildren();
            if (engine::Sprite* picture = spriteFromFrame(StringUtil::formatString("item_%04d.png", id))) {
                // The manager's transform fits the picture to the card, since items differ in
                // size.
                const IslandItemTransform t = island->getTransformById(id);
                picture->setPosition(t.x, t.y);
                picture->setScaleX(t.scaleX);
                picture->setScaleY(t.scaleY);
                wrapper->addChild(picture);
            }
        }
    }
    for (const auto& entry : bubble->getChildrenByName()) {
        engine::Node* object = entry.second.get();
        // Both limits must be passed: a child at (730, 1200) is hidden, one at (730, 1100) stays.
        if (object && object->positionX() > 720.0f && object->positionY() > 1140.0f) object->setVisible(false);
    }
}

// Sends a ripple out from the hut, lets the items around it bounce, and harvests those within 700
// points that carry orbs.
void IslandEngine::doSelectHut(engine::Node* hut) {
    if (!hut) return;
    clearSelection();
    if (engine::Sprite* ripple = engine::Sprite::create("targetCircle.png")) {
        // The full size is set first so that its scales can be read back as the goal of the
        // growth, which starts from a tenth of them.
        setSize(ripple, 2000.0f, 1000.0f);
        ripple->setPosition(hut->position());
        ripple->setOpacity(100);
        ripple->setBlend(engine::Blend::additive());
        const float sx = ripple->scaleX();
        const float sy = ripple->scaleY();
        ripple->setScaleX(sx * 0.1f);
        ripple->setScaleY(sy * 0.1f);
        ripple->runAction(engine::EaseOut::create(engine::ScaleTo::create(0.8f, sx, sy), 2.0f));
        // The fade takes 0.64 seconds and then removes the sprite, before the growth of 0.8
        // seconds has run out.
        ripple->runAction(engine::Sequence::create(
            {engine::SineOut::create(engine::FadeTo::create(0.64000005f, 0)), engine::RemoveSelf::create()}));
        markerLayer_->addChild(ripple);
    }
    const float s = DirectorUtil::contentScale();
    std::vector<engine::RefPtr<engine::Node>> inRange;
    for (const auto& item : itemBatch_->children()) {
        const float d2 = (item->positionX() - hut->positionX()) * (item->positionX() - hut->positionX()) +
                         (item->positionY() - hut->positionY()) * (item->positionY() - hut->positionY());
        // Squared distances are compared, which saves the root.
        if (d2 > 700.0f * 700.0f) continue;
        // Strength falls and delay rises with the squared distance over 500 squared. An item 250
        // away has d = 0.25, so it waits 0.0875 seconds and gets e of about 0.92, a stretch of
        // some 9 percent. From 500 on, e is practically 0 and the item barely moves.
        const float d = std::clamp(d2 / (500.0f * 500.0f), 0.0f, 1.0f);
        const float e = std::sin((1.0f - d) * 1.57f);
        // A squash stopped halfway would leave the item distorted, so its scale is reset right
        // after.
        item->stopAllActions();
        item->setScale(s);
        item->runAction(engine::Sequence::create(
            {engine::Delay::create(d * 0.35f), squashAction(s * (1 + 0.1f * e), s * (1 - 0.1f * e), s * (1 - 0.025f * e),
                                                            s * (1 + 0.025f * e), s)}));
        // Items are only collected here, and harvested once the walk over the batch's children is
        // finished.
        if (getOrbCount(item.get()) > 0) inRange.push_back(item);
    }
    for (const auto& item : inRange) {
        clearSelection();
        // Everything in this list has orbs, so each call harvests and no bubble is opened.
        doSelectNode(item.get());
    }
}

namespace {

// Points a card's tail keeps from the card's sides, where its corners round off.
constexpr float kTailCornerRoom = 24.0f;

// The node's drawn rectangle in world points; empty for no node.
engine::Rect worldRect(const engine::Node* node) {
    // Two opposite corners are converted and sorted, so a mirrored node still gives a positive
    // width and height. That describes the drawn area as long as the node is not rotated.
    if (!node) return engine::Rect();
    const engine::Point low = node->nodeToWorld(Point());
    const engine::Point high = node->nodeToWorld(Point(node->contentSize().width, node->contentSize().height));
    return engine::Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x),
                        std::fabs(high.y - low.y));
}

}  // namespace

// Hides the points panel and its two texts while the bubble's card overlaps it. With the bubble
// gone or hidden, covered is false and they appear again, so the method has to run after the
// bubble has changed or moved.
void IslandEngine::keepBubbleClearOfPanel() {
    engine::Node* panel = getChildByName("pp_panel");
    if (!panel) return;
    const bool shown = infoBubble_ && infoBubble_->isVisible();
    const bool covered = shown && worldRect(infoBubble_->getChildByName("bubble_bg")).intersectsRect(worldRect(panel));
    // The same balance shows on the HUD's prestige line, so nothing is lost while the panel hides.
    for (const char* name : {"pp_panel", "PP_amount_txt", "DPSBonus_txt"}) toggleChildByName(name, !covered);
}

// Shifts the visible bubble so that card and tail stay between the HUD's bars and the window's
// sides, and keeps the tail pointing at the item. It needs a selected item that is still on the
// map.
void IslandEngine::keepBubbleInWindow() {
    QuillanMenuScene* bubble = infoBubble_.get();
    engine::Node* item = selectedNode_.get();
    if (!bubble || !bubble->isVisible() || !item || !item->parent()) return;
    engine::Node* card = bubble->getChildByName("bubble_bg");
    engine::Node* tail = bubble->getChildByName("bubble_tail");
    if (!card || !bubble->parent()) return;
    // Bubble and tail go back to their home positions before measuring. Each call thus works out
    // its shift afresh, and repeated calls do not add up.
    bubble->setPosition(bubbleAnchor_);
    if (tail) tail->setPosition(bubbleTail_);
    const engine::Size window = engine::Director::shared().winSize();
    // What the HUD leaves of the window: under its top bar, over its lower panel.
    const float top = window.height - std::max(0.0f, VyrHud::TOP_MARGIN);
    // The clamp keeps the lower limit from rising above the upper one when the HUD's margins are
    // large.
    const float bottom = std::clamp(VyrHud::BOTTOM_MARGIN, 0.0f, top);
    engine::Rect box = worldRect(card);
    // The tail counts as part of the box, so it is kept inside the limits as well.
    if (tail) box = box.unionWith(worldRect(tail));
    // World points to the bubble's parent's, along each axis.
    const engine::Point origin = bubble->parent()->nodeToWorld(Point());
    // World points for one unit of the parent. Shifts are measured in world points and divided by
    // this before they are applied, so zero or negative values stop the method and leave the
    // bubble at its anchor.
    const engine::Point unit = bubble->parent()->nodeToWorld(Point(1.0f, 1.0f)) - origin;
    if (!(unit.x > 0.0f) || !(unit.y > 0.0f)) return;
    float dx = 0.0f, dy = 0.0f;
    // Too high: the bubble is moved below the item if it fits there, otherwise just pushed down to
    // the upper limit.
    if (box.maxY() > top) {
        // Under the item instead, the tail on the card's upper edge pointing up at it.
        const float itemBottom = item->parent()->nodeToWorld(item->position()).y;
        const float tailHeight = tail ? worldRect(tail).size.height : 0.0f;
        // The shift that puts the card's upper edge one tail's height below the item. With the
        // item at 900, a tail of 40 and a card top at 1300 it is -440; a card bottom at 1000 then
        // lands on 560, which must not be under the lower limit.
        const float flipped = itemBottom - tailHeight - worldRect(card).maxY();
        if (worldRect(card).minY() + flipped >= bottom) {
            dy = flipped;
            // Mirrors the tail's height about the card's: with the card at 10 and the tail at -120
            // it moves to 140.
            if (tail) tail->setPositionY(2.0f * card->positionY() - bubbleTail_.y);
        } else {
            dy = top - box.maxY();
        }
    } else if (box.minY() < bottom) {
        // Raises the bubble to the lower limit, but no further than the upper one allows. With
        // limits of 200 and 1120 and a box from 150 to 1100, the 50 needed are cut to 20.
        dy = std::min(bottom - box.minY(), top - box.maxY());
    }
    // The left side is tested first, so a box wider than the window is lined up with the left
    // edge.
    if (box.minX() < 0.0f) {
        dx = -box.minX();
    } else if (box.maxX() > window.width) {
        dx = window.width - box.maxX();
    }
    bubble->setPosition(bubbleAnchor_ + Point(dx / unit.x, dy / unit.y));
    if (tail && dx != 0.0f) {
        // A card slid in at a side still points at its item: the tail moves back along the card's
        // edge, short of its rounded corners.
        const float half = card->contentSize().width * std::fabs(card->scaleX()) / 2.0f;
        // The farthest the tail may go from the card's middle. A card 400 wide and a tail 40 wide,
        // both at scale 1, give 200 - 20 - 24 = 156; a card too narrow for this gives 0, which
        // holds the tail at the middle.
        const float reach = std::max(0.0f, half - tail->contentSize().width * std::fabs(tail->scaleX()) / 2.0f - kTailCornerRoom);
        // The shift in the bubble's own units: 60 world points at 2 per unit and a bubble scale of
        // 1 move the tail back by 30. The lower bound on the scale avoids dividing by zero.
        const float back = dx / unit.x / std::max(bubble->scaleX(), 1e-3f);
        tail->setPositionX(card->positionX() + std::clamp(bubbleTail_.x - card->positionX() - back, -reach, reach));
    }
}
