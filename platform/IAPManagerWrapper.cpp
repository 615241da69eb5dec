/*
 * Holds the shop's product catalogue and runs a purchase from its start to the grant. A fixed
 * table supplies each product's index, price and simulated name; the constructor copies the prices
 * into usdCents_ and seeds the bridge. purchaseProduct starts the buy, and the bridge later calls
 * provideContentForProduct, which grants either the listed store transactions or one simulated
 * transaction. Both grant paths keep the same order: count the purchase in the host's saved
 * values, book it with addIAP, then report it to tracking, which reads the values just counted.
 */
#include "platform/IAPManagerWrapper.h"

#include <cmath>
#include <cstdlib>

#include "foundation/BigNumber.h"
#include "foundation/GameConfig.h"
#include "foundation/LanguageManager.h"
#include "foundation/StringUtil.h"
#include "platform/IAPManagerBridge.h"
#include "platform/InAppMessageManager.h"
#include "platform/PlatformHost.h"
#include "platform/RevenueManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "foundation/DebugManager.h"

#define SOLVANE_PRODUCT(name) (IAPManagerWrapper::PRODUCT_PREFIX + name)

// Must stay ahead of the ids below: globals in one source file are initialised in order, and each
// product id is built from this prefix.
const std::string IAPManagerWrapper::PRODUCT_PREFIX = "com.halvard.solvane.";
const std::string IAPManagerWrapper::TRICKLE_DIAMONDS = SOLVANE_PRODUCT("tricklediamonds");
const std::string IAPManagerWrapper::TRICKLE_DIAMONDS_SALE = SOLVANE_PRODUCT("tricklediamondssale");
const std::string IAPManagerWrapper::STREAM_DIAMONDS = SOLVANE_PRODUCT("streamdiamonds");
const std::string IAPManagerWrapper::STREAM_DIAMONDS_SALE = SOLVANE_PRODUCT("streamdiamondssale");
const std::string IAPManagerWrapper::ERUPTION_DIAMONDS = SOLVANE_PRODUCT("eruptiondiamonds");
const std::string IAPManagerWrapper::ERUPTION_DIAMONDS_SALE = SOLVANE_PRODUCT("eruptiondiamondssale");
const std::string IAPManagerWrapper::OCEAN_DIAMONDS = SOLVANE_PRODUCT("oceandiamonds");
const std::string IAPManagerWrapper::OCEAN_DIAMONDS_SALE = SOLVANE_PRODUCT("oceandiamondssale");
const std::string IAPManagerWrapper::CARBON_BANK = SOLVANE_PRODUCT("carbonbank");
const std::string IAPManagerWrapper::STARTER_PACK = SOLVANE_PRODUCT("starterpack");
const std::string IAPManagerWrapper::DUAL_POWER_PACK = SOLVANE_PRODUCT("dualpowerpack");
const std::string IAPManagerWrapper::BLAZING_HEART = SOLVANE_PRODUCT("blazingheart");
const std::string IAPManagerWrapper::STORMY_SEAS = SOLVANE_PRODUCT("stormyseas");
const std::string IAPManagerWrapper::FOREST_DEFENDERS = SOLVANE_PRODUCT("forestdefenders");
const std::string IAPManagerWrapper::PRIMAL_RAGE = SOLVANE_PRODUCT("primalrage");
const std::string IAPManagerWrapper::HEART_OF_THE_STORM = SOLVANE_PRODUCT("heartofthestorm");
const std::string IAPManagerWrapper::FURIOUS_FROST = SOLVANE_PRODUCT("furiousfrost");
const std::string IAPManagerWrapper::FLAME_AND_ICE = SOLVANE_PRODUCT("flameandice");
const std::string IAPManagerWrapper::DEBUG_PRODUCT_NAME = "\u25ac\u25ac\u03b9\u2550\u2550\u2550\u2550\u2550\u2550\ufee4";

#undef SOLVANE_PRODUCT

std::unique_ptr<IAPManagerWrapper> IAPManagerWrapper::_instance;

