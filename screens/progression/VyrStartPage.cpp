/*
 * Loads one zipped layout and leaves the rest to ScreenPattern: a press goes to its placeholder
 * handler first and reaches AbstractScene if that declines, and the back key activates the page's
 * own back_btn.
 */
#include "screens/progression/VyrStartPage.h"

#include "screens/shop/ScreenPattern.h"

VyrStartPage* VyrStartPage::create() { return ScreenPattern::create<VyrStartPage>(); }

engine::Scene* VyrStartPage::scene() { return ScreenPattern::plainScene(create()); }

bool VyrStartPage::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::START);
    useZippedMenu("VyrStartPage.zip");
    return true;
}

void VyrStartPage::onMenuItemPressed(engine::Node* sender) {
    if (ScreenPattern::handlePlaceholderPress(this, sender)) return;
    AbstractScene::onMenuItemPressed(sender);
}

void VyrStartPage::keyBackClicked() { ScreenPattern::activateButton(this, "back_btn"); }
