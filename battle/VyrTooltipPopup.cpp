/*
 * Builds a tooltip from its layout, places it at a world point and drives it from opening to
 * removal. Showing it ends in `animateIn`, whose delayed call opens the popup; `update` then
 * counts the shown time and starts `doClose`, whose delayed call marks it closed, and a later
 * `update` takes it off its parent. The state field joins these steps, so both the popup's actions
 * and its updates have to run for a tooltip to go away.
 */
#include "battle/VyrTooltipPopup.h"

#include <new>

#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/ElasticOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Create.h"
#include "engine/base/String.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/text/TTFLabel.h"
#include "engine/ui/ImageButton.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/KSpriteNode.h"

namespace {

constexpr float EDGE_MARGIN = 5.0f;

// Offset between the two positions: an arrow 20 high and a bubble 60 high give 20 - 2 + 30 = 48.
// It is negated when the arrow is turned over.
float bubbleOffset(engine::Sprite* arrow, engine::Sprite* bubble) {
    return arrow->contentSize().height - 2.0f + bubble->contentSize().height / 2.0f;
}

}  // namespace

VyrTooltipPopup* VyrTooltipPopup::create() {
    return engine::create(new (std::nothrow) VyrTooltipPopup(), [](VyrTooltipPopup* fresh) { return fresh->init(); });
}

engine::Scene* VyrTooltipPopup::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (VyrTooltipPopup* popup = create()) scene->addChild(popup);
    return scene;
}

bool VyrTooltipPopup::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::TOOLTIP_POPUP);
    state_ = STATE_OPENING;
    elapsed_ = 0.0f;
    shownSeconds_ = 1.0f;
    useZippedMenu("VyrTooltip.zip");
    if (engine::Node* button = getChildByName("tooltip_btn")) button->setDrawEnabled(false);
    engine::Sprite* arrow = getSpriteByName("tooltip_arrow");
    engine::Sprite* bubble = getSpriteByName("tooltip_bubble");
    if (arrow) arrow->setPosition(0.0f, 0.0f);
    if (arrow && bubble) bubble->setPosition(0.0f, bubbleOffset(arrow, bubble));

    container_ = KSpriteNode::create();
    if (engine::Layer* content = getFirstLayer()) {
        // The children are listed before any is moved, because moving a node changes the list the
        // loop would be walking.
        std::vector<engine::Node*> objects;
        for (const auto& child : content->children()) objects.push_back(child.get());
        for (engine::Node* object : objects) KDisplayObjectUtil::moveNode(object, container_);
        content->addChild(container_);
        // Content and container get opposite offsets, which cancel at scale 1. On a 720 x 1280
        // target they are (360, 678.4) and its negative.
        const engine::Point centre(getTargetWidth() * 0.5f, getTargetHeight() * 0.53f);
        content->setPosition(centre);
        container_->setPosition(-centre);
    } else {
        addChild(container_);
    }
    container_->setOpacity(0);
    return true;
}

// At width 720 and half-width 100, x = 700 gives -(700 + 100 + 5 - 720) = -85 and x = 50 gives 100
// + 5 - 50 = 55. The right edge is tested first, so a bubble too wide for the screen is fitted to
// that side only.
float VyrTooltipPopup::bubbleShiftFor(float x, float halfWidth, float screenWidth) {
    if (x + halfWidth + EDGE_MARGIN > screenWidth) return -(x + halfWidth + EDGE_MARGIN - screenWidth);
    if (x - halfWidth - EDGE_MARGIN < 0.0f) return halfWidth + EDGE_MARGIN - x;
    return 0.0f;
}

void VyrTooltipPopup::showTooltip(const engine::Point& at, const std::string& text, float seconds) {
    engine::Sprite* arrow = getSpriteByName("tooltip_arrow");
    engine::Sprite* bubble = getSpriteByName("tooltip_bubble");
    if (!parent() || !arrow || !bubble) return;
    const engine::Size screen = engine::Director::shared().winSize();
    if (at.y > screen.height * 0.5f) {
        arrow->setRotation(180.0f);
        bubble->setPositionY(-bubbleOffset(arrow, bubble));
    }
    // Has to come before the bubble's world x is read below, since that x depends on where the
    // popup stands.
    setPosition(parent()->worldToNode(at));
    const float halfWidth = bubble->contentSize().width * scale() / 2.0f;
    const float bubbleX = bubble->parent() ? bubble->parent()->nodeToWorld(bubble->position()).x : at.x;
    const float shift = bubbleShiftFor(bubbleX, halfWidth, screen.width);
    // The shift is in world units and the bubble's position in the popup's own, hence the
    // division: at scale 0.5 a shift of -85 moves it by -170. The arrow stays on the spot.
    if (shift != 0.0f) bubble->setPositionX(bubble->positionX() + shift / (scale() != 0.0f ? scale() : 1.0f));
    // Label and button copy the bubble's position, so they are placed only after it has been
    // flipped and shifted.
    if (engine::Node* label = getChildByName("tooltip_txt")) {
        label->setAnchorPoint(engine::Point(0.5f, 0.5f));
        label->setPosition(bubble->position() + engine::Point(10.0f, 0.0f));
        if (auto* ttf = dynamic_cast<engine::TTFLabel*>(label)) ttf->setVerticalAlignment(engine::TextAlignV::Center);
        setStringForText(text, "tooltip_txt");
    }
    if (engine::Node* button = getChildByName("tooltip_btn")) button->setPosition(bubble->position());
    shownSeconds_ = seconds;
    animateIn();
}

