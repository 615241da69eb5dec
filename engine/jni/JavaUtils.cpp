/*
 * Asks static Java methods for device strings through `JniHelper`, with one shared call path that
 * turns a failed lookup or a missing answer into the caller's fallback.
 */
#include "engine/jni/JavaUtils.h"

#include "engine/jni/JniHelper.h"

namespace engine {

std::string JavaUtils::callStringMethod(const char* method, const std::string& fallback) {
    JniMethodInfo info;
    if (!JniHelper::findStaticMethod(info, kClassPath, method, "()Ljava/lang/String;")) return fallback;
    auto answer = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
    // A Java method that threw leaves its exception pending, and it must go before the next JNI
    // calls.
    JniHelper::clearException(info.env);
    info.env->DeleteLocalRef(info.classID);
    if (!answer) return fallback;
    std::string text = JniHelper::jstringToString(info.env, answer);
    info.env->DeleteLocalRef(answer);
    return text;
}

std::string JavaUtils::deviceLanguage() { return callStringMethod("getCurrentLanguage", ""); }

std::string JavaUtils::currentCountry() {
    std::string country = callStringMethod("getCurrentCountry", "--");
    // Java may also answer an empty string, which the fallback does not cover.
    return country.empty() ? "--" : country;
}

std::string JavaUtils::deviceModel() { return callStringMethod("getDeviceModel", ""); }

}  // namespace engine
