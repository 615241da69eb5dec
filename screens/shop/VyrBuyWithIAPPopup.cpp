/*
 * Sells a diamond pack to a player whose balance falls short of some cost. An opener leaves its
 * source, crate name and needed amount in statics; init takes them over, works out the shortfall,
 * picks a pack through chooseOffer and fills in the texts. A press on buy starts a short
 * countdown, after which update calls the store; it shows the wait popup meanwhile and closes once
 * the balance covers the need. doClose reports the outcome to analytics.
 */
#include "screens/shop/VyrBuyWithIAPPopup.h"

#include <algorithm>

#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/MenuItem.h"
#include "foundation/DebugManager.h"
#include "foundation/StringUtil.h"
#include "platform/IAPManagerWrapper.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/kit/KSpriteNode.h"
#include "screens/shop/ScreenPattern.h"
#include "screens/shop/VyrPleaseWaitPopup.h"
#include "state/VyrUserManager.h"

IAPPopupSourceTypeNS::IAPPopupSourceType VyrBuyWithIAPPopup::POPUP_SOURCE_TYPE = IAPPopupSourceTypeNS::NONE;
std::string VyrBuyWithIAPPopup::POPUP_SOURCE_CRATE_TYPE;
std::int64_t VyrBuyWithIAPPopup::DIAMONDS_NEEDED = 0;

namespace {
// Shared by every instance, so a second popup never starts a purchase while one is pending.
int purchaseCountdown = 0;
// Set by a buy press, cleared by the update that finds neither a countdown nor a store purchase
// running. init resets the countdown but leaves this flag alone.
bool purchasePending = false;

// chooseOffer takes the first entry that is large enough, so the order has to run from the
// smallest pack to the largest. The first entry is also the fallback.
constexpr const char* kPacks[] = {"tricklediamonds", "streamdiamonds", "eruptiondiamonds", "oceandiamonds"};
}  // namespace

VyrBuyWithIAPPopup* VyrBuyWithIAPPopup::create() { return ScreenPattern::create<VyrBuyWithIAPPopup>(); }

engine::Scene* VyrBuyWithIAPPopup::scene() { return ScreenPattern::plainScene(create()); }

VyrBuyWithIAPPopup* VyrBuyWithIAPPopup::open(engine::Node* parent, IAPPopupSourceTypeNS::IAPPopupSourceType source,
                                             const std::string& crateName, std::int64_t needed) {
    POPUP_SOURCE_TYPE = source;
    POPUP_SOURCE_CRATE_TYPE = crateName;
    DIAMONDS_NEEDED = needed;
    VyrBuyWithIAPPopup* popup = create();
    if (popup && parent) parent->addChild(popup);
    return popup;
}

void VyrBuyWithIAPPopup::resetPurchaseStateForTesting() {
    purchaseCountdown = 0;
    purchasePending = false;
}

bool VyrBuyWithIAPPopup::isPurchasePending() { return purchasePending; }

std::string VyrBuyWithIAPPopup::getTrackingItemFromType(int type) {
    switch (type) {
        // A prefix: doClose appends the crate name, so a crate named "gold" is reported as
        // "crate_gold".
        case IAPPopupSourceTypeNS::CRATE: return "crate_";
        case IAPPopupSourceTypeNS::QUEST_SKIP: return "quest_skip";
        case IAPPopupSourceTypeNS::POWER_UPGRADE: return "power_upgrade";
        case IAPPopupSourceTypeNS::DRONE_RETRY: return "drone_retry";
        case IAPPopupSourceTypeNS::IDLE_DOUBLER: return "idle_doubler";
        case IAPPopupSourceTypeNS::VIP: return "vip";
        default: break;
    }
    DebugManager::check(false, "buy popup opened without a valid source");
    return std::string();
}

