/*
 * Reports a purchase and its price to the Java revenue class.
 */
#include "platform/VyrJniHelper.h"

#include "platform/VyrJavaCall.h"

// The bridge to the Java class RevenueManager.

using namespace vyr_java;

// The price is not checked, so a caller must hold back the -1.0 and -2.0 failure marks of
// getPriceOfProductJNI.
void VyrJniHelper::trackPurchase(const std::string& productId, float price) {
    VyrJavaCall call(kRevenueManager, "trackPurchase", "(Ljava/lang/String;F)V");
    jstring id = call.text(productId);
    call.callVoid(id, static_cast<jfloat>(price));
}
