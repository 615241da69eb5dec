/*
 * Sends user attributes and events to the Java analytics class. Each attribute type has its own
 * Java method, with the value first and the key second. An event carries its parameters as one
 * JSON text built by eventParametersJSON, which the Braze bridge uses too, so a change to that
 * format reaches both services.
 */
#include "platform/VyrJniHelper.h"

#include <vector>

#include "foundation/JSONObject.h"
#include "foundation/JSONValue.h"
#include "platform/VyrJavaCall.h"

// The bridge to the Java class AmplitudeManager.

using namespace vyr_java;

// J in the signature is a 64-bit Java long, so the cast to jlong keeps the full range of the
// value.
void VyrJniHelper::updateAmplitudeUserAttributeForKeyJNI(long long value, const char* key) {
    VyrJavaCall call(kAmplitude, "updateUserAttributeForKey", "(JLjava/lang/String;)V");
    jstring name = call.text(key);
    call.callVoid(static_cast<jlong>(value), name);
}

void VyrJniHelper::updateAmplitudeDoubleUserAttributeForKeyJNI(double value, const char* key) {
    VyrJavaCall call(kAmplitude, "updateDoubleUserAttributeForKey", "(DLjava/lang/String;)V");
    jstring name = call.text(key);
    call.callVoid(static_cast<jdouble>(value), name);
}

void VyrJniHelper::updateAmplitudeBoolUserAttributeForKeyJNI(bool value, const char* key) {
    VyrJavaCall call(kAmplitude, "updateBoolUserAttributeForKey", "(ZLjava/lang/String;)V");
    jstring name = call.text(key);
    call.callVoid(static_cast<jboolean>(value ? JNI_TRUE : JNI_FALSE), name);
}

// A null value or key is sent as empty text, so the helper is not handed a null pointer.
void VyrJniHelper::updateAmplitudeStringUserAttributeForKeyJNI(const char* value, const char* key) {
    callWithTwoTexts(kAmplitude, "updateStringUserAttributeForKey", value ? value : "", key ? key : "");
}

void VyrJniHelper::trackAmplitudeEventWithParametersJNI(
    const std::string& event, const std::map<std::string, std::string>& parameters) {
    callWithTwoTexts(kAmplitude, "trackAmplitudeEventWithParameters", event, eventParametersJSON(parameters));
}

// Builds an array with one single-pair object per parameter: level=3 and mode=hard become
// [{"level":"3"},{"mode":"hard"}]. The map sorts by name, so the order is stable whatever the
// order of insertion.
std::string VyrJniHelper::eventParametersJSON(const std::map<std::string, std::string>& parameters) {
    std::vector<JSONValue*> items;
    for (const auto& [name, value] : parameters) {
        // A pair with an empty name or value is left out, so the array can be shorter than the
        // map.
        if (name.empty() || value.empty()) continue;
        JSONObject entry;
        // The setter takes the value first and the key second; both are strings, so a swap would
        // compile.
        entry.setStringValueForKey(value, name);
        items.push_back(new JSONValue(entry));
    }
    // The array owns its objects and destroys them with itself.
    JSONValue array(std::move(items));
    return array.Stringify();
}
