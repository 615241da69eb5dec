#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

/// The store's side of purchases on this platform: the transactions that the Java layer reports,
/// the purchase calls and the price and name queries of the Java store class, and the built-in
/// prices and names of simulated purchases. Main (renderer) thread only.
class IAPManagerBridge {
public:
    virtual ~IAPManagerBridge() = default;

    static IAPManagerBridge* sharedManager();
    /// Drops the singleton and its transaction lists, as a new process would start (tests only).
    static void destroyForTesting();

    /// Appends the transaction id to the product's list unless the list holds it already.
    void addTransaction(const std::string& productId, const std::string& transactionId);
    /// The Java layer delivered the product: the wrapper grants its listed transactions.
    void provideContentForProduct(const std::string& productId);
    /// The product's non-empty transaction ids in the order they were reported.
    std::vector<std::string> transactionsForProduct(const std::string& productId) const;

    /// The real store purchase with real purchases on, the simulated one otherwise.
    void purchaseProduct(const std::string& productId);
    std::string getCostOfProduct(const std::string& productId);
    double getValueOfProduct(const std::string& productId);
    std::string getNameOfProduct(const std::string& productId);
    bool isPurchasing();
    bool isReady() const { return true; }

    void setFakeCostOfProduct(const std::string& productId, const std::string& cost, const std::string& name);
    /// The simulated price text and name; empty when the product has none.
    std::string getFakeCostOfProduct(const std::string& productId) const;
    std::string getFakeNameOfProduct(const std::string& productId) const;

    void onResume() {}
    void setUnableToBuyMessage(const std::string&, const std::string&) {}

private:
    std::map<std::string, std::vector<std::string>> transactions_;
    std::map<std::string, std::string> fakeCosts_;
    std::map<std::string, std::string> fakeNames_;

    static std::unique_ptr<IAPManagerBridge> _instance;
};
