/*
 * Controls sound effects and the music position through the engine's Java helper. An effect is
 * started from a path, and later calls address a sound by an int id. Reads that cannot reach Java
 * return a fallback: 0 for ids, -1 for the music offset and the volume. Ids, pitches and volumes
 * are passed on without a range check.
 */
#include "platform/VyrJniHelper.h"

#include "platform/VyrJavaCall.h"

// The bridge to the Java class EngineHelper (the engine's sound helper).

using namespace vyr_java;

// After the path the signature reads Z for loop, FFF for pitch, pan and gain, and Z for flag. The
// three floats share a type, so only their order tells them apart. Without an answer from Java the
// result is 0.
int VyrJniHelper::playEffectJNI(const std::string& path, bool loop, float pitch, float pan, float gain,
                                bool flag) {
    VyrJavaCall call(kEngineHelper, "playEffect", "(Ljava/lang/String;ZFFFZ)I");
    jstring text = call.text(path);
    return call.callInt(0, text, static_cast<jboolean>(loop ? JNI_TRUE : JNI_FALSE),
                        static_cast<jfloat>(pitch), static_cast<jfloat>(pan), static_cast<jfloat>(gain),
                        static_cast<jboolean>(flag ? JNI_TRUE : JNI_FALSE));
}

// The fallback is -1 because 0 is a real offset, the start of the music; callers should test for a
// negative value before using it.
float VyrJniHelper::getBackgroundMusicOffsetJNI() {
    VyrJavaCall call(kEngineHelper, "getBackgroundMusicOffset", "()F");
    return call.callFloat(-1.0f);
}

void VyrJniHelper::setBackgroundMusicOffsetJNI(float position) {
    VyrJavaCall call(kEngineHelper, "setBackgroundMusicOffset", "(F)V");
    call.callVoid(static_cast<jfloat>(position));
}

// Takes the same kind of id as unlockSourceIndexForSoundIdJNI, which addresses one sound, while
// unlockAllSourcesJNI needs no id.
void VyrJniHelper::lockSourceIndexForSoundIdJNI(int streamId) {
    VyrJavaCall call(kEngineHelper, "lockSourceIndexForSoundId", "(I)V");
    call.callVoid(static_cast<jint>(streamId));
}

void VyrJniHelper::unlockSourceIndexForSoundIdJNI(int streamId) {
    VyrJavaCall call(kEngineHelper, "unlockSourceIndexForSoundId", "(I)V");
    call.callVoid(static_cast<jint>(streamId));
}

void VyrJniHelper::unlockAllSourcesJNI() { callVoid(kEngineHelper, "unlockAllSources"); }

int VyrJniHelper::getSoundIdForFileJNI(const std::string& path) {
    VyrJavaCall call(kEngineHelper, "getSoundIdForFile", "(Ljava/lang/String;)I");
    jstring text = call.text(path);
    return call.callInt(0, text);
}

void VyrJniHelper::unsetSoundSourceIndexForSoundIdJNI(int streamId) {
    VyrJavaCall call(kEngineHelper, "unsetSoundSourceIndexForSoundId", "(I)V");
    call.callVoid(static_cast<jint>(streamId));
}

void VyrJniHelper::setPitchForEffectJNI(int streamId, float pitch) {
    VyrJavaCall call(kEngineHelper, "setPitchForEffect", "(IF)V");
    call.callVoid(static_cast<jint>(streamId), static_cast<jfloat>(pitch));
}

// A silent effect may have volume 0, so a failed read is reported as -1 instead.
float VyrJniHelper::getVolumeForEffectJNI(int streamId) {
    VyrJavaCall call(kEngineHelper, "getVolumeForEffect", "(I)F");
    return call.callFloat(-1.0f, static_cast<jint>(streamId));
}

void VyrJniHelper::setVolumeForEffectJNI(int streamId, float volume) {
    VyrJavaCall call(kEngineHelper, "setVolumeForEffect", "(IF)V");
    call.callVoid(static_cast<jint>(streamId), static_cast<jfloat>(volume));
}
