/*
 * Works on a popup's direct children: the backdrop goes in at order -1, and wrap gathers the
 * children of order 0 or more under one panel. The backdrop therefore stays on the popup and does
 * not scale with the panel.
 */
#include "screens/progression/EventPopupFrame.h"

#include <vector>

#include "engine/render/Sprite.h"
#include "scenes/kit/NodeUtil.h"
#include "scenes/pages/AbstractScene.h"
#include "screens/shop/ScreenBattleLink.h"

void EventPopupFrame::addBackdrop(AbstractScene* popup) {
    if (!popup) return;
    engine::Sprite* backdrop = engine::Sprite::create("whiteTile16.png");
    if (!backdrop) return;
    backdrop->setPosition(engine::Point(popup->getTargetWidth() / 2.0f, popup->getTargetHeight() / 2.0f));
    NodeUtil::setWidth(backdrop, 4000.0f);
    NodeUtil::setHeight(backdrop, 4000.0f);
    backdrop->setColor(engine::Color3B(0, 0, 0));
    backdrop->setOpacity(100);
    popup->addChild(backdrop, -1);
}

engine::Node* EventPopupFrame::wrap(QuillanMenuScene* popup) {
    if (!popup) return nullptr;
    engine::Node* panel = engine::Node::create();
    if (!panel) return nullptr;
    const engine::Point centre(popup->getTargetWidth() * 0.5f, popup->getTargetHeight() * 0.56f);
    // The RefPtrs keep each child alive while it has no parent, and the separate list avoids
    // changing the popup's children while walking through them.
    std::vector<engine::RefPtr<engine::Node>> moving;
    for (const auto& child : popup->children()) {
        if (child->zOrder() >= 0) moving.push_back(child);
    }
    for (const auto& child : moving) {
        const engine::Point place = child->position();
        popup->removeChild(child.get(), false);
        panel->addChild(child.get(), child->zOrder());
        // Cancels the panel's own offset: with a centre of (320, 560), a child at (400, 600) gets
        // (80, 40) and still shows at (400, 600).
        child->setPosition(place - centre);
    }
    panel->setPosition(centre);
    popup->addChild(panel);
    return panel;
}

void EventPopupFrame::loop(QuillanMenuScene* popup) {
    if (popup && popup->currentFrameLabel() == "loop_end") popup->gotoAndPlay("loop_start");
}

void EventPopupFrame::close(AbstractScene* popup) {
    if (!popup) return;
    // Removal may drop the last other reference, so this one keeps the pointer valid for the
    // report to the battle.
    engine::RefPtr<engine::Node> keep(popup);
    popup->unscheduleUpdate();
    popup->removeFromParentAndCleanup(true);
    if (ScreenBattleLink::battleExists()) ScreenBattleLink::onPopupClosed(popup);
}
