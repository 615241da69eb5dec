#include "screens/shop/VyrUnlockCratePopup.h"

#include "engine/core/Scene.h"
#include "foundation/StringUtil.h"
#include "scenes/kit/DirectorUtil.h"
#include "screens/shop/CrateTexts.h"
#include "screens/shop/ScreenPattern.h"
#include "state/VyrCrateManager.h"

int VyrUnlockCratePopup::SLOT = 1;
bool VyrUnlockCratePopup::DID_ACCEPT = false;
CrateTypeNS::CrateType VyrUnlockCratePopup::CRATETYPE = CrateTypeNS::NONE;

VyrUnlockCratePopup* VyrUnlockCratePopup::create() { return ScreenPattern::create<VyrUnlockCratePopup>(); }

engine::Scene* VyrUnlockCratePopup::scene() { return ScreenPattern::plainScene(create()); }

bool VyrUnlockCratePopup::init() {
    DID_ACCEPT = false;
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::UNLOCK_CRATE_POPUP);
    useZippedMenu(LAYOUT);
    hideChildrenByName({"inventory_full_bg", "inventory_full_txt"});
    panel = ScreenPattern::wrapIntoFader(this, 0.53f).root;

    VyrCrateManager* crates = VyrCrateManager::sharedManager();
    const int type = crates->getTypeForSlot(SLOT);
    const std::string name = StringUtil::toUpperCase(CrateTexts::crateName(type));
    const int price = crates->getUnlockCostForSlot(SLOT);
    ScreenPattern::addCrateIcon(this, "newCrate_icon", true, type);
    // The shared layout holds the title bands of both crate kinds; one shows.
    if (type == CrateTypeNS::BOSS) {
        hideChildrenByName({"bg", "crates_title_txt"});
    } else {
        hideChildrenByName({"boss_bg", "boss_spangs", "boss_crate_title_txt"});
    }
    setStringForText("STEEL CRATE", "new_crate_title_txt");
    setStringForText("CANCEL", "discard_txt");
    setStringForText("YOU CAN UNLOCK THIS NOW WITHOUT WAITING.", "info_txt");
    setStringForText("UNLOCK IN PROGRESS!", "inventory_full_txt");
    setStringForText(name, "new_crate_title_txt");
    setStringForText(name + ": " + CrateTexts::unlockTime(crates->getDurationForCrateByType(type)), "newCrateType_txt");
    setStringForText(StringUtil::formatString("%ld", static_cast<long>(price)), "unlock_now_cost_txt");
    ScreenPattern::animateIn(panel, nullptr);
    return true;
}

void VyrUnlockCratePopup::update(float dt) {
    ++frameCount;
    AbstractScene::update(dt);
    if (closeState == 1 && frameCount >= 7) {
        closeState = 2;
        engine::RefPtr<engine::Node> keep(this);
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

void VyrUnlockCratePopup::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    if (name == "unlock_now_btn") {
        DID_ACCEPT = true;
        doClose();
    } else if (name == "close_btn" || name == "discard_btn") {
        // The shared layout's "discard_btn" reads "CANCEL" here: it closes like the close button.
        doClose();
    } else {
        AbstractScene::onMenuItemPressed(sender);
    }
}

void VyrUnlockCratePopup::keyBackClicked() { ScreenPattern::activateButton(this, "back_btn"); }

void VyrUnlockCratePopup::doClose() {
    if (closeState != 0) return;
    frameCount = 6;
    closeState = 1;
}