// Restarting the clock here makes the shown seconds count from the end of the opening, not from
// `showTooltip`.
void VyrTooltipPopup::setStateOpen() {
    state_ = STATE_OPEN;
    elapsed_ = 0.0f;
}

void VyrTooltipPopup::setStateClosed() { state_ = STATE_CLOSED; }

void VyrTooltipPopup::animateIn() {
    stopAllActions();
    engine::Layer* content = getFirstLayer();
    engine::Sprite* arrow = getSpriteByName("tooltip_arrow");
    if (content && arrow) {
        content->stopAllActions();
        // Replaces the centre offsets set in `init` with the arrow's position, so the growth from
        // half to full size starts there.
        content->setPosition(arrow->position());
        container_->setPosition(-arrow->position());
        content->setScale(0.5f);
        content->runAction(engine::ElasticOut::create(engine::ScaleTo::create(0.5f, 1.0f), 2.0f));
    }
    container_->stopAllActions();
    // Both fades together last about 0.15 s, well inside the 0.4167 s before the popup counts as
    // open; the elastic growth takes 0.5 s and is still settling then.
    container_->setOpacity(1);
    container_->runAction(
        engine::Sequence::create({engine::FadeTo::create(1.0f / 60.0f, 0), engine::FadeTo::create(0.1333333f, 255)}));
    runAction(engine::Sequence::create(
        {engine::Delay::create(ANIMATION_SECONDS), engine::Call::create([this]() { setStateOpen(); })}));
}

void VyrTooltipPopup::animateOut() {
    container_->stopAllActions();
    container_->runAction(engine::FadeTo::create(0.1333333f, 0));
    runAction(engine::Sequence::create(
        {engine::Delay::create(ANIMATION_SECONDS), engine::Call::create([this]() { setStateClosed(); })}));
}

// Closes without a fade. The popup's actions are stopped first, or a pending `setStateOpen` could
// reopen it after the state is set to closed.
void VyrTooltipPopup::closeTooltip() {
    if (state_ != STATE_OPENING && state_ != STATE_OPEN) return;
    stopAllActions();
    container_->stopAllActions();
    container_->setOpacity(0);
    state_ = STATE_CLOSED;
}

// Accepted only while open: a press during the opening is ignored, and a repeated call cannot
// start a second fade.
void VyrTooltipPopup::doClose() {
    if (state_ != STATE_OPEN) return;
    state_ = STATE_CLOSING;
    animateOut();
}

void VyrTooltipPopup::update(float dt) {
    AbstractScene::update(dt);
    if (state_ == STATE_CLOSED) {
        // Removal may drop the last reference to the popup, so the state is written beforehand and
        // the method returns without touching a member again.
        state_ = STATE_REMOVED;
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
        return;
    }
    if (state_ == STATE_OPEN) {
        auto* button = dynamic_cast<engine::ImageButton*>(getChildByName("tooltip_btn"));
        // The time is tested before `dt` is added: for 1 second shown and steps of 0.25, the tests
        // see 0, 0.25, 0.5, 0.75 and 1, and the fifth closes it.
        if (elapsed_ >= shownSeconds_ || (button && button->isSelected())) doClose();
        elapsed_ += dt;
    }
}

void VyrTooltipPopup::onMenuItemPressed(engine::Node* sender) {
    auto* name = sender ? dynamic_cast<engine::String*>(sender->userObject()) : nullptr;
    if (name && name->str() == "tooltip_btn") {
        doClose();
        return;
    }
    AbstractScene::onMenuItemPressed(sender);
}

void VyrTooltipPopup::keyBackClicked() {
    if (auto* back = getButtonByName("back_btn")) _onMenuItemPressed(back);
}
