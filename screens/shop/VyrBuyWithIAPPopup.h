#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Point.h"
#include "scenes/pages/AbstractScene.h"
#include "screens/shop/IAPPopupSourceTypeNS.h"
#include "screens/shop/KeptPopupScene.h"
#include "screens/shop/PopupClosing.h"

namespace engine {
class Scene;
}
class KSpriteNode;

/// Offers the smallest diamond pack that covers a shortfall, buys it on request and closes by
/// itself once the balance reaches what the opener needed. Openers call `open` (or set the three
/// inputs and create it); they watch `getCloseState()` (or the balance) to go on.
class VyrBuyWithIAPPopup : public AbstractScene {
public:
    static IAPPopupSourceTypeNS::IAPPopupSourceType POPUP_SOURCE_TYPE;
    static std::string POPUP_SOURCE_CRATE_TYPE;
    static std::int64_t DIAMONDS_NEEDED;

    static constexpr const char* LAYOUT = "VyrBuyWithIAPPopup.zip";
    static constexpr int REMOVAL_FRAMES = 7;
    /// Updates between the buy press and the store call.
    static constexpr int PURCHASE_DELAY = 3;

    static VyrBuyWithIAPPopup* create();
    static engine::Scene* scene();
    /// Sets the three inputs, creates the popup and adds it to `parent` when there is one; none
    /// when it cannot be made.
    static VyrBuyWithIAPPopup* open(engine::Node* parent, IAPPopupSourceTypeNS::IAPPopupSourceType source,
                                    const std::string& crateName, std::int64_t needed);
    /// The analytics item of a source; empty for none or an unknown value.
    static std::string getTrackingItemFromType(int type);
    /// The pack that covers the shortfall (full store id) and what it grants, bonus included;
    /// the smallest pack and 0 when none does.
    static std::string chooseOffer(std::int64_t shortfall, std::int64_t* diamonds);
    /// Tests: the purchase state that every popup shares.
    static void resetPurchaseStateForTesting();
    static bool isPurchasePending();

    ~VyrBuyWithIAPPopup() override;
    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    /// Raises the panel (by 400 when `up`) and lays a dark veil over the screen below.
    void nudgeUp(bool up);
    void doClose();
    void animateIn();
    void animateOut();

    /// 0 open, 1 closing, 2 removed.
    int getCloseState() const { return closing_.closeState(); }
    IAPPopupSourceTypeNS::IAPPopupSourceType getSourceType() const { return sourceType; }
    const std::string& getSourceCrateName() const { return sourceCrateName; }
    const std::string& getOfferedProductId() const { return offeredProductId; }
    std::int64_t getOfferedDiamonds() const { return offeredDiamonds; }
    std::int64_t getDiamondsNeeded() const { return diamondsNeeded; }
    std::int64_t getShortfall() const { return shortfall; }
    bool getDidBuy() const { return didBuy; }
    const KeptPopupScene& getPleaseWait() const { return pleaseWait_; }
    engine::Node* getLayoutRoot() const { return root_; }

private:
    PopupClosing closing_{REMOVAL_FRAMES};
    KSpriteNode* fader = nullptr;
    engine::Node* root_ = nullptr;
    KeptPopupScene pleaseWait_;
    engine::Point panelPosition;
    std::int64_t frameCount = 0;
    std::string offeredProductId;
    IAPPopupSourceTypeNS::IAPPopupSourceType sourceType = IAPPopupSourceTypeNS::NONE;
    std::string sourceCrateName;
    std::string trackingItem;
    std::int64_t diamondsNeeded = 0;
    std::int64_t shortfall = 0;
    std::int64_t offeredDiamonds = 0;
    bool didBuy = false;
};
