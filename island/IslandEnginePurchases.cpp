/*
 * Routes the island scene's button presses and carries out what they ask for: restoring or selling
 * the selected item, collecting its orbs, and refunding spent points through a popup. Buying and
 * selling work on selectedNode_ and selectedCost_, which doSelectNode() fills when an item is
 * picked, so a selection has to come first. Harvesting sends an item's small orbs flying to a
 * corner, and each one pays its credits on arrival. The refund popup reports back to this object
 * as its delegate, and its sum and price are kept in members between opening and confirming.
 * Purchases and sales end by refreshing the HUD and the bonus texts.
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
#include "island/IslandRefund.h"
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

constexpr int kSoundCoin = 11;

}  // namespace

using namespace IslandEngineParts;

// ---------------------------------------------------------------------------------------------
// Buttons, purchases, crops and refund

std::string IslandEngine::pageNameOf(engine::Node* sender) const {
    // A sender outside a menu gives an empty name, which matches no page.
    QuillanMenuScene* menu = QuillanMenuScene::getParentMenu(sender);
    return menu ? menu->getCurrentPageName() : std::string();
}

// Presses count only in the Normal state, so nothing can be bought, sold or refunded while a
// purchase is playing, since buy() switches the state to Purchasing.
void IslandEngine::onMenuItemPressed(engine::Node* sender) {
    if (!sender || state_ != IslandStateNS::Normal) return;
    // The page is tested before the button's name because the popup has a "buy_btn" too; without
    // this order, confirming a refund would run buy() on the selected item.
    if (pageNameOf(sender) == "refundPopup") {
        onRefundPopupMenuItemPressed(sender);
        return;
    }
    const std::string& name = sender->name();
    if (name == "refund_btn") {
        openRefundPopup();
    } else if (name == "sell_btn") {
        sell();
    } else if (name == "buy_btn") {
        buy();
    } else if (name == "currency_btn") {
        // The target is the negated first focus point. Drag following and leftover velocity are
        // cleared with it, so an earlier swipe does not carry over into this move.
        cameraTarget_ = Point() - focusPoints_[0];
        isFollowingDrag_ = false;
        cameraVelocity_ = Point();
    } else if (name.find("blob_") != std::string::npos) {
        // The 5 is the length of "blob_", so "blob_12" passes 12 on. A name with no digits after
        // the prefix passes 0.
        const std::size_t start = name.find("blob_") + 5;
        onHeroMarker(std::atoi(name.substr(start).c_str()));
    } else if (name == "wind_btn" || name == "fire_btn" || name == "earth_btn" || name == "heart_btn" ||
               name == "water_btn") {
        // The keys must stay the same as the names tested in the condition above, because at()
        // throws for a name the map lacks.
        static const std::map<std::string, int> kAreas = {
            {"wind_btn", 3}, {"fire_btn", 2}, {"earth_btn", 1}, {"heart_btn", 5}, {"water_btn", 4}};
        doSelectArea(kAreas.at(name));
    } else {
        // Names not handled here go to the base class, and the return skips the steps below, which
        // follow this scene's own buttons.
        AbstractScene::onMenuItemPressed(sender);
        return;
    }
    if (isReplacementPending()) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(sender)) item->select();
    }
    // The HUD is held under a more general type; if it is absent or of another type the cast gives
    // null and the call is skipped.
    if (auto* hud = dynamic_cast<VyrHud*>(hud_.get())) hud->checkTooltipAtPosition(Point());
}

// Restores the selected ruin for the price read at selection. The checks for a selection, a dead
// state and enough points come before anything is changed, so a refused press has no effect.
void IslandEngine::buy() {
    if (!selectedNode_) return;
    // Only a ruin can be restored; a tutorial press on a restored copy buys nothing.
    if (getItemState(selectedNode_.get()) != IslandItemStateNS::Dead) return;
    VyrUserManager* player = VyrUserManager::sharedManager();
    if (player->getTotalPrestigePoints() < selectedCost_) return;
    const int id = getItemIdByNode(selectedNode_.get());
    // The manager keeps the count per item id, while the state, the selection and the purchase
    // mark belong to the single node that was picked.
    VyrIslandManager::sharedManager()->incrementItemById(id);
    player->removeFromTotalPrestigePoints(selectedCost_, TrackingSourceNS::SunmereItem);
    // The tutorial flag holds back the tracking event only; the points are still taken and the
    // item still counts as restored.
    if (!isTutorial_) {
        VyrEventTrackingManager::sharedManager()->trackEventWithParameters(
            "island_item_recovery", {{"item_name", VyrIslandManager::sharedManager()->getUntranslatedNameById(id)},
                                     {"pp_spent", StringUtil::formatString("%d", selectedCost_)}});
    }
    // The node is held in a local reference across clearSelection() and then put back, so the
    // bubble and markers go away while the Purchasing state still has its node in selectedNode_.
    engine::RefPtr<engine::Node> node = selectedNode_;
    clearSelection();
    selectedNode_ = node;
    // The selection code offers the sell button for a restored node whose entry here is not zero,
    // so this mark is what makes the purchase reversible.
    boughtThisVisit_[node.get()] = 2;
    setState(IslandStateNS::Purchasing);
    if (auto* hud = dynamic_cast<VyrHud*>(hud_.get())) hud->updateImmediately();
    updateBonuses();
    // Spending enters the statistic only after this tutorial has been seen. The statistic is
    // written as a new total, not as an increment: 120 already spent plus a cost of 30 stores 150,
    // and the same total goes to the user attribute.
    if (player->getHasSeenTutorial(503)) {
        VyrObjectivesManager* stats = VyrObjectivesManager::sharedManager();
        const long long spent =
            stats->getValueForStat(StatTypeNS::PRESTIGE_POINTS_SPENT_SUNMERE)->getValueAsLongLong() + selectedCost_;
        stats->setCurrentValueForStat(static_cast<std::int64_t>(spent), StatTypeNS::PRESTIGE_POINTS_SPENT_SUNMERE);
        VyrEventTrackingManager::sharedManager()->updateIntegerUserAttribute(
            VyrEventTrackingManager::USER_ATTRIBUTE_TOTAL_PRESTIGE_SPENT_SU, spent, false);
    }
}

// Undoes a purchase: the count goes down, the points read at selection come back, and the node
// turns into a ruin again. It does not look at the item's state; doSelectNode() decides when the
// button is offered.
void IslandEngine::sell() {
    DebugManager::check(selectedCost_ >= 1, "selling an item without price");
    if (!selectedNode_) return;
    engine::RefPtr<engine::Node> node = selectedNode_;
    const int id = getItemIdByNode(node.get());
    VyrIslandManager::sharedManager()->decrementItemById(id);
    VyrUserManager::sharedManager()->addToTotalPrestigePoints(selectedCost_, TrackingSourceNS::Other);
    // Id 12 asks for "item_dead_0012.png". If the node is no sprite or the frame is not cached,
    // the picture stays as it is while the state still changes.
    showFrame(dynamic_cast<engine::Sprite*>(node.get()), StringUtil::formatString("item_dead_%04d.png", id));
    // Picture and state are both changed before redrawLowResMap(), so that the redraw runs with
    // the ruin already in place. The Dead state also withdraws the sell button, although the
    // purchase mark stays.
    itemStates_[node.get()] = IslandItemStateNS::Dead;
    clearSelection();
    redrawLowResMap();
    if (auto* hud = dynamic_cast<VyrHud*>(hud_.get())) hud->updateImmediately();
    updateBonuses();
}

// Builds one orb and puts it into the layer for its size. That parent later tells harvest()
// whether the orb pays, so an orb must not change layers before it is collected.
engine::Node* IslandEngine::createPlanetoid(const Point& point, bool small) {
    engine::Node* orb = engine::Node::create();
    orb->setPosition(point);
    if (small) {
        if (engine::Sprite* glow = engine::Sprite::create("finger_glow_down.png")) {
            glow->setScale(DirectorUtil::contentScale() * 2.5f);
            glow->setOpacity(80);
            glow->setBlend(engine::Blend::additive());
            orb->addChild(glow);
        }
    }
    if (!orbTemplates_.empty()) {
        KInstancingNode* instance = KInstancingNode::create();
        // The factor 0.999 keeps the index below kOrbClips even for a random value of 1: 16 *
        // 0.999 is 15.98, which floors to 15. The remainder then fits it to the templates loaded,
        // so index 7 with 5 templates picks number 2.
        const auto pick = static_cast<std::size_t>(std::floor(MathUtil::random() * kOrbClips * 0.999f)) % orbTemplates_.size();
        instance->addChild(orbTemplates_[pick].get());
        instance->setScale(small ? 1.0f : 3.0f);
        orb->addChild(instance);
    }
    (small ? smallPlanetoidLayer_ : bigPlanetoidLayer_)->addChild(orb);
    return orb;
}

// Empties one item of its orbs. Small orbs are moved to the screen and fly to the upper right
// corner, paying when they land; orbs of the big layer just vanish without a credit.
void IslandEngine::harvest(engine::Node* node) {
    const int id = getItemIdByNode(node);
    VyrIslandManager::sharedManager()->decrementSoftCountById(id);
    VyrHud::FORCE_ISLAND_BADGE_CHECK = true;
    std::vector<engine::RefPtr<engine::Node>> orbs;
    // The list is swapped out and its entry erased before the orbs are touched, so getOrbCount()
    // gives 0 from here on and a further tap selects the item instead of harvesting it again. The
    // local list also keeps the orbs alive while they have no parent.
    orbs.swap(planetoidsByItem_[node]);
    planetoidsByItem_.erase(node);
    const engine::Size size = pageSize();
    const Point corner(size.width - 50.0f, size.height - 50.0f);
    for (const auto& orb : orbs) {
        if (orb->parent() == smallPlanetoidLayer_.get()) {
            // The position has to be converted while the orb still has its old parent, whose
            // transform is needed for the way to world points.
            const Point screen = worldToNode(orb->parent()->nodeToWorld(orb->position()));
            // Passing false detaches the orb without cleanup, as it is added to this node a few
            // lines below.
            orb->removeFromParentAndCleanup(false);
            orb->setPosition(screen);
            // Outside the map the orb no longer gets the world's zoom from its parents, so the
            // zoom is copied into its own scale to keep its size on screen.
            orb->setScale(worldRoot_->scale());
            addChild(orb.get(), 50);
            // The claim runs after the flight and before the removal, once for each small orb.
            orb->runAction(engine::Sequence::create({engine::ExpoIn::create(engine::MoveTo::create(0.4f, corner)),
                                                     engine::CallWithNode::create([this](engine::Node*) { onClaimPlanetoid(); }),
                                                     engine::RemoveSelf::create()}));
        } else {
            orb->removeFromParent();
        }
    }
    // Forgetting the emptied node keeps the end of the same touch from selecting it as a tap.
    if (touchedNode_.get() == node) touchedNode_.reset();
}

// Pays for one orb that has reached the corner and marks the HUD as out of date. When many orbs
// land together this runs many times in close succession, which is why the sound is limited.
void IslandEngine::onClaimPlanetoid() {
    VyrUserManager::sharedManager()->addToTotalCredits(VyrBalancingManager::sharedManager()->getCreditsForCrop(), "");
    VyrHud::INVALIDATE = true;
    ++claimCount_;
    // About one coin in ten sounds slightly higher.
    const float pitch = MathUtil::random() < 0.1f ? 1.02f : 1.0f;
    // Coins sound at least 12 frames apart, except that every tenth claim sounds regardless of the
    // gap. A burst of 30 orbs landing in one frame thus gives a few sounds, not 30.
    if (claimCount_ % 10 == 0 || frameCount_ - lastCoinFrame_ >= 12) {
        playSound(kSoundCoin, false, pitch, 0);
        lastCoinFrame_ = frameCount_;
    }
    // Harvested orbs have already left this layer, so it is empty as soon as no small orb waits on
    // the map, even with others still in flight. The camera is then sent on to an area, but not
    // during the hut tutorial or in the overview.
    if (smallPlanetoidLayer_->childCount() == 0 && !isHutTutorial_ && zoomTarget_ > ZOOM_OVERVIEW) {
        doSelectArea(3);
        releaseDrag();
    }
}

// Shows what a refund gives back and costs. Both numbers are worked out once here and stored, so
// confirming applies exactly what the popup displayed.
void IslandEngine::openRefundPopup() {
    const int sum = IslandRefund::getRefundPrestigePoints();
    const int price = IslandRefund::getRefundPrice(sum);
    QuillanMenuScene* popup = QuillanMenuScene::create();
    if (!popup) return;
    popup->setCurrentPageName("refundPopup");
    popup->useZippedMenu("VyrSunmereRefundPopup.zip");
    popup->setStringForText(StringUtil::formatString("%d", sum), "pp_txt");
    popup->setStringForText(StringUtil::formatString("%d", price), "cost_txt");
    LanguageManager* language = LanguageManager::sharedManager();
    const std::pair<const char*, const char*> texts[] = {
        {"close_txt", "CLOSE"},
        {"refund_txt", "REFUND"},
        {"title_txt", "REFUND YOUR FOLIUM"},
        {"description_txt", "You will reset your progress in any areas where Folium was spent!"}};
    for (const auto& text : texts) {
        popup->setStringForText(language->getText(std::string("menus.refundPopup.") + text.first, text.second), text.first);
    }
    // With nothing to refund or too few diamonds the popup still opens, but its confirm button is
    // disabled.
    if (sum < 1 || !VyrUserManager::sharedManager()->getCanAffordDiamonds(price)) {
        if (engine::ImageButton* confirm = popup->getButtonByName("buy_btn")) confirm->setEnabled(false);
    }
    // As delegate this object receives the popup's presses in onMenuItemPressed(), which
    // recognises them by the page name set above.
    popup->setDelegate(this);
    if (parent()) parent()->addChild(popup, 100);
    refundPopup_ = popup;
    refundPrestigePoints_ = sum;
    refundPrice_ = price;
}

// Handles the popup's three controls. The popup is found from the pressed button, not from
// refundPopup_, and a sender outside a menu is ignored.
void IslandEngine::onRefundPopupMenuItemPressed(engine::Node* sender) {
    QuillanMenuScene* popup = QuillanMenuScene::getParentMenu(sender);
    if (!popup) return;
    const std::string& name = sender->name();
    if (name == "buy_btn") {
        // Needs both stored values to be positive, which also turns away a second press after the
        // first has set them to -1.
        if (refundPrestigePoints_ <= 0 || refundPrice_ <= 0) return;
        IslandRefund::apply(refundPrestigePoints_, refundPrice_);
        refundPrestigePoints_ = refundPrice_ = -1;
        popup->removeFromParent();
        refundPopup_.reset();
        VyrSunmerePage::PRESTIGE_POINTS = -1;
        VyrSunmerePage::IS_PRESTIGE = false;
        // The scene is built anew after the refund has been applied, so it starts from the
        // player's changed progress; if none can be created, the present one stays.
        engine::Scene* next = createAbstractSceneByName(PageIdNS::SUNMERE);
        if (next) engine::Director::shared().replaceScene(next);
        IS_PRESTIGE = true;
    } else if (name == "close_btn") {
        popup->removeFromParent();
        // Closing drops the popup but leaves the stored sum and price, which the next opening
        // overwrites.
        refundPopup_.reset();
    } else if (name == "clickblock") {
        // The panel "instance2" holds a tap area of its own, so a press reaching the click block
        // lies outside the panel.
        if (engine::ImageButton* close = popup->getButtonByName("close_btn")) close->activate();
    }
}

// Rewrites the five element texts, the point balance and the damage text from the managers'
// current values. It keeps nothing itself, so it has to be called after each change to items or
// points.
void IslandEngine::updateBonuses() {
    VyrIslandManager* island = VyrIslandManager::sharedManager();
    VyrCharacterManager* characters = VyrCharacterManager::sharedManager();
    for (int element = 1; element <= 5; ++element) {
        // Bonuses come as fractions and are shown as percent: 0.25 becomes 25.
        const float v = island->getBonusByElement(element) * 100.0f;
        // The text field's name is built from the element's name in lower case, so the layout's
        // field names must follow getElementName().
        const std::string name =
            StringUtil::toLowerCase(characters->getElementName(static_cast<ElementNS::Element>(element))) + "_txt";
        setStringForText(IslandTexts::getElementBonusText(v), name);
    }
    const std::int64_t points = VyrUserManager::sharedManager()->getTotalPrestigePoints();
    BigNumber* balance = BigNumber::create();
    balance->setValue(static_cast<double>(points));
    setStringForText("x" + balance->toPrettyString(), "PP_amount_txt");
    // The multiplier applies per point held: 0.01 with 50 points gives 50 percent. Buying an item
    // therefore lowers this text along with the balance.
    const double m = VyrBalancingManager::getPrestigeDamageMultiplier() * static_cast<double>(points) * 100.0;
    setStringForText("+" + IslandTexts::getDamageBonusText(m) + " DPS", "DPSBonus_txt");
}
