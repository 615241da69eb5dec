/*
 * Builds the waiting screen from its zipped layout and hands the back key to the layout's
 * back_btn, so that key and button share one path.
 */
#include "screens/shop/VyrPleaseWaitPopup.h"

#include "screens/shop/ScreenPattern.h"

VyrPleaseWaitPopup* VyrPleaseWaitPopup::create() { return ScreenPattern::create<VyrPleaseWaitPopup>(); }

engine::Scene* VyrPleaseWaitPopup::scene() { return ScreenPattern::plainScene(create()); }

bool VyrPleaseWaitPopup::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::PLEASE_WAIT_POPUP);
    useZippedMenu(LAYOUT);
    return true;
}

void VyrPleaseWaitPopup::keyBackClicked() { ScreenPattern::activateButton(this, "back_btn"); }
