/*
 * Starts purchases and reads product names and prices through the Java billing class. The price
 * exists only as display text; getPriceOfProductJNI fetches it and readPriceText turns it into a
 * number, with negative results marking failures.
 */
#include "platform/VyrJniHelper.h"

#include <cstdlib>

#include "platform/VyrJavaCall.h"

// The bridge to the Java class IabManager.

using namespace vyr_java;

void VyrJniHelper::purchaseProductJNI(const std::string& productId) {
    callWithText(kIabManager, "purchaseProduct", productId);
}

void VyrJniHelper::purchaseDebugProductJNI(const std::string& productId) {
    callWithText(kIabManager, "purchaseDebugProduct", productId);
}

// Uses the same Java method as getPriceOfProductJNI, but keeps the text for display and hides a
// failure behind "0".
std::string VyrJniHelper::getCostOfProductJNI(const std::string& productId) {
    return textOrDefault(kIabManager, "getCostOfProduct", productId, "0");
}

// Skips anything before the first digit, then reads up to the first character that cannot belong
// to the number. Empty text gives -2.0, and text without a digit gives 0.0.
double VyrJniHelper::readPriceText(const std::string& text) {
    if (text.empty()) return -2.0;
    size_t i = 0;
    while (i < text.size() && !(text[i] >= '0' && text[i] <= '9')) ++i;
    // Decided once for the whole text: in "$1,299.00" the dot makes the comma a grouping mark,
    // giving 1299.0; "4,99" has no dot, so its comma is the decimal mark, giving 4.99.
    const bool commaIsDecimal = text.find('.') == std::string::npos;
    std::string number;
    bool decimal = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            number += c;
        } else if ((c == '.' || (c == ',' && commaIsDecimal)) && !decimal) {
            number += '.';
            decimal = true;
        } else if (c == ',' && !commaIsDecimal) {
            continue;  // a grouping mark, as in 1,299.00
        } else {
            break;
        }
    }
    return number.empty() ? 0.0 : std::strtod(number.c_str(), nullptr);
}

// Calls Java directly instead of using textOrDefault, so that a failed call (-1.0) stays distinct
// from an empty price text (-2.0).
double VyrJniHelper::getPriceOfProductJNI(const std::string& productId) {
    VyrJavaCall call(kIabManager, "getCostOfProduct", "(Ljava/lang/String;)Ljava/lang/String;");
    jstring id = call.text(productId);
    std::string text;
    if (!call.callString(text, id)) return -1.0;
    return readPriceText(text);
}

bool VyrJniHelper::isPurchasing() { return callBool(kIabManager, "isPurchasing", false); }

std::string VyrJniHelper::getNameOfProductJNI(const std::string& productId) {
    return textOrDefault(kIabManager, "getNameOfProduct", productId, "");
}
