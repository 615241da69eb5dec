// Natives of the engine's Java classes (package com.solvane.engine). Each runs on the Java thread
// that calls it, which for the renderer and the sound helper is the renderer thread.
#include <jni.h>

#include "engine/audio/Audio.h"
#include "engine/files/Files.h"
#include "engine/jni/JavaRenderer.h"
#include "engine/jni/JniHelper.h"

using engine::Audio;
using engine::JavaRenderer;
using engine::JniHelper;

extern "C" {

// ----- EngineRenderer -----

JNIEXPORT void JNICALL Java_com_solvane_engine_EngineRenderer_nativeInit(JNIEnv*, jclass, jint width, jint height) {
    // The JVM finds a native by its exported Java_package_class_method name, so renaming the
    // package, class or method on one side only breaks the call. The jclass argument shows that
    // the Java method is static.
    JavaRenderer::init(width, height);
}

// The returned int is the director's status for this frame, one of JavaRenderer::FrameStatus; for
// example 3 tells the Java layer to quit.
JNIEXPORT jint JNICALL Java_com_solvane_engine_EngineRenderer_nativeRender(JNIEnv*, jclass) {
    return JavaRenderer::frame();
}

// Called from a thread other than the one stepping a frame, this waits on the game lock until that
// frame is done.
JNIEXPORT void JNICALL Java_com_solvane_engine_EngineRenderer_nativePause(JNIEnv*, jclass) { JavaRenderer::pause(); }

JNIEXPORT void JNICALL Java_com_solvane_engine_EngineRenderer_nativeResume(JNIEnv*, jclass) { JavaRenderer::resume(); }

// A jboolean is a byte, so comparing it with JNI_FALSE makes any non-zero value count as down.
JNIEXPORT void JNICALL Java_com_solvane_engine_EngineRenderer_nativeKey(JNIEnv*, jclass, jint code, jboolean down) {
    JavaRenderer::key(code, down != JNI_FALSE);
}

// The phase stays a plain int here because JavaRenderer::touch checks its range before turning it
// into a TouchPhase.
JNIEXPORT void JNICALL Java_com_solvane_engine_EngineRenderer_nativeTouch(JNIEnv*, jclass, jint id, jint phase, jfloat x,
                                                                           jfloat y) {
    JavaRenderer::touch(id, phase, x, y);
}

JNIEXPORT jboolean JNICALL Java_com_solvane_engine_EngineRenderer_nativeScreenshot(JNIEnv* env, jclass, jstring path) {
    // Failure reaches Java as JNI_FALSE, for instance when there is neither a screenshot handler
    // nor a view drawing through its framebuffer object.
    return JavaRenderer::screenshot(JniHelper::jstringToString(env, path)) ? JNI_TRUE : JNI_FALSE;
}

// The value crosses as a double and is narrowed to float in JavaRenderer::setFixedDelta.
JNIEXPORT void JNICALL Java_com_solvane_engine_EngineRenderer_nativeSetFixedDelta(JNIEnv*, jclass, jdouble seconds) {
    JavaRenderer::setFixedDelta(seconds);
}

JNIEXPORT void JNICALL Java_com_solvane_engine_EngineRenderer_nativeSetOption(JNIEnv* env, jclass, jstring name,
                                                                               jstring value) {
    // Both Java strings are converted before the call, so the stored option does not depend on the
    // jstring references, which end with this native.
    JavaRenderer::setOption(JniHelper::jstringToString(env, name), JniHelper::jstringToString(env, value));
}

// ----- EngineUtils -----

JNIEXPORT void JNICALL Java_com_solvane_engine_EngineUtils_nativeSetPackagePath(JNIEnv* env, jclass, jstring path) {
    // Reading a jstring needs the JNIEnv of the calling thread, which is why the natives taking
    // strings name that argument and the others leave it out.
    engine::Files::setPackagePath(JniHelper::jstringToString(env, path));
}

// ----- EngineHelper: the sound calls -----

JNIEXPORT jint JNICALL Java_com_solvane_engine_EngineHelper_nativePlayEffect(JNIEnv* env, jclass, jstring path,
                                                                              jboolean loop, jfloat pitch, jfloat pan,
                                                                              jfloat gain, jboolean) {
    // The last Java argument is unnamed and has no effect, but it must stay in the signature to
    // match the Java declaration.
    return Audio::shared().playEffect(JniHelper::jstringToString(env, path), loop != JNI_FALSE, pitch, pan, gain);
}

JNIEXPORT void JNICALL Java_com_solvane_engine_EngineHelper_nativeSetPitchForEffect(JNIEnv*, jclass, jint id, jfloat pitch) {
    // Like the other sound natives, this takes no game lock here; it cannot overlap the Audio
    // update inside a frame because both run on the renderer thread.
    Audio::shared().setPitchForEffect(id, pitch);
}

JNIEXPORT jfloat JNICALL Java_com_solvane_engine_EngineHelper_nativeGetVolumeForEffect(JNIEnv*, jclass, jint id) {
    return Audio::shared().volumeForEffect(id);
}

JNIEXPORT void JNICALL Java_com_solvane_engine_EngineHelper_nativeSetVolumeForEffect(JNIEnv*, jclass, jint id, jfloat volume) {
    Audio::shared().setVolumeForEffect(id, volume);
}

JNIEXPORT jfloat JNICALL Java_com_solvane_engine_EngineHelper_nativeGetBackgroundMusicOffset(JNIEnv*, jclass) {
    return Audio::shared().musicOffset();
}

JNIEXPORT void JNICALL Java_com_solvane_engine_EngineHelper_nativeSetBackgroundMusicOffset(JNIEnv*, jclass, jfloat seconds) {
    Audio::shared().setMusicOffset(seconds);
}

// Only passes the id on: no lock state is kept on this side, so the lock and unlock natives have
// nothing to keep in step here.
JNIEXPORT void JNICALL Java_com_solvane_engine_EngineHelper_nativeLockSourceIndexForSoundId(JNIEnv*, jclass, jint id) {
    Audio::shared().lockSourceIndexForSoundId(id);
}

JNIEXPORT void JNICALL Java_com_solvane_engine_EngineHelper_nativeUnlockSourceIndexForSoundId(JNIEnv*, jclass, jint id) {
    Audio::shared().unlockSourceIndexForSoundId(id);
}

JNIEXPORT void JNICALL Java_com_solvane_engine_EngineHelper_nativeUnlockAllSources(JNIEnv*, jclass) {
    Audio::shared().unlockAllSources();
}

JNIEXPORT void JNICALL Java_com_solvane_engine_EngineHelper_nativeUnsetSoundSourceIndexForSoundId(JNIEnv*, jclass, jint id) {
    Audio::shared().unsetSoundSourceIndexForSoundId(id);
}

JNIEXPORT jint JNICALL Java_com_solvane_engine_EngineHelper_nativeGetSoundIdForFile(JNIEnv* env, jclass, jstring path) {
    // Uses the same string conversion as nativePlayEffect, so one Java path reaches Audio as the
    // same text from both.
    return Audio::shared().soundIdForFile(JniHelper::jstringToString(env, path));
}

}  // extern "C"
