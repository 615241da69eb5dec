#include "platform/VyrJniHelper.h"

#include "engine/jni/JavaUtils.h"

// The bridge to the Java class JavaUtils (the engine's utility class).

std::string VyrJniHelper::getDeviceModelJNI() { return engine::JavaUtils::deviceModel(); }