namespace {

// id refers to one of the static strings above, so a row copies no text. fakeCost has no currency
// sign; getCostOfProduct adds it.
struct ProductRow {
    const std::string& id;
    int index;
    int cents;
    const char* fakeCost;
    const char* fakeName;
};

const std::vector<ProductRow>& productRows() {
    using W = IAPManagerWrapper;
    // A sale row repeats the index and cents of its regular product and differs in id and
    // simulated cost: both trickle rows have index 1 and 399 cents, but show 3.98 and 1.98.
    static const std::vector<ProductRow> rows = {
        {W::TRICKLE_DIAMONDS, 1, 399, "3.98", "Small Bag!"},
        {W::TRICKLE_DIAMONDS_SALE, 1, 399, "1.98", "Small Bag!"},
        {W::STREAM_DIAMONDS, 2, 899, "8.98", "Medium Bag!"},
        {W::STREAM_DIAMONDS_SALE, 2, 899, "5.98", "Medium Bag!"},
        {W::ERUPTION_DIAMONDS, 3, 1999, "19.98", "Large Bag!"},
        {W::ERUPTION_DIAMONDS_SALE, 3, 1999, "6.98", "Large Bag!"},
        {W::OCEAN_DIAMONDS, 4, 4999, "49.98", "Mega Bag!"},
        {W::OCEAN_DIAMONDS_SALE, 4, 4999, "14.98", "Mega Bag!"},
        {W::CARBON_BANK, 6, 599, "5.98", "Carbon Bank"},
        {W::STARTER_PACK, 7, 699, "6.98", "Starter Pack"},
        {W::DUAL_POWER_PACK, 8, 1199, "11.98", "Daily Elemental Pack"},
        {W::BLAZING_HEART, 9, 1299, "12.98", "Blazing Heart Pack"},
        {W::STORMY_SEAS, 10, 799, "7.98", "Stormy Seas Pack"},
        {W::FOREST_DEFENDERS, 11, 799, "7.98", "Forest Defenders Pack"},
        {W::PRIMAL_RAGE, 12, 1299, "12.98", "Primal Rage Pack"},
        {W::HEART_OF_THE_STORM, 13, 1299, "12.98", "Heart Of The Storm Pack"},
        {W::FURIOUS_FROST, 14, 799, "7.98", "Furious Frost Pack"},
        {W::FLAME_AND_ICE, 15, 1299, "12.98", "Flame And Ice Pack"},
    };
    return rows;
}

bool isSaleId(const std::string& productId) {
    // The length test comes first because size() - 4 would wrap around on a shorter string.
    return productId.size() > 4 && productId.compare(productId.size() - 4, 4, "sale") == 0;
}

constexpr int kMaxIndex = 127;
constexpr int kCarbonBankMaxDiamonds = 500;

}  // namespace

IAPManagerWrapper* IAPManagerWrapper::sharedManager() {
    if (!_instance) {
        _instance.reset(new IAPManagerWrapper());
    }
    return _instance.get();
}

void IAPManagerWrapper::destroyForTesting() {
    // Both singletons go together, since the simulated prices live in the bridge but are filled in
    // by this class's constructor.
    _instance.reset();
    IAPManagerBridge::destroyForTesting();
}

IAPManagerWrapper::IAPManagerWrapper() {
    IAPManagerBridge* bridge = IAPManagerBridge::sharedManager();
    for (const ProductRow& row : productRows()) {
        usdCents_[row.id] = row.cents;
        bridge->setFakeCostOfProduct(row.id, row.fakeCost, row.fakeName);
    }
}

std::string IAPManagerWrapper::configNameOf(const std::string& productId) {
    // Takes the part after the last dot, such as "carbonbank"; an id without a dot is returned
    // whole.
    const std::size_t dot = productId.rfind('.');
    return dot == std::string::npos ? productId : productId.substr(dot + 1);
}

void IAPManagerWrapper::buildIndexTables() {
    if (!idByIndex_.empty()) return;
    // idByIndex_ has to be filled first. The next loop calls getProductIdByIndex, which enters
    // this method again and returns at once because the map is no longer empty; with an empty map
    // it would recurse without end.
    for (const ProductRow& row : productRows()) {
        if (!isSaleId(row.id)) idByIndex_[row.index] = row.id;
    }
    for (int index = 0; index <= kMaxIndex; ++index) {
        // emplace keeps the first value for a key, so "unknown" maps to 0, the first index without
        // a product, and the later gaps (5 and 16 to 127) change nothing.
        indexById_.emplace(getProductIdByIndex(index), index);
    }
    for (const ProductRow& row : productRows()) {
        // Sale ids enter this direction alone: the trickle sale id gives 1, but index 1 gives back
        // the regular id.
        if (isSaleId(row.id)) indexById_.emplace(row.id, row.index);
    }
}

