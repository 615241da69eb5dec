#include "screens/shop/VyrStarterPackPopup.h"

#include <cstdint>

#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "foundation/BigNumber.h"
#include "foundation/LanguageManager.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "platform/IAPManagerWrapper.h"
#include "scenes/kit/KSpriteNode.h"
#include "screens/shop/ScreenBattleLink.h"
#include "screens/shop/ScreenPattern.h"
#include "screens/shop/VyrPleaseWaitPopup.h"
#include "state/VyrUserManager.h"

VyrStarterPackPopup* VyrStarterPackPopup::create() { return ScreenPattern::create<VyrStarterPackPopup>(); }

engine::Scene* VyrStarterPackPopup::scene() { return ScreenPattern::plainScene(create()); }

VyrStarterPackPopup::~VyrStarterPackPopup() {
    if (pleaseWait_.holder()) pleaseWait_.holder()->removeFromParentAndCleanup(true);
}

bool VyrStarterPackPopup::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::STARTER_PACK_POPUP);
    purchaseCountdown = 0;
    canBuy = true;
    useZippedMenu(LAYOUT);
    hideChildByName("blackout");

    IAPManagerWrapper* store = IAPManagerWrapper::sharedManager();
    const std::string& product = IAPManagerWrapper::STARTER_PACK;
    setStringForText(fs("%d", store->getDiamondsByProductId(product)), "diamondCurrency_txt");
    setStringForText(fs("%d", 100), "prestigeCurrency_txt");
    BigNumber* credits = BigNumber::create(SOFT_CURRENCY);
    if (credits && credits->isGreaterThanZero()) setStringForText(credits->toString(), "softCurrency_txt");
    setStringForText("325%", "percentBetterValue_txt");

    const ScreenPattern::Wrapped wrapped = ScreenPattern::wrapIntoFader(this, 0.53f);
    fader = wrapped.fader;
    root_ = wrapped.root;
    pleaseWait_.build(VyrPleaseWaitPopup::create());
    setStringForText(store->getCostOfProduct(product), "price_txt");
    animateIn();
    // Takes taps around the panel without being drawn.
    if (engine::Node* block = getChildByName("clickblock")) block->setDrawEnabled(false);
    return true;
}

void VyrStarterPackPopup::onEnterTransitionDidFinish() {
    AbstractScene::onEnterTransitionDidFinish();
    pleaseWait_.attachTo(parent());
}

void VyrStarterPackPopup::updateExpireTime() {
    if (!getTextByName("endsIn_txt")) return;
    VyrUserManager* user = VyrUserManager::sharedManager();
    std::int64_t left = user->getStarterPackExpireDate() - user->getCurrentTimeForUser();
    if (left < 1) left = 0;
    const std::string text = LanguageManager::sharedManager()->getText("shopPage.dualPower_EndsIn_txt", "ENDS IN: [x]");
    setStringForText(StringUtil::replaceAll(text, "[x]", NumberUtil::formatTimeScoreSeconds(static_cast<int>(left), true, true)),
                     "endsIn_txt");
}

void VyrStarterPackPopup::update(float dt) {
    ++frameCount;
    AbstractScene::update(dt);
    IAPManagerWrapper* store = IAPManagerWrapper::sharedManager();
    if (purchaseCountdown > 0 || store->isPurchasing()) {
        pleaseWait_.show(true);
    } else {
        pleaseWait_.show(false);
        canBuy = true;
        if (VyrUserManager::sharedManager()->getHasBoughtIAPByProductId(IAPManagerWrapper::STARTER_PACK)) doClose();
    }
    if (purchaseCountdown > 0 && --purchaseCountdown == 0) {
        canBuy = false;
        store->purchaseProduct(IAPManagerWrapper::STARTER_PACK);
    }
    if (frameCount == 1 || frameCount % 60 == 0) updateExpireTime();
    if (closing_.tick()) {
        unscheduleUpdate();
        if (ScreenBattleLink::battleExists()) {
            closing_.removeNow(this);
            ScreenBattleLink::onPopupClosed(this);
        } else {
            closing_.markRemoved();
            gotoSceneByName(PageIdNS::ENGINE);
        }
    }
}

bool VyrStarterPackPopup::isOnArtwork(const engine::Point& worldPoint) const {
    engine::Node* art = getChildByName("starterPack");
    if (!art) return false;
    const engine::Point local = art->worldToNode(worldPoint);
    const engine::Size size = art->contentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

void VyrStarterPackPopup::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    if (name == "clickblock") {
        if (!isOnArtwork(engine::Menu::lastEndedTouchLocation())) ScreenPattern::activateButton(this, "close_btn");
    } else if (name == "close_btn") {
        doClose();
    } else if (name == "buy_btn") {
        if (closing_.closeState() == 0 && canBuy) {
            purchaseCountdown = PURCHASE_DELAY;
            canBuy = false;
            playSound(14);
        }
    } else {
        AbstractScene::onMenuItemPressed(sender);
        return;
    }
    if (isReplacementPending()) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(sender)) item->select();
    }
}

void VyrStarterPackPopup::keyBackClicked() { ScreenPattern::activateButton(this, "close_btn"); }

void VyrStarterPackPopup::doClose() {
    if (!closing_.begin()) return;
    animateOut();
}

void VyrStarterPackPopup::animateIn() { ScreenPattern::animateIn(root_, fader); }

void VyrStarterPackPopup::animateOut() { ScreenPattern::animateOut(root_, fader); }
