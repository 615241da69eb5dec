/*
 * Forwards a purchase's product id and price unchanged to Java through VyrJniHelper.
 */
#include "platform/RevenueManager.h"

#include "platform/VyrJniHelper.h"

void RevenueManager::trackPurchase(const std::string& productId, float price) {
    VyrJniHelper::trackPurchase(productId, price);
}
