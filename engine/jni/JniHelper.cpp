/*
 * Connects native threads to the Java VM: it supplies a JNI environment, finds classes and static
 * methods, clears Java exceptions and converts strings between UTF-8 and UTF-16. `setJavaVM` has
 * to run first, because it fills the VM pointer, class loader and method id that the other calls
 * read under `g_mutex`. A lookup then goes from `env` to `findClass` to the method id, and hands
 * its caller a local reference to delete. Failed lookups clear their Java exception before
 * returning, so the caller can go on using JNI. The text conversions need no VM.
 */
#include "engine/jni/JniHelper.h"

#include <pthread.h>

#include <mutex>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

namespace engine {

namespace {

// The engine's own Java class: found from the loading thread, its loader is the application's.
constexpr const char* kAnchorClass = "com/solvane/engine/EngineRenderer";

// Guards the three globals below. It is not recursive, so no code may call `javaVM` or `env` while
// holding it.
std::mutex g_mutex;
JavaVM* g_vm = nullptr;
jobject g_classLoader = nullptr;  // global reference
// A method id is not a reference and needs no release. It is only used together with
// `g_classLoader`.
jmethodID g_loadClass = nullptr;

// Holds a non-null value only on threads that `env` attached, so `detachOnExit` runs for those and
// not for threads the VM started or others attached.
pthread_key_t g_attachedKey;
pthread_once_t g_keyOnce = PTHREAD_ONCE_INIT;

// Threads we attached leave the VM when they end, or the VM could not shut down.
void detachOnExit(void* vm) {
    if (vm) static_cast<JavaVM*>(vm)->DetachCurrentThread();
}

void makeKey() { pthread_key_create(&g_attachedKey, detachOnExit); }

// Returns a local reference that the caller deletes, or null when no loader is found. Each attempt
// clears its own exception, since most JNI calls are not allowed while one is pending.
jobject pickClassLoader(JNIEnv* env) {
    jclass anchor = env->FindClass(kAnchorClass);
    if (!anchor) {
        env->ExceptionClear();
    } else {
        // The class of a class object is `java.lang.Class`, which is where `getClassLoader` is
        // declared.
        jclass classClass = env->GetObjectClass(anchor);
        jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
        jobject loader = getLoader ? env->CallObjectMethod(anchor, getLoader) : nullptr;
        env->ExceptionClear();
        env->DeleteLocalRef(classClass);
        env->DeleteLocalRef(anchor);
        if (loader) return loader;
    }
    // Without the engine's class (a bare VM in a test), the thread's context loader, else the system's.
    jclass threadClass = env->FindClass("java/lang/Thread");
    jobject loader = nullptr;
    if (threadClass) {
        jmethodID current = env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
        jobject thread = current ? env->CallStaticObjectMethod(threadClass, current) : nullptr;
        env->ExceptionClear();
        if (thread) {
            jmethodID context = env->GetMethodID(threadClass, "getContextClassLoader", "()Ljava/lang/ClassLoader;");
            loader = context ? env->CallObjectMethod(thread, context) : nullptr;
            env->ExceptionClear();
            env->DeleteLocalRef(thread);
        }
        env->DeleteLocalRef(threadClass);
    }
    env->ExceptionClear();
    if (loader) return loader;
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    if (loaderClass) {
        jmethodID system = env->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
        loader = system ? env->CallStaticObjectMethod(loaderClass, system) : nullptr;
        env->DeleteLocalRef(loaderClass);
    }
    env->ExceptionClear();
    return loader;
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    pthread_once(&g_keyOnce, makeKey);
    JNIEnv* env = nullptr;
    std::lock_guard<std::mutex> lock(g_mutex);
    // The old global reference has to be deleted through the old VM, so this comes before `g_vm`
    // is replaced.
    if (g_vm && g_classLoader && g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) == JNI_OK) {
        env->DeleteGlobalRef(g_classLoader);
    }
    g_classLoader = nullptr;
    g_loadClass = nullptr;
    g_vm = vm;
    if (!vm || vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) return;
    jobject loader = pickClassLoader(env);
    if (!loader) return;
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    if (loaderClass) {
        g_loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        env->DeleteLocalRef(loaderClass);
    }
    env->ExceptionClear();
    // The loader arrives as a local reference, valid only on this thread and until the native call
    // returns. The global reference lets other threads use it later.
    if (g_loadClass) g_classLoader = env->NewGlobalRef(loader);
    env->DeleteLocalRef(loader);
}

JavaVM* JniHelper::javaVM() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_vm;
}

// A thread the VM already knows returns at the first `GetEnv`, so attaching happens once per
// thread. The result belongs to the calling thread and must not be passed to another.
JNIEnv* JniHelper::env() {
    JavaVM* vm = javaVM();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (status == JNI_OK) return env;
    if (status != JNI_EDETACHED) return nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        log(LogPriority::Error, "JniHelper: could not attach the thread to the Java VM");
        return nullptr;
    }
    pthread_once(&g_keyOnce, makeKey);
    // A pthread destructor runs only for a non-null value, so storing the VM here is what arranges
    // the detach when the thread ends.
    pthread_setspecific(g_attachedKey, vm);
    return env;
}

