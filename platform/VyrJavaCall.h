/*
 * Carries a single static Java call from lookup to clean-up. The constructor resolves the class
 * and method, text() makes the string arguments, one of the call templates runs the method, and
 * the destructor drops the local references. When the lookup, a text argument or the Java method
 * fails, the caller's fallback comes back instead. Texts must be made before the call, because
 * ready() is tested at that moment.
 */
#pragma once

#include <jni.h>

#include <string>
#include <vector>

#include "engine/jni/JniHelper.h"

/// One call into Java, for the bridge `VyrJniHelper`: the lookup, the text arguments and the release of every
/// local reference.
class VyrJavaCall {
public:
    VyrJavaCall(const char* classPath, const char* method, const char* signature)
        : found_(engine::JniHelper::findStaticMethod(info_, classPath, method, signature)) {}
    // After a failed lookup there is nothing to release: text() made no strings, and info_ is left
    // untouched.
    ~VyrJavaCall() {
        if (!found_) return;
        for (jstring text : texts_) info_.env->DeleteLocalRef(text);
        info_.env->DeleteLocalRef(info_.classID);
    }
    // A copy would delete the same local references a second time.
    VyrJavaCall(const VyrJavaCall&) = delete;
    VyrJavaCall& operator=(const VyrJavaCall&) = delete;

    /// False when the method is missing or a text argument could not be made.
    bool ready() const { return found_ && textsMade_; }

    // The returned reference belongs to this object, so callers must neither delete it nor keep it
    // past the object's life. A string that cannot be made clears textsMade_, which stops the call
    // instead of handing Java a null.
    jstring text(const std::string& value) {
        if (!found_) return nullptr;
        jstring made = engine::JniHelper::newStringUTF8(info_.env, value);
        if (made)
            texts_.push_back(made);
        else
            textsMade_ = false;
        return made;
    }
    // Building a std::string from a null pointer is undefined, so null becomes an empty text.
    jstring text(const char* value) { return text(std::string(value ? value : "")); }

    // The arguments pass through JNI's variadic call, which checks no types, so their number,
    // order and types must follow the constructor's signature.
    template <class... Args>
    void callVoid(Args... args) {
        if (!ready()) return;
        info_.env->CallStaticVoidMethod(info_.classID, info_.methodID, args...);
        // A pending exception would make most later JNI calls on this thread invalid.
        engine::JniHelper::clearException(info_.env);
    }

    template <class... Args>
    bool callBool(bool fallback, Args... args) {
        if (!ready()) return fallback;
        jboolean answer = info_.env->CallStaticBooleanMethod(info_.classID, info_.methodID, args...);
        // After a throw the returned value means nothing, so the exception is checked before the
        // answer is used.
        if (engine::JniHelper::clearException(info_.env)) return fallback;
        return answer != JNI_FALSE;
    }

    template <class... Args>
    int callInt(int fallback, Args... args) {
        if (!ready()) return fallback;
        jint answer = info_.env->CallStaticIntMethod(info_.classID, info_.methodID, args...);
        if (engine::JniHelper::clearException(info_.env)) return fallback;
        return answer;
    }

    template <class... Args>
    float callFloat(float fallback, Args... args) {
        if (!ready()) return fallback;
        jfloat answer = info_.env->CallStaticFloatMethod(info_.classID, info_.methodID, args...);
        if (engine::JniHelper::clearException(info_.env)) return fallback;
        return answer;
    }

    /// The answer as UTF-8; false (and `out` untouched) when there is none.
    template <class... Args>
    bool callString(std::string& out, Args... args) {
        if (!ready()) return false;
        auto answer =
            static_cast<jstring>(info_.env->CallStaticObjectMethod(info_.classID, info_.methodID, args...));
        if (engine::JniHelper::clearException(info_.env)) {
            if (answer) info_.env->DeleteLocalRef(answer);
            return false;
        }
        // A Java null is not an empty string: it gives false and leaves out as it was, whereas ""
        // gives true.
        if (!answer) return false;
        out = engine::JniHelper::jstringToString(info_.env, answer);
        info_.env->DeleteLocalRef(answer);
        return true;
    }

private:
    // Must stay declared before found_: members are initialised in declaration order, and the
    // lookup that sets found_ writes into info_.
    engine::JniMethodInfo info_;
    bool found_;
    bool textsMade_ = true;
    std::vector<jstring> texts_;
};

/// The Java classes the bridge calls, and its calls of the common shapes.
namespace vyr_java {

// JNI looks classes up by names with slashes, not dots.
inline constexpr const char* kAlertDialog = "com/android/game/VyrAlertDialog";
inline constexpr const char* kPlatformUtils = "com/android/game/PlatformUtils";
inline constexpr const char* kIabManager = "com/android/game/IabManager";
inline constexpr const char* kRevenueManager = "com/android/game/RevenueManager";
inline constexpr const char* kGooglePlay = "com/android/game/KGooglePlayManager";
inline constexpr const char* kPermissions = "com/android/game/PermissionsManager";
inline constexpr const char* kGameActivity = "com/android/game/GameActivity";
inline constexpr const char* kFyber = "com/android/game/FyberManagerJNI";
inline constexpr const char* kBraze = "com/android/game/BrazeManager";
inline constexpr const char* kAmplitude = "com/android/game/AmplitudeManager";
inline constexpr const char* kEngineHelper = "com/solvane/engine/EngineHelper";

void callVoid(const char* classPath, const char* method);
bool callBool(const char* classPath, const char* method, bool fallback);
int callInt(const char* classPath, const char* method, int fallback);
void callWithText(const char* classPath, const char* method, const std::string& value);
void callWithTwoTexts(const char* classPath, const char* method, const std::string& first,
                      const std::string& second);
std::string textOrDefault(const char* classPath, const char* method, const std::string& productId,
                          const std::string& fallback);

}  // namespace vyr_java
