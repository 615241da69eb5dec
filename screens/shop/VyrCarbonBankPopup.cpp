/*
 * Shows what the carbon bank pays out and sells it as one store product. init fills in price,
 * contents and bonus from the store and the player's carbon count, and that count decides whether
 * the buy button is disabled. A finished purchase comes back through the shared PURCHASE_COMPLETE
 * text, which update polls. Closing is a state that update carries out by removing the popup.
 */
#include "screens/shop/VyrCarbonBankPopup.h"

#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/MenuItem.h"
#include "foundation/LanguageManager.h"
#include "foundation/StringUtil.h"
#include "platform/IAPManagerWrapper.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "screens/shop/ScreenPattern.h"
#include "screens/shop/VyrPleaseWaitPopup.h"
#include "state/VyrUserManager.h"

// applyWrapper reads this during init, so an opener has to set it before create.
bool VyrCarbonBankPopup::CENTERED = true;

VyrCarbonBankPopup* VyrCarbonBankPopup::create() { return ScreenPattern::create<VyrCarbonBankPopup>(); }

engine::Scene* VyrCarbonBankPopup::scene() { return ScreenPattern::plainScene(create()); }

VyrCarbonBankPopup::~VyrCarbonBankPopup() {
    if (pleaseWait_.holder()) pleaseWait_.holder()->removeFromParentAndCleanup(true);
}

bool VyrCarbonBankPopup::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::CARBON_BANK_POPUP);
    closeState = 0;
    if (engine::Sprite* veil = addBackgroundByName("whiteTile16.png", 0)) veil->setOpacity(155);
    useZippedMenu(LAYOUT);
    hideChildrenByName({"new_bg", "diamondBonus_txt"});

    IAPManagerWrapper* store = IAPManagerWrapper::sharedManager();
    const std::string product = IAPManagerWrapper::CARBON_BANK;
    setStringForText(store->getCostOfProduct(product), "carbonBank_cost_txt");
    setStringForText(fs("%d", store->getDiamondsByProductId(product)), "carbonBank_content_value_txt");
    setStringForText("+15%!", "diamondBonus_txt");

    LanguageManager* language = LanguageManager::sharedManager();
    const std::string need = language->getText("carbonBankPopup.carbonBank_recyleMore_1_txt",
                                               "You need to recycle 500 carbon to open\nthe bank!");
    // Once: the replacement holds the text it replaces.
    setStringForText(StringUtil::replace(need, "500", fs("%d", CARBON_TO_OPEN)), "carbonBank_recyleMore_txt");

    const int carbon = VyrUserManager::sharedManager()->getCarbonCount();
    // Integer division makes 2020 the first count worth showing: 2020 / 20 - 100 = 1, while 2019
    // gives 0.
    if (carbon < CARBON_FOR_BONUS) hideChildrenByName({"bonus_bg", "bonus_txt"});
    // Language packs hold no per-cent signs, so a text without the "10%" placeholder gets the
    // percentage in front of it.
    const std::string bonus = language->getText("menus.shop.stream_firstPurchase_extra_txt", "");
    const std::string percent = fs("+%d%%", bonusPercent(carbon));
    // At 2500 carbon, percent is "+25%". Its sign is cut off for the placeholder, so "+10% extra"
    // becomes "+25% extra"; a plain "extra" also ends as "+25% extra".
    setStringForText(bonus.find("10%") != std::string::npos ? StringUtil::replaceAll(bonus, "10%", percent.substr(1))
                                                             : percent + (bonus.empty() ? std::string() : " " + bonus),
                     "bonus_txt");

    applyWrapper();
    pleaseWait_.build(VyrPleaseWaitPopup::create());
    animateIn();
    disableTimelineOpacityControlForChild("carbon_bank_popup_clickblock");
    if (engine::ImageButton* block = getButtonByName("carbon_bank_popup_clickblock")) block->setOpacity(0);

    // Exactly 2500 is enough. At 2499 the earlier text stays and the button is disabled.
    if (carbon >= CARBON_TO_OPEN) {
        setStringForText(language->getText("carbonBankPopup.carbonBank_recyleMore_2_txt",
                                           "The carbon bank is now ready for you\nto open!"),
                         "carbonBank_recyleMore_txt");
    } else if (engine::ImageButton* buy = getButtonByName("carbonBank_cost_btn")) {
        buy->setEnabled(false);
    }
    return true;
}

void VyrCarbonBankPopup::applyWrapper() {
    engine::Node* root = getFirstLayer();
    holder = engine::Node::create();
    if (!holder) return;
    addChild(holder);
    holder->setPosition(engine::Point(static_cast<float>(getTargetWidth()) * 0.5f,
                                      static_cast<float>(getTargetHeight()) * (CENTERED ? 0.5f : 0.8f)));
    if (root) {
        KDisplayObjectUtil::moveNode(root, holder);
        // Cancels the holder's offset: on a 320 by 480 page the centred holder is at (160, 240)
        // and the root at (-160, -240), so the layout keeps its origin while popIn works on the
        // holder.
        root->setPosition(engine::Point(-holder->position().x, -holder->position().y));
    }
}

void VyrCarbonBankPopup::animateIn() {
    ScreenPattern::popIn(holder);
}

void VyrCarbonBankPopup::onEnterTransitionDidFinish() {
    AbstractScene::onEnterTransitionDidFinish();
    pleaseWait_.attachTo(parent());
}

void VyrCarbonBankPopup::update(float dt) {
    ++frameCount;
    AbstractScene::update(dt);
    if (AbstractScene::PURCHASE_COMPLETE == IAPManagerWrapper::CARBON_BANK) {
        // Cleared so that one purchase is handled once. doClose just sets the state, which the
        // block at the end of this same update acts on.
        AbstractScene::PURCHASE_COMPLETE.clear();
        doClose();
    }
    // Polled on every 30th update, so the wait popup can stay up for a moment after the store has
    // finished.
    if (frameCount % 30 == 0 && !IAPManagerWrapper::sharedManager()->isPurchasing() && pleaseWait_.isShown()) {
        pleaseWait_.show(false);
    }
    if (closeState == 1) {
        closeState = 2;
        unscheduleUpdate();
        // Holds the popup until update returns, as leaving the parent can drop the last other
        // reference.
        engine::RefPtr<engine::Node> keep(this);
        removeFromParentAndCleanup(true);
    }
}

void VyrCarbonBankPopup::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    if (name == "carbonBank_cost_btn") {
        pleaseWait_.show(true);
        // Clearing comes before the store call: a stale completion would close the popup, and
        // clearing afterwards could wipe out the new one.
        AbstractScene::PURCHASE_COMPLETE.clear();
        IAPManagerWrapper::sharedManager()->purchaseProduct(IAPManagerWrapper::CARBON_BANK);
    } else if (name == "close_btn") {
        doClose();
    } else {
        AbstractScene::onMenuItemPressed(sender);
        return;
    }
    if (isReplacementPending()) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(sender)) item->select();
    }
}

void VyrCarbonBankPopup::keyBackClicked() { ScreenPattern::activateButton(this, "close_btn"); }

void VyrCarbonBankPopup::doClose() {
    // 0 is open, 1 asks update to remove the popup, 2 is removed. A further call leaves 1 and 2 as
    // they are, so removal runs once.
    if (closeState <= 0) closeState = 1;
}