std::string IAPManagerWrapper::getProductIdByIndex(int index) {
    buildIndexTables();
    auto it = idByIndex_.find(index);
    return it == idByIndex_.end() ? std::string("unknown") : it->second;
}

int IAPManagerWrapper::getIndexByProductId(const std::string& productId) {
    buildIndexTables();
    auto it = indexById_.find(productId);
    if (it != indexById_.end()) return it->second;
    DebugManager::check(false, "index of an unknown product");
    return -1;
}

int IAPManagerWrapper::getDiamondsByProductId(const std::string& productId) {
    if (productId == CARBON_BANK) {
        // Ten carbon make one diamond, held between 0 and 500: 1234 carbon gives 123, while 9000
        // gives 900 and is cut to 500. The clamp runs on the 64-bit value, so the cast to int
        // cannot overflow.
        const std::int64_t diamonds = PlatformHost::get().getCarbonCount() / 10;
        return static_cast<int>(diamonds < 0 ? 0 : (diamonds > kCarbonBankMaxDiamonds ? kCarbonBankMaxDiamonds : diamonds));
    }
    return GameConfig::get(StringUtil::formatString("config.product.%s.diamonds", configNameOf(productId).c_str()));
}

BigNumber* IAPManagerWrapper::getPlanetoidsByProductId(const std::string& productId) {
    return BigNumber::create(
        GameConfig::getAsString(StringUtil::formatString("config.product.%s.credits", configNameOf(productId).c_str())));
}

// Turns whole cents into dollars, 399 into 3.99. An unknown product gives -1, which countPurchase
// turns into -100 cents and so leaves out of the highest price and the sum.
float IAPManagerWrapper::getUSDPriceFromIAPProduct(const std::string& productId) {
    auto it = usdCents_.find(productId);
    if (it == usdCents_.end()) {
        DebugManager::check(false, "price of an unknown product");
        return -1.0f;
    }
    return static_cast<float>(std::round(static_cast<double>(it->second)) / 100.0);
}

std::string IAPManagerWrapper::getCostOfProduct(const std::string& productId) {
    IAPManagerBridge* bridge = IAPManagerBridge::sharedManager();
    if (DebugManager::REAL_IAP) return bridge->getCostOfProduct(productId);
    const std::string fake = bridge->getFakeCostOfProduct(productId);
    return fake.empty() ? std::string() : "$" + fake;
}

float IAPManagerWrapper::getCostValueOfProduct(const std::string& productId) {
    IAPManagerBridge* bridge = IAPManagerBridge::sharedManager();
    if (DebugManager::REAL_IAP) return static_cast<float>(bridge->getValueOfProduct(productId));
    const std::string fake = bridge->getFakeCostOfProduct(productId);
    return fake.empty() ? 0.0f : static_cast<float>(std::strtod(fake.c_str(), nullptr));
}

std::string IAPManagerWrapper::getNameOfProduct(const std::string& productId) {
    if (SOLVANE_DEVELOPMENT && LanguageManager::ENABLED && DebugManager::DEBUG_LANGUAGE) return DEBUG_PRODUCT_NAME;
    IAPManagerBridge* bridge = IAPManagerBridge::sharedManager();
    const std::string fake = bridge->getFakeNameOfProduct(productId);
    if (!DebugManager::REAL_IAP) return fake;
    std::string name = bridge->getNameOfProduct(productId);
    // An empty store name falls back to the built-in name, and without one to "Product".
    if (name.empty()) name = fake.empty() ? std::string("Product") : fake;
    return name;
}

