/*
 * Keeps the transaction ids reported by the Java store layer, grouped by product, and carries
 * purchase calls and price queries to that layer. A delivery runs in two steps: addTransaction
 * must list the id first, then provideContentForProduct calls the wrapper, which reads the list
 * back through transactionsForProduct when real purchases are on. Ids stay listed after a grant,
 * so the wrapper has to skip those it already handled.
 */
#include "platform/IAPManagerBridge.h"

#include <algorithm>

#include "platform/IAPManagerWrapper.h"
#include "platform/VyrJniHelper.h"
#include "foundation/DebugManager.h"

std::unique_ptr<IAPManagerBridge> IAPManagerBridge::_instance;

IAPManagerBridge* IAPManagerBridge::sharedManager() {
    if (!_instance) _instance = std::make_unique<IAPManagerBridge>();
    return _instance.get();
}

void IAPManagerBridge::destroyForTesting() { _instance.reset(); }

void IAPManagerBridge::addTransaction(const std::string& productId, const std::string& transactionId) {
    // operator[] creates the product's empty list on its first transaction.
    std::vector<std::string>& list = transactions_[productId];
    if (std::find(list.begin(), list.end(), transactionId) != list.end()) {
        DebugManager::check(false, "a transaction reported twice");
        return;
    }
    list.push_back(transactionId);
}

void IAPManagerBridge::provideContentForProduct(const std::string& productId) {
    IAPManagerWrapper::sharedManager()->provideContentForProduct(productId);
}

std::vector<std::string> IAPManagerBridge::transactionsForProduct(const std::string& productId) const {
    std::vector<std::string> result;
    // find is used because operator[] would insert an entry and cannot be called on a const map;
    // an unreported product gives an empty list.
    auto it = transactions_.find(productId);
    if (it == transactions_.end()) return result;
    for (const std::string& id : it->second) {
        // addTransaction accepts an empty id, so it is filtered out here.
        if (!id.empty()) result.push_back(id);
    }
    return result;
}

void IAPManagerBridge::purchaseProduct(const std::string& productId) {
    if (DebugManager::REAL_IAP) {
        VyrJniHelper::purchaseProductJNI(productId);
    } else {
        VyrJniHelper::purchaseDebugProductJNI(productId);
    }
}

std::string IAPManagerBridge::getCostOfProduct(const std::string& productId) {
    return VyrJniHelper::getCostOfProductJNI(productId);
}

double IAPManagerBridge::getValueOfProduct(const std::string& productId) {
    return VyrJniHelper::getPriceOfProductJNI(productId);
}

std::string IAPManagerBridge::getNameOfProduct(const std::string& productId) {
    return VyrJniHelper::getNameOfProductJNI(productId);
}

bool IAPManagerBridge::isPurchasing() { return VyrJniHelper::isPurchasing(); }

void IAPManagerBridge::setFakeCostOfProduct(const std::string& productId, const std::string& cost,
                                            const std::string& name) {
    // A second call for the same product replaces both values.
    fakeCosts_[productId] = cost;
    fakeNames_[productId] = name;
}

std::string IAPManagerBridge::getFakeCostOfProduct(const std::string& productId) const {
    auto it = fakeCosts_.find(productId);
    return it == fakeCosts_.end() ? std::string() : it->second;
}

std::string IAPManagerBridge::getFakeNameOfProduct(const std::string& productId) const {
    auto it = fakeNames_.find(productId);
    return it == fakeNames_.end() ? std::string() : it->second;
}