std::string VyrBuyWithIAPPopup::chooseOffer(std::int64_t shortfall, std::int64_t* diamonds) {
    IAPManagerWrapper* store = IAPManagerWrapper::sharedManager();
    VyrUserManager* user = VyrUserManager::sharedManager();
    for (const char* pack : kPacks) {
        const std::string id = IAPManagerWrapper::PRODUCT_PREFIX + pack;
        // The larger of the two grants counts, not their sum: with 500 from the store and a first
        // purchase bonus of 800, the pack covers a shortfall of 700.
        const std::int64_t amount =
            std::max<std::int64_t>(store->getDiamondsByProductId(id), user->getFirstPurchaseBonusForIAP(id));
        if (amount >= shortfall) {
            if (diamonds) *diamonds = amount;
            return id;
        }
    }
    if (diamonds) *diamonds = 0;
    return IAPManagerWrapper::PRODUCT_PREFIX + kPacks[0];
}

VyrBuyWithIAPPopup::~VyrBuyWithIAPPopup() {
    // The wait popup hangs on this popup's parent, not on this popup, so it has to be taken down
    // by hand or it could outlive its owner.
    if (pleaseWait_.holder()) pleaseWait_.holder()->removeFromParentAndCleanup(true);
}

bool VyrBuyWithIAPPopup::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::BUY_WITH_IAPPOPUP);
    useZippedMenu(LAYOUT);

    sourceType = POPUP_SOURCE_TYPE;
    // Reset once taken over, so that a later popup created without a source of its own trips the
    // check in getTrackingItemFromType instead of inheriting this one.
    POPUP_SOURCE_TYPE = IAPPopupSourceTypeNS::NONE;
    sourceCrateName = POPUP_SOURCE_CRATE_TYPE;
    POPUP_SOURCE_CRATE_TYPE.clear();
    // Computed at once, so that a missing source shows up where the popup opens.
    trackingItem = getTrackingItemFromType(sourceType);

    const ScreenPattern::Wrapped wrapped = ScreenPattern::wrapIntoFader(this, 0.53f);
    fader = wrapped.fader;
    root_ = wrapped.root;
    panelPosition = wrapped.panelPosition;
    frameCount = 0;
    hideChildrenByName({"message_bg", "message_title", "message_copy"});

    purchaseCountdown = 0;
    didBuy = false;
    offeredDiamonds = 0;
    VyrUserManager* user = VyrUserManager::sharedManager();
    // Kept per popup: a later opener sets the shared input for its own popup.
    diamondsNeeded = DIAMONDS_NEEDED;
    // Needing 500 with 320 in hand leaves 180. The result is zero or below when the balance
    // already suffices; update then closes the popup as soon as no purchase runs.
    shortfall = diamondsNeeded - user->getTotalDiamonds();
    offeredProductId = chooseOffer(shortfall, &offeredDiamonds);

    IAPManagerWrapper* store = IAPManagerWrapper::sharedManager();
    std::string headline = "YOU NEED THE [x] ([y] DIAMONDS)";
    headline = StringUtil::replaceAll(headline, "[x]", store->getNameOfProduct(offeredProductId));
    headline = StringUtil::replaceAll(headline, "[y]", fs("%d", store->getDiamondsByProductId(offeredProductId)));
    setStringForText(headline, "copy_txt");
    setStringForText(store->getCostOfProduct(offeredProductId), "price_txt");

    pleaseWait_.build(VyrPleaseWaitPopup::create());
    // The timeline has to give up control first, as it could otherwise overwrite the opacity set
    // next.
    disableTimelineOpacityControlForChild("iap_popup_clickblock");
    if (engine::ImageButton* block = getButtonByName("iap_popup_clickblock")) block->setOpacity(0);
    animateIn();
    playSound(12);
    return true;
}

void VyrBuyWithIAPPopup::onEnterTransitionDidFinish() {
    AbstractScene::onEnterTransitionDidFinish();
    // Done here and not in init, because the popup has no parent until it has been added to one.
    pleaseWait_.attachTo(parent());
}

