/*
 * Reaches device services through Java: notifications, messages, links, free space, the app
 * version and file writing. Most methods only forward their arguments. File writing has a second
 * path: doWriteFileDataToDiskAsyncJava tries the Java writer first and, when that cannot be
 * called, writes the file natively before returning.
 */
#include "platform/VyrJniHelper.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"
#include "foundation/FileUtil.h"
#include "platform/VyrJavaCall.h"

// The bridge to the Java class PlatformUtils.

using engine::JniHelper;
using namespace vyr_java;

void VyrJniHelper::doFreeSpaceCheckJNI() { callVoid(kPlatformUtils, "doFreeSpaceCheck"); }

void VyrJniHelper::doLowMemoryCheck() { callVoid(kPlatformUtils, "doLowMemoryCheck"); }

// Null texts are replaced with "" before the call.
void VyrJniHelper::showMessageJNI(const char* title, const char* text) {
    callWithTwoTexts(kPlatformUtils, "showMessage", title ? title : "", text ? text : "");
}

void VyrJniHelper::scheduleNotificationJNI(const char* text1, const char* text2, long long time) {
    VyrJavaCall call(kPlatformUtils, "scheduleNotification", "(Ljava/lang/String;Ljava/lang/String;J)V");
    jstring a = call.text(text1);
    jstring b = call.text(text2);
    call.callVoid(a, b, static_cast<jlong>(time));
}

void VyrJniHelper::logNotificationsJNI() { callVoid(kPlatformUtils, "logNotifications"); }

void VyrJniHelper::clearNotificationsJNI() { callVoid(kPlatformUtils, "clearNotifications"); }

void VyrJniHelper::clearBadgeJNI() { callVoid(kPlatformUtils, "clearBadge"); }

void VyrJniHelper::navigateToURLJNI(const char* url) {
    callWithText(kPlatformUtils, "navigateToURL", url ? url : "");
}

void VyrJniHelper::launchEmailToJNI(const char* address) {
    callWithText(kPlatformUtils, "launchEmailTo", address ? address : "");
}

// Java returns the number as text. Returns 0 when the call fails or the text does not start with a
// number.
int VyrJniHelper::getFreeMBJNI() {
    VyrJavaCall call(kPlatformUtils, "getFreeMB", "()Ljava/lang/String;");
    std::string text;
    if (!call.callString(text)) return 0;
    errno = 0;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    // Clamps instead of letting the cast change the value: "3000000000" gives INT_MAX. Text beyond
    // even the long long range is already limited by strtoll and ends here as well.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::string VyrJniHelper::getApplicationVersionJNI(bool flag) {
    VyrJavaCall call(kPlatformUtils, "getApplicationVersion", "(Z)Ljava/lang/String;");
    std::string version;
    // The result of callString is not needed: version starts empty and is what the caller gets.
    call.callString(version, static_cast<jboolean>(flag ? JNI_TRUE : JNI_FALSE));
    return version;
}

// A null path does nothing. Null data or a length of 0 or less still writes, leaving an empty
// file.
void VyrJniHelper::doWriteFileDataToDiskAsyncJava(const char* path, const char* data, long length) {
    if (!path) return;
    std::string contents;
    if (data && length > 0) contents.assign(data, static_cast<size_t>(length));
    // Without the Java writer the save must still reach the disk.
    if (!writeFileThroughJava(path, contents)) writeFileAtomically(path, contents);
}

// True means only that the write was handed to Java; this void call brings back no word on whether
// the data reached the disk.
bool VyrJniHelper::writeFileThroughJava(const std::string& path, const std::string& contents) {
    VyrJavaCall call(kPlatformUtils, "writeFileDataToDiskAsyncJava",
                     "(Ljava/lang/String;Ljava/lang/String;)V");
    jstring a = call.text(path);
    jstring b = call.text(contents);
    // Must be tested before the call, because callVoid reports nothing and the caller needs false
    // to start the native write.
    if (!call.ready()) return false;
    if (!JniHelper::isValidUtf8(contents)) {
        engine::log(engine::LogPriority::Warn,
                    "'%s' holds bytes that are not UTF-8; they are written as U+FFFD", path.c_str());
    }
    call.callVoid(a, b);
    return true;
}

bool VyrJniHelper::writeFileAtomically(const std::string& path, const std::string& contents) {
    // A path ending in a slash names a folder, so there is no file to replace.
    if (path.empty() || path.back() == '/') {
        engine::log(engine::LogPriority::Error, "write of '%s' refused: not a file path", path.c_str());
        return false;
    }
    if (!FileUtil::replaceFileDurably(path, contents.data(), static_cast<long>(contents.size()))) {
        // errno still has to hold the cause from replaceFileDurably, so put no other call between
        // the failure and this log.
        engine::log(engine::LogPriority::Error, "write of '%s' failed: %s", path.c_str(),
                    std::strerror(errno));
        return false;
    }
    return true;
}
