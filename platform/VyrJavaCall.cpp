/*
 * Wraps the common call shapes around a VyrJavaCall on the stack, so its local references are
 * released when each function returns. The signature text tells JNI the argument and return types,
 * so it must agree both with the Java method and with the call made on the object.
 */
#include "platform/VyrJavaCall.h"

namespace vyr_java {

void callVoid(const char* classPath, const char* method) {
    VyrJavaCall call(classPath, method, "()V");
    call.callVoid();
}

bool callBool(const char* classPath, const char* method, bool fallback) {
    VyrJavaCall call(classPath, method, "()Z");
    return call.callBool(fallback);
}

int callInt(const char* classPath, const char* method, int fallback) {
    VyrJavaCall call(classPath, method, "()I");
    return call.callInt(fallback);
}

void callWithText(const char* classPath, const char* method, const std::string& value) {
    VyrJavaCall call(classPath, method, "(Ljava/lang/String;)V");
    jstring text = call.text(value);
    call.callVoid(text);
}

void callWithTwoTexts(const char* classPath, const char* method, const std::string& first,
                      const std::string& second) {
    VyrJavaCall call(classPath, method, "(Ljava/lang/String;Ljava/lang/String;)V");
    jstring a = call.text(first);
    jstring b = call.text(second);
    call.callVoid(a, b);
}

std::string textOrDefault(const char* classPath, const char* method, const std::string& productId,
                          const std::string& fallback) {
    VyrJavaCall call(classPath, method, "(Ljava/lang/String;)Ljava/lang/String;");
    jstring id = call.text(productId);
    // callString leaves its output alone when it returns false, so this preset survives a missing
    // method or an exception; an empty Java string still replaces it.
    std::string answer = fallback;
    call.callString(answer, id);
    return answer;
}

}  // namespace vyr_java
