#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

class BigNumber;

/// The purchase facade of the shop, the purchase popups, the player state and the cloud save: the
/// 18 store products with their indexes, US prices, diamonds and credits; starting a purchase with
/// its analytics; granting delivered purchases exactly once per transaction. The Java store is
/// reached through `IAPManagerBridge`; the crediting itself is the player state's `addIAP`
/// (through `PlatformHost`). Main (renderer) thread only.
class IAPManagerWrapper {
public:
    static const std::string PRODUCT_PREFIX;
    static const std::string TRICKLE_DIAMONDS;
    static const std::string TRICKLE_DIAMONDS_SALE;
    static const std::string STREAM_DIAMONDS;
    static const std::string STREAM_DIAMONDS_SALE;
    static const std::string ERUPTION_DIAMONDS;
    static const std::string ERUPTION_DIAMONDS_SALE;
    static const std::string OCEAN_DIAMONDS;
    static const std::string OCEAN_DIAMONDS_SALE;
    static const std::string CARBON_BANK;
    static const std::string STARTER_PACK;
    static const std::string DUAL_POWER_PACK;
    static const std::string BLAZING_HEART;
    static const std::string STORMY_SEAS;
    static const std::string FOREST_DEFENDERS;
    static const std::string PRIMAL_RAGE;
    static const std::string HEART_OF_THE_STORM;
    static const std::string FURIOUS_FROST;
    static const std::string FLAME_AND_ICE;
    /// The name shown for every product while language debugging is on.
    static const std::string DEBUG_PRODUCT_NAME;
    static constexpr int SIMULATED_TRANSACTIONS = 1000;

    virtual ~IAPManagerWrapper() = default;

    /// Builds the tables and the bridge on first use.
    static IAPManagerWrapper* sharedManager();
    /// Drops the wrapper and the bridge, as a new process would start (tests only).
    static void destroyForTesting();

    /// The non-sale product id of an index; "unknown" for any other index.
    std::string getProductIdByIndex(int index);
    /// The index of an id (sale ids share their pack's); -1 for an unknown id.
    int getIndexByProductId(const std::string& productId);
    /// The configured diamonds; for the carbon bank a tenth of the carbon count, at most 500.
    int getDiamondsByProductId(const std::string& productId);
    /// The configured credits, new and released at the end of the frame.
    BigNumber* getPlanetoidsByProductId(const std::string& productId);
    /// Dollars rounded to cents; -1.0 for an unknown id.
    float getUSDPriceFromIAPProduct(const std::string& productId);
    std::string getCostOfProduct(const std::string& productId);
    float getCostValueOfProduct(const std::string& productId);
    std::string getNameOfProduct(const std::string& productId);

    /// Starts a purchase when the player state allows it, sends "purchase_start" and holds
    /// in-app messages back until the grant.
    void purchaseProduct(const std::string& productId);
    bool isPurchasing();
    /// Grants the product's delivered, not yet handled transactions (real purchases) or one
    /// simulated purchase; then lets in-app messages show again.
    void provideContentForProduct(const std::string& productId);
    void onResume();
    void setUnableToBuyMessage(const std::string& title, const std::string& text);

    /// The product's config name: the part after the last ".".
    static std::string configNameOf(const std::string& productId);

private:
    IAPManagerWrapper();
    void buildIndexTables();
    struct Tracking {
        std::string item;
        std::string category;
        std::string price;
        std::string area;
    };
    Tracking trackingValues(const std::string& productId);
    /// Counts, prices and stores one granted purchase; answers whether a new highest was noted
    /// and whether the sum grew.
    void countPurchase(const std::string& productId, int& countBefore, bool& newHighest, bool& sumGrew);
    void reportGrant(const std::string& productId, int countBefore, bool newHighest, bool sumGrew, int diamonds,
                     int bonus);
    void grantTransactions(const std::string& productId);
    void grantSimulated(const std::string& productId);

    std::map<std::string, int> usdCents_;
    std::map<int, std::string> idByIndex_;
    std::map<std::string, int> indexById_;
    /// Transactions granted in this process, so that a second delivery never grants again even
    /// when the player state's record of it is missing.
    std::set<std::string> granted_;

    static std::unique_ptr<IAPManagerWrapper> _instance;
};