// Builds the values shared by the purchase_start and purchase_complete events, so both describe a
// product by the same rules. The price is the table's US price, not the store's: 1199 cents gives
// "11.99". The area is the stage at the moment of the call, so it may differ between the two
// events.
IAPManagerWrapper::Tracking IAPManagerWrapper::trackingValues(const std::string& productId) {
    PlatformHost& host = PlatformHost::get();
    Tracking t;
    const bool dailyPack = host.getIsDailyPackIdentifier(productId);
    t.item = productId;
    if (dailyPack) t.item += host.getAB() == 1 ? "_A" : "_B";
    t.category = dailyPack ? "timed_offer" : "diamond_pack";
    t.price = StringUtil::formatString("%4.2f", static_cast<double>(getUSDPriceFromIAPProduct(productId)));
    t.area = StringUtil::formatString("%ld", static_cast<long>(host.getStage()));
    return t;
}

void IAPManagerWrapper::purchaseProduct(const std::string& productId) {
    PlatformHost& host = PlatformHost::get();
    if (!host.getCanPurchaseProduct(productId)) return;
    IAPManagerBridge::sharedManager()->purchaseProduct(productId);
    const Tracking t = trackingValues(productId);
    const bool first = host.getIntValueForKey("number_of_purchases") <= 0;
    VyrEventTrackingManager::sharedManager()->trackEventWithParameters(
        "purchase_start",
        {{"item", t.item}, {"category", t.category}, {"price", t.price}, {"area", t.area}, {"convert", first ? "True" : "False"}});
    // Stays set until provideContentForProduct clears it.
    InAppMessageManager::IAM_BLOCKED = true;
}

bool IAPManagerWrapper::isPurchasing() { return IAPManagerBridge::sharedManager()->isPurchasing(); }

void IAPManagerWrapper::provideContentForProduct(const std::string& productId) {
    if (DebugManager::REAL_IAP) {
        grantTransactions(productId);
    } else {
        grantSimulated(productId);
    }
    // Runs after either path, even if every transaction had been handled before and nothing was
    // granted.
    InAppMessageManager::IAM_BLOCKED = false;
}

// Updates the saved count, highest price and sum, and hands back what reportGrant needs.
// countBefore excludes this purchase, so 0 marks a first one.
void IAPManagerWrapper::countPurchase(const std::string& productId, int& countBefore, bool& newHighest, bool& sumGrew) {
    PlatformHost& host = PlatformHost::get();
    countBefore = host.getIntValueForKey("number_of_purchases");
    host.setIntValueForKey(countBefore + 1, "number_of_purchases");
    const double usd = static_cast<double>(getUSDPriceFromIAPProduct(productId));
    // llround is needed because the price passed through a float: 8.99 is held as about 8.9899998,
    // which times 100 would be cut to 898 by a plain cast.
    const std::int64_t cents = static_cast<std::int64_t>(std::llround(usd * 100.0));
    newHighest = false;
    sumGrew = false;
    if (cents >= 1) {
        // Strictly less, so buying again at the same price is no new highest. After purchases of
        // 399 and then 899 cents the highest is 899 and the sum 1298.
        if (host.getLongValueForKey("highest_usd_cost") < cents) {
            host.setLongValueForKey(cents, "highest_usd_cost");
            newHighest = true;
        }
        host.setLongValueForKey(host.getLongValueForKey("sum_of_purchases") + cents, "sum_of_purchases");
        sumGrew = true;
    }
}

// Must follow countPurchase: the sum is read back from the host and already includes this
// purchase, while the count is rebuilt as countBefore + 1.
void IAPManagerWrapper::reportGrant(const std::string& productId, int countBefore, bool newHighest, bool sumGrew,
                                    int diamonds, int bonus) {
    PlatformHost& host = PlatformHost::get();
    VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager();
    const float usd = getUSDPriceFromIAPProduct(productId);
    host.getTotalDiamonds();
    tracking->updateIntegerUserAttribute(VyrEventTrackingManager::USER_ATTRIBUTE_NUMBER_OF_PURCHASES, countBefore + 1,
                                         false);
    tracking->updateBoolUserAttribute(VyrEventTrackingManager::BRAZE_USER_ATTRIBUTE_HAS_PURCHASED, true, true);
    if (newHighest) tracking->updateFloatUserAttribute(VyrEventTrackingManager::USER_ATTRIBUTE_HIGHEST_IAP, usd, false);
    if (sumGrew) {
        tracking->updateFloatUserAttribute(VyrEventTrackingManager::USER_ATTRIBUTE_SUM_OF_PURCHASES,
                                           static_cast<float>(host.getLongValueForKey("sum_of_purchases")) / 100.0f, false);
    }
    // A product that gives no diamonds sends no event here. The amount is the bonus when that is
    // at least 1, otherwise the plain diamonds: 100 with bonus 0 reports 100, with bonus 200 it
    // reports 200.
    if (diamonds > 0) {
        tracking->trackEventWithParameters(
            "gain_diamonds",
            {{"source", productId}, {"amount", StringUtil::formatString("%d", bonus >= 1 ? bonus : diamonds)}});
    }
    const Tracking t = trackingValues(productId);
    tracking->trackEventWithParameters("purchase_complete", {{"item", t.item},
                                                             {"category", t.category},
                                                             {"price", t.price},
                                                             {"area", t.area},
                                                             {"convert", countBefore <= 0 ? "True" : "False"}});
    tracking->trackBrazePurchaseEvent(t.item);
}