jclass JniHelper::findClass(JNIEnv* env, const char* classPath) {
    if (!env || !classPath || !*classPath) return nullptr;
    jobject loader = nullptr;
    jmethodID loadClass = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // The local reference keeps the loader alive after the lock is released, even if
        // `setJavaVM` deletes the global one meanwhile. The Java call below runs without the lock,
        // because `loadClass` may execute Java code that comes back into this helper.
        if (g_classLoader) loader = env->NewLocalRef(g_classLoader);
        loadClass = g_loadClass;
    }
    if (!loader) {
        jclass found = env->FindClass(classPath);
        if (!found) env->ExceptionClear();
        return found;
    }
    // `loadClass` expects the dotted name, unlike `FindClass`: "java/lang/Thread" becomes
    // "java.lang.Thread".
    std::string dotted(classPath);
    for (char& c : dotted) {
        if (c == '/') c = '.';
    }
    jstring name = env->NewStringUTF(dotted.c_str());
    jclass found = nullptr;
    if (name) {
        found = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
        env->DeleteLocalRef(name);
    }
    // Covers both a class that was not found and a name string that could not be created.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        if (found) env->DeleteLocalRef(found);
        found = nullptr;
    }
    env->DeleteLocalRef(loader);
    return found;
}

bool JniHelper::findStaticMethod(JniMethodInfo& info, const char* classPath, const char* method,
                                 const char* signature) {
    // Cleared first, so that a failed lookup cannot leave values from an earlier one in `info`.
    info = JniMethodInfo();
    if (!method || !signature) return false;
    JNIEnv* env = JniHelper::env();
    // A null environment needs no check of its own here: `findClass` answers null for it.
    jclass found = findClass(env, classPath);
    if (!found) return false;
    jmethodID id = env->GetStaticMethodID(found, method, signature);
    if (!id) {
        env->ExceptionClear();
        env->DeleteLocalRef(found);
        return false;
    }
    info.env = env;
    info.classID = found;
    info.methodID = id;
    return true;
}

bool JniHelper::clearException(JNIEnv* env) {
    if (!env || !env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    // The exception must be cleared before the lookups below, but after `ExceptionOccurred` has
    // taken a reference to it.
    env->ExceptionClear();
    std::string text = "unknown exception";
    if (thrown) {
        jclass throwableClass = env->FindClass("java/lang/Throwable");
        jmethodID toString = throwableClass ? env->GetMethodID(throwableClass, "toString", "()Ljava/lang/String;") : nullptr;
        jstring description = toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
        // `toString` may itself throw. That second exception is dropped and the text stays
        // "unknown exception".
        env->ExceptionClear();
        if (description) {
            text = jstringToString(env, description);
            env->DeleteLocalRef(description);
        }
        if (throwableClass) env->DeleteLocalRef(throwableClass);
        env->DeleteLocalRef(thrown);
    }
    log(LogPriority::Warn, "Java exception cleared: %s", text.c_str());
    return true;
}

std::string JniHelper::jstringToString(JNIEnv* env, jstring text) {
    if (!env || !text) return std::string();
    jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<size_t>(length), u'\0');
    // Copies UTF-16 units instead of asking JNI for UTF-8, because JNI's modified UTF-8 writes
    // U+0000 as two bytes and a surrogate pair as two 3-byte sequences.
    if (length > 0) env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(&units[0]));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return std::string();
    }
    return utf16ToUtf8(units);
}

jstring JniHelper::newStringUTF8(JNIEnv* env, std::string_view text) {
    if (!env) return nullptr;
    std::u16string units = utf8ToUtf16(text);
    // `NewString` takes an explicit length, so zero units inside the text do not end it.
    jstring result = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (!result) clearException(env);
    return result;
}

std::u16string JniHelper::utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // One unit per byte is the upper bound: even a 4-byte sequence gives only two units.
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        unsigned char b = bytes[i];
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            ++i;
            continue;
        }
        // Lead byte: how many continuation bytes follow, and the smallest value that needs them.
        size_t extra = 0;
        char32_t minimum = 0;
        char32_t c = 0;
        // C0 and C1 could only start overlong forms, and bytes from F5 up would pass U+10FFFF, so
        // neither is accepted as a lead byte.
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            minimum = 0x80;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            minimum = 0x800;
            c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            minimum = 0x10000;
            c = b & 0x07;
        } else {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        bool valid = i + extra < n;
        for (size_t k = 1; valid && k <= extra; ++k) {
            unsigned char next = bytes[i + k];
            if ((next & 0xC0) != 0x80) valid = false;
            else c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not UTF-8.
        if (valid && (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) valid = false;
        // Only the lead byte is replaced and skipped, and decoding resumes at the next byte. E2 82
        // 41 gives U+FFFD, U+FFFD, "A", so the valid letter survives.
        if (!valid) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        // Worked example: U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, give D83D and
        // its lower ten, 0x200, give DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += extra + 1;
    }
    return out;
}

// An invalid byte returns as the three bytes of U+FFFD and so differs from the input, while a
// U+FFFD properly encoded in the text passes.
bool JniHelper::isValidUtf8(std::string_view text) {
    // A valid text comes back unchanged from UTF-16.
    return utf16ToUtf8(utf8ToUtf16(text)) == text;
}

std::string JniHelper::utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Reverses the split in `utf8ToUtf16`: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which
            // is U+1F600. The extra increment skips the low surrogate just used.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

}  // namespace engine
