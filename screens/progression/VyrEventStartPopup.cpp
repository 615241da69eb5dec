/*
 * Introduces the current event and leads into it through the popup's opener. init loads the layout
 * for the event id and pops the wrapped panel in; update runs the shared frame helper and also
 * watches whether the event is still on offer. The go button, the close button and the end of the
 * event all finish in doClose, where closed_ lets the closing start once.
 */
#include "screens/progression/VyrEventStartPopup.h"

#include "engine/core/Scene.h"
#include "screens/progression/EventPopupFrame.h"
#include "screens/progression/PanelTap.h"
#include "battle/VyrHud.h"
#include "screens/shop/ScreenPattern.h"
#include "state/VyrEventManager.h"

VyrEventStartPopup* VyrEventStartPopup::create() { return ScreenPattern::create<VyrEventStartPopup>(); }

engine::Scene* VyrEventStartPopup::scene() { return ScreenPattern::plainScene(create()); }

std::string VyrEventStartPopup::layoutFor(int eventId) { return fs("event%d_startPopup.zip", eventId); }

bool VyrEventStartPopup::init() {
    // The event's own downloaded copy of the layout.
    useRemoteLayout = true;
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::EVENT_START_POPUP);
    EventPopupFrame::addBackdrop(this);
    useZippedMenu(layoutFor(VyrEventManager::getEventId()));
    applyWrapper();
    if (panel) panel->setVisible(true);
    ScreenPattern::popIn(panel);
    return true;
}

void VyrEventStartPopup::applyWrapper() { panel = EventPopupFrame::wrap(this); }

void VyrEventStartPopup::update(float dt) {
    ++frameCount;
    AbstractScene::update(dt);
    EventPopupFrame::loop(this);
    // The event's window closed while the popup was open.
    if (frameCount > 60 && frameCount % 60 == 0 && !VyrEventManager::sharedManager()->getShowBasicUI()) doClose();
}

void VyrEventStartPopup::doClose() {
    if (closed_) return;
    closed_ = true;
    EventPopupFrame::close(this);
}

void VyrEventStartPopup::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    if (name == "go_btn") {
        // The event counts as seen once go is pressed; closing the popup with close_btn leaves the
        // mark unset.
        VyrEventManager::sharedManager()->setHasSeenEvent(true);
        QuillanMenuScene* opener = getDelegate();
        // The cast gives null when the opener is missing or is another kind of scene. The page id
        // is compared as well, so the event is triggered just from the HUD page itself, and before
        // this popup closes.
        auto* hud = dynamic_cast<VyrHud*>(opener);
        if (hud && hud->getCurrentPageName() == PageIdNS::HUD) hud->triggerEvent();
        doClose();
    } else if (name == "clickblock") {
        if (PanelTap::endedOutside(this, "bg_mc")) ScreenPattern::activateButton(this, "close_btn");
    } else if (name == "close_btn") {
        doClose();
    } else {
        AbstractScene::onMenuItemPressed(sender);
    }
}

void VyrEventStartPopup::keyBackClicked() { ScreenPattern::activateButton(this, "back_btn"); }