void VyrBuyWithIAPPopup::update(float dt) {
    ++frameCount;
    AbstractScene::update(dt);
    IAPManagerWrapper* store = IAPManagerWrapper::sharedManager();
    // During the countdown the store has not been asked yet, so without the second test the flag
    // set by the press would be cleared before the call.
    if (!store->isPurchasing() && purchaseCountdown < 1) {
        pleaseWait_.show(false);
        purchasePending = false;
        if (VyrUserManager::sharedManager()->getTotalDiamonds() >= diamondsNeeded) doClose();
    } else {
        pleaseWait_.show(true);
    }
    // A press sets 3, so the store is called in the third update after it (3 to 2, 2 to 1, 1 to
    // 0).
    if (purchaseCountdown > 0 && --purchaseCountdown == 0) {
        purchasePending = true;
        store->purchaseProduct(offeredProductId);
        // Says that the store was asked, not that the purchase went through; doClose reports "buy"
        // on this basis.
        didBuy = true;
    }
    if (closing_.tick()) closing_.removeNow(this);
}

void VyrBuyWithIAPPopup::onMenuItemPressed(engine::Node* sender) {
    const std::string name = sender ? sender->name() : std::string();
    if (name == "buy_btn") {
        if (!purchasePending) {
            purchaseCountdown = PURCHASE_DELAY;
            purchasePending = true;
            playSound(14);
        }
    } else if (name == "close_btn") {
        doClose();
        playSound(15);
    } else {
        AbstractScene::onMenuItemPressed(sender);
        return;
    }
    if (isReplacementPending()) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(sender)) item->select();
    }
}

void VyrBuyWithIAPPopup::keyBackClicked() { ScreenPattern::activateButton(this, "back_btn"); }

void VyrBuyWithIAPPopup::nudgeUp(bool up) {
    // Placed from the stored position, so repeated calls do not add up.
    if (root_) root_->setPosition(panelPosition + engine::Point(0.0f, up ? 400.0f : 0.0f));
    engine::ImageButton* block = getButtonByName("iap_popup_clickblock");
    if (!block) return;
    block->setOpacity(255);
    const float width = static_cast<float>(getTargetWidth()) * 2.0f;
    const float height = static_cast<float>(getTargetHeight()) * 2.0f;
    const engine::Size size = block->contentSize();
    if (size.width > 0 && size.height > 0) {
        block->setScaleX(width / size.width);
        block->setScaleY(height / size.height);
    }
    engine::Sprite* veil = engine::Sprite::create("whiteTile16.png");
    if (!veil) return;
    // The block may sit in another node's coordinates, so its place goes through world space
    // before it is converted to this popup's.
    const engine::Point place = block->parent() ? block->parent()->nodeToWorld(block->position()) : block->position();
    veil->setPosition(worldToNode(place) + engine::Point(0.0f, 300.0f));
    const engine::Size tile = veil->contentSize();
    if (tile.width > 0 && tile.height > 0) {
        veil->setScaleX(width / tile.width);
        veil->setScaleY(height / tile.height);
    }
    veil->setColor(engine::Color3B(0, 0, 0));
    veil->setOpacity(155);
    addChild(veil, -1000);
}

void VyrBuyWithIAPPopup::doClose() {
    // update keeps calling doClose while the balance suffices; this test is what keeps the out
    // animation and the event from being repeated.
    if (!closing_.begin()) return;
    animateOut();
    std::string item = trackingItem;
    if (sourceType == IAPPopupSourceTypeNS::CRATE && !sourceCrateName.empty()) item += sourceCrateName;
    VyrEventTrackingManager::sharedManager()->trackEventWithParameters(
        "insufficient_funds", {{"item", item},
                               {"amount_missing", fs("%lld", static_cast<long long>(shortfall))},
                               {"amount_offered", fs("%lld", static_cast<long long>(offeredDiamonds))},
                               {"action", didBuy ? "buy" : "close"}});
}

void VyrBuyWithIAPPopup::animateIn() { ScreenPattern::animateIn(root_, fader); }

void VyrBuyWithIAPPopup::animateOut() { ScreenPattern::animateOut(root_, fader); }
