/*
 * Sends user attributes, purchases and events to the Java Braze class and reads its in-app message
 * state. Here the key comes before the value, the reverse of the Amplitude bridge, and each
 * signature follows that order. Calls that carry only texts use the shared text helpers; the
 * others spell out their signature.
 */
#include "platform/VyrJniHelper.h"

#include "platform/VyrJavaCall.h"

// The bridge to the Java class BrazeManager.

using namespace vyr_java;

void VyrJniHelper::showNextIAMJNI() { callVoid(kBraze, "showNextIAM"); }
// A stack that cannot be read counts as empty.
int VyrJniHelper::IAMRemainingOnStackJNI() { return callInt(kBraze, "getIAMRemainingOnStack", 0); }
// The three preference numbers are asked of Java rather than repeated here. Each falls back to 0,
// so without an answer they cannot be told apart.
int VyrJniHelper::getMessagePreference_NOW() { return callInt(kBraze, "getPreferenceNow", 0); }
int VyrJniHelper::getMessagePreference_LATER() { return callInt(kBraze, "getPreferenceLater", 0); }
int VyrJniHelper::getMessagePreference_DISCARD() { return callInt(kBraze, "getPreferenceDiscard", 0); }

void VyrJniHelper::updateBrazeBoolUserAttributeJNI(const std::string& key, bool value) {
    VyrJavaCall call(kBraze, "updateBrazeBoolUserAttribute", "(Ljava/lang/String;Z)V");
    jstring name = call.text(key);
    call.callVoid(name, static_cast<jboolean>(value ? JNI_TRUE : JNI_FALSE));
}

// The value travels as a 64-bit Java long (J), although the method name says Integer.
void VyrJniHelper::updateBrazeIntegerUserAttributeJNI(const std::string& key, long long value) {
    VyrJavaCall call(kBraze, "updateBrazeIntegerUserAttribute", "(Ljava/lang/String;J)V");
    jstring name = call.text(key);
    call.callVoid(name, static_cast<jlong>(value));
}

// The value stays single precision: F in the signature and jfloat in the call must change
// together.
void VyrJniHelper::updateBrazeFloatUserAttributeJNI(const std::string& key, float value) {
    VyrJavaCall call(kBraze, "updateBrazeFloatUserAttribute", "(Ljava/lang/String;F)V");
    jstring name = call.text(key);
    call.callVoid(name, static_cast<jfloat>(value));
}

void VyrJniHelper::updateBrazeStringUserAttributeJNI(const std::string& key, const std::string& value) {
    callWithTwoTexts(kBraze, "updateBrazeStringUserAttribute", key, value);
}

void VyrJniHelper::trackBrazePurchaseEventJNI(const std::string& item) {
    callWithText(kBraze, "trackBrazePurchaseEvent", item);
}

// The parameters go as the JSON array text from eventParametersJSON, so pairs with an empty name
// or value do not reach Braze.
void VyrJniHelper::trackBrazeEventWithParametersJNI(const std::string& event,
                                                    const std::map<std::string, std::string>& parameters) {
    callWithTwoTexts(kBraze, "trackBrazeEventWithParameters", event, eventParametersJSON(parameters));
}
