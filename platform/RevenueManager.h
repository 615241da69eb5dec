#pragma once

#include <string>

/// Reports granted purchases to the Java class RevenueManager.
class RevenueManager {
public:
    /// The product id and its US price in dollars.
    static void trackPurchase(const std::string& productId, float price);
};
