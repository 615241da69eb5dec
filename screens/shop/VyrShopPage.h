#pragma once

#include <string>

#include "battle/PageRequests.h"
#include "scenes/pages/AbstractScrollableScene.h"
#include "screens/shop/KeptPopupScene.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

/// The diamond shop: a vertically scrolling page that sells the four diamond packs (with their
/// sale prices and first-purchase bonuses), the themed pack of the day, three crates for
/// diamonds and the carbon bank. Purchases go to the store; the grant reports back through
/// `AbstractScene::PURCHASE_COMPLETE`, which the page polls.
class VyrShopPage : public AbstractScrollableScene, public ShopPageRequest {
public:
    /// Input: the shop opens in the post-prestige flow.
    /// Set by the purchase grant; cleared by init; reported on exit.
    static bool SHOP_PURCHASE_COMPLETE;

    static constexpr const char* LAYOUT = "VyrShopPage.zip";
    static constexpr int OFFER_HOLD_FRAMES = 420;
    static constexpr int OFFER_COUNT = 7;
    static constexpr int CARBON_BANK_MAX = 500;

    static VyrShopPage* create();
    static engine::Scene* scene();

    /// The themed pack of the day at a Unix time: its index (1 to 7) and config name.
    static int offerIndexAt(std::int64_t now);
    static std::string offerNameAt(std::int64_t now);
    /// The English name of an offer (1 to 7).
    static const char* offerDefaultName(int index);
    /// "%d%% OFF" of a sale price against the normal one, in steps of 5; empty when the normal
    /// price is not known.
    static std::string savingsText(float salePrice, float normalPrice);
    /// The pack a button buys (full store id); empty for any other name.
    static std::string productForButton(const std::string& name, const std::string& offerProductId);
    /// The purchase type (1 massive, 2 elite, 3 cosmic) a crate button buys; 0 for any other.
    static int crateTypeForButton(const std::string& name);

    ~VyrShopPage() override;
    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onResize() override;
    void onDeepLinkLanded() override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    void updatePrices();
    void updateFirstPurchaseBonusIAP();
    void setupSalePage();
    void onClose();

    int getOfferIndex() const { return offerIndex; }
    const std::string& getOfferProductId() const { return offerProductId; }
    int getOfferHoldFrames() const { return offerHoldFrames; }
    bool isPrestige() const { return isPrestige_; }
    engine::Node* getBanner() const { return banner_; }
    const KeptPopupScene& getPleaseWait() const { return pleaseWait_; }

private:
    void writeCarbonBankContents();
    void openBuyPopup(std::int64_t needed, int source, const std::string& crateName);

    KeptPopupScene pleaseWait_;
    std::int64_t openedAt = 0;
    int offerIndex = 1;
    int frameCount = 0;
    int offerHoldFrames = 0;
    std::string offerProductId;
    bool isPrestige_ = false;
    bool saleLinkPending = false;
    engine::Node* banner_ = nullptr;
    bool closed_ = false;
};
