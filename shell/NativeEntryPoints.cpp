// The library's entry points from the Java layer: the load hook and the app's sensor glue. The
// engine renderer's natives live with the engine; their init body is the game's (LibraryStartup).
#include <jni.h>

#include "engine/jni/JavaRenderer.h"
#include "engine/jni/JniHelper.h"
#include "shell/DevelopmentProbe.h"
#include "shell/LibraryStartup.h"
#include "shell/SensorGraph.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved) {
    (void)reserved;
    LibraryStartup::onLoad(vm);
    return JNI_VERSION_1_4;
}

// The Java asset manager is not kept: every asset read goes through the file layer.
JNIEXPORT void JNICALL Java_com_android_game_SensorGraphJNI_init(JNIEnv*, jclass, jobject) {
    SensorGraph::shared().init();
}

JNIEXPORT void JNICALL Java_com_android_game_SensorGraphJNI_surfaceCreated(JNIEnv*, jclass) {
    SensorGraph::shared().surfaceCreated();
}

JNIEXPORT void JNICALL Java_com_android_game_SensorGraphJNI_surfaceChanged(JNIEnv*, jclass, jint width, jint height) {
    SensorGraph::shared().surfaceChanged(width, height);
}

JNIEXPORT void JNICALL Java_com_android_game_SensorGraphJNI_drawFrame(JNIEnv*, jclass) { engine::JavaRenderer::frame(); }

JNIEXPORT void JNICALL Java_com_android_game_SensorGraphJNI_pause(JNIEnv*, jclass) { SensorGraph::shared().pause(); }

JNIEXPORT void JNICALL Java_com_android_game_SensorGraphJNI_resume(JNIEnv*, jclass) { SensorGraph::shared().resume(); }

JNIEXPORT void JNICALL Java_com_android_game_SensorGraphJNI_keyChanged(JNIEnv*, jclass, jint keyCode, jfloat value) {
    SensorGraph::shared().keyChanged(keyCode, value);
}

#if SOLVANE_DEVELOPMENT
// The desktop script player's object lookup: {x, y, width, height} in window points from the
// top-left corner, or null. Release builds leave the native out, and the player says so.
JNIEXPORT jfloatArray JNICALL Java_com_android_game_GameActivity_nativeObjectRect(JNIEnv* env, jclass, jstring name) {
    engine::Rect rect;
    if (!DevelopmentProbe::objectRect(engine::JniHelper::jstringToString(env, name), rect)) return nullptr;
    jfloatArray answer = env->NewFloatArray(4);
    if (!answer) return nullptr;
    const jfloat values[4] = {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
    env->SetFloatArrayRegion(answer, 0, 4, values);
    return answer;
}
#endif

}  // extern "C"
