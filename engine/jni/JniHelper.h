#pragma once

#include <jni.h>

#include <string>
#include <string_view>

namespace engine {

/// A static Java method found by `JniHelper::findStaticMethod`: the calling thread's environment,
/// a local reference to the class (the caller deletes it) and the method id.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

/// The engine's bridge to the Java VM that loaded the library.
///
/// The VM is handed over once by the library's load hook. Lookups go through the application's
/// class loader, kept at that moment, so that threads the VM did not start (which would only see
/// the system classes) find the application's classes too. Nothing is cached between lookups.
class JniHelper {
public:
    /// Stores the VM and keeps the class loader of the thread that loads the library. A null VM
    /// clears both.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* javaVM();

    /// The calling thread's environment; a thread unknown to the VM is attached (and detached
    /// again when it ends). Null without a VM or when attaching fails.
    static JNIEnv* env();

    /// Finds a static method of a class given by its slashed path ("com/android/game/IabManager").
    /// Fills `info` and answers true; on any failure answers false with `info` empty and no Java
    /// exception left pending. The caller deletes `info.classID`.
    static bool findStaticMethod(JniMethodInfo& info, const char* classPath, const char* method,
                                 const char* signature);

    /// Finds a class through the kept class loader (or the environment's own lookup when none was
    /// kept). A local reference, null with no exception pending when the class is missing.
    static jclass findClass(JNIEnv* env, const char* classPath);

    /// Clears a pending Java exception, logging it in the platform log; answers whether there was one.
    static bool clearException(JNIEnv* env);

    /// UTF-8 copy of a Java string; "" for null. Surrogate pairs become one 4-byte sequence, a lone
    /// surrogate becomes U+FFFD, and U+0000 becomes a zero byte.
    static std::string jstringToString(JNIEnv* env, jstring text);

    /// A new local Java string holding exactly the given UTF-8 bytes, zero bytes included. Code points
    /// above U+FFFF become surrogate pairs; a byte that is not part of valid UTF-8 becomes U+FFFD.
    /// Null without an environment or when the VM is out of memory.
    static jstring newStringUTF8(JNIEnv* env, std::string_view text);

    /// Whether every byte belongs to a valid UTF-8 sequence (what `newStringUTF8` keeps unchanged).
    static bool isValidUtf8(std::string_view text);

    /// The conversions behind the two calls above, usable without a VM.
    static std::u16string utf8ToUtf16(std::string_view text);
    static std::string utf16ToUtf8(std::u16string_view text);
};

}  // namespace engine
