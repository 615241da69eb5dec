/*
 * Runs the close state from 0 through 1 to 2: `begin` starts the count, `tick` advances it, and
 * `removeNow` or `markRemoved` ends it.
 */
#include "screens/shop/PopupClosing.h"

#include "engine/core/Node.h"
#include "screens/shop/ScreenBattleLink.h"

bool PopupClosing::begin() {
    if (closeState_ != 0) return false;
    closeState_ = 1;
    closeFrames_ = 0;
    return true;
}

bool PopupClosing::tick() {
    if (closeState_ != 1) return false;
    ++closeFrames_;
    return closeFrames_ >= removalFrames_;
}

void PopupClosing::removeNow(engine::Node* popup) {
    if (closeState_ == 2 || !popup) return;
    closeState_ = 2;
    // Detaching may drop the last other reference, so this one outlives the call.
    engine::RefPtr<engine::Node> keep(popup);
    popup->removeFromParentAndCleanup(true);
}

void PopupClosing::reportToBattle(engine::Node* popup) {
    if (reported_ || !ScreenBattleLink::showsPopup(popup)) return;
    reported_ = true;
    ScreenBattleLink::onPopupClosed(popup);
}
