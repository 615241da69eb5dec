// The library's entry points from the Java layer.
#include <jni.h>

#include <clocale>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/jni/JavaUtils.h"
#include "engine/jni/JniHelper.h"
#include "platform/VyrJniHelper.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved) {
    (void)reserved;
    // The VM sets the process locale from the environment; number texts must not follow it.
    std::setlocale(LC_NUMERIC, "C");
    engine::setLogTag("Solvane");
    engine::JniHelper::setJavaVM(vm);
    VyrJniHelper::setJavaVM(vm);
    engine::Application::setDeviceLanguageProvider(&engine::JavaUtils::deviceLanguage);
    return JNI_VERSION_1_4;
}
