// The library's entry points from the Java layer.
#include <jni.h>

#include "shell/LibraryStartup.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved) {
    (void)reserved;
    LibraryStartup::onLoad(vm);
    return JNI_VERSION_1_4;
}