void IAPManagerWrapper::grantTransactions(const std::string& productId) {
    PlatformHost& host = PlatformHost::get();
    for (const std::string& transactionId : IAPManagerBridge::sharedManager()->transactionsForProduct(productId)) {
        // The bridge keeps ids after a grant, so each delivery walks the old ones again. granted_
        // covers this object's lifetime and the host keeps its own record; either is enough to
        // skip the id.
        if (granted_.count(transactionId) || host.getHasTransactionAlreadyBeenHandled(transactionId)) continue;
        granted_.insert(transactionId);
        int countBefore = 0;
        bool newHighest = false;
        bool sumGrew = false;
        countPurchase(productId, countBefore, newHighest, sumGrew);
        const int diamonds = getDiamondsByProductId(productId);
        const int bonus = host.getFirstPurchaseBonusForIAP(productId);
        host.addIAP(productId, transactionId, diamonds);
        host.flushIfNecessary();
        reportGrant(productId, countBefore, newHighest, sumGrew, diamonds, bonus);
        // grantSimulated has no such call, so simulated purchases stay out of RevenueManager.
        RevenueManager::trackPurchase(productId, getUSDPriceFromIAPProduct(productId));
    }
}

void IAPManagerWrapper::grantSimulated(const std::string& productId) {
    PlatformHost& host = PlatformHost::get();
    int countBefore = 0;
    bool newHighest = false;
    bool sumGrew = false;
    countPurchase(productId, countBefore, newHighest, sumGrew);
    const int diamonds = getDiamondsByProductId(productId);
    const int bonus = host.getFirstPurchaseBonusForIAP(productId);

    auto transactionOf = [&productId](int n) { return productId + StringUtil::formatString("%04d", n); };
    int free = 0;
    bool found = false;
    // Looks for the lowest number whose "nest_" value is below 1. With 0000 and 0001 at 1 or more
    // and 0002 at 0, free becomes 2. A number passed on the way that the host does not know as
    // handled is booked through addIAP. If all are taken, 0000 is used.
    for (int n = 0; n < SIMULATED_TRANSACTIONS; ++n) {
        const std::string id = transactionOf(n);
        if (host.getIntValueForKey("nest_" + id) < 1) {
            free = n;
            found = true;
            break;
        }
        if (!host.getHasTransactionAlreadyBeenHandled(id)) host.addIAP(productId, id, diamonds);
    }
    if (!found) free = 0;
    const std::string transactionId = transactionOf(free);
    // Read before addIAP books the id; asked afterwards, the answer could include this very
    // purchase and suppress its report.
    const bool handledBefore = host.getHasTransactionAlreadyBeenHandled(transactionId);
    host.addIAP(productId, transactionId, diamonds);
    host.flushIfNecessary();
    if (!handledBefore) reportGrant(productId, countBefore, newHighest, sumGrew, diamonds, bonus);
}

// The bridge's onResume and setUnableToBuyMessage have empty bodies on this platform, so this call
// and the next have no effect here.
void IAPManagerWrapper::onResume() { IAPManagerBridge::sharedManager()->onResume(); }

void IAPManagerWrapper::setUnableToBuyMessage(const std::string& title, const std::string& text) {
    IAPManagerBridge::sharedManager()->setUnableToBuyMessage(title, text);
}
