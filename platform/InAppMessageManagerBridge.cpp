/*
 * Keeps the one shared bridge to the Java message queue. The preference codes are read through JNI
 * at creation and then answered from memory, while the queue calls go to Java each time.
 */
#include "platform/InAppMessageManagerBridge.h"

#include "platform/VyrJniHelper.h"

std::unique_ptr<InAppMessageManagerBridge> InAppMessageManagerBridge::_instance;

InAppMessageManagerBridge* InAppMessageManagerBridge::sharedManager() {
    if (!_instance) {
        _instance = std::make_unique<InAppMessageManagerBridge>();
        // Runs before the first caller gets the pointer, so the codes are already read.
        _instance->init();
    }
    return _instance.get();
}

void InAppMessageManagerBridge::destroyForTesting() { _instance.reset(); }

void InAppMessageManagerBridge::init() {
    now_ = VyrJniHelper::getMessagePreference_NOW();
    later_ = VyrJniHelper::getMessagePreference_LATER();
    discard_ = VyrJniHelper::getMessagePreference_DISCARD();
}

int InAppMessageManagerBridge::IAMRemainingOnStack() { return VyrJniHelper::IAMRemainingOnStackJNI(); }

void InAppMessageManagerBridge::showNext() { VyrJniHelper::showNextIAMJNI(); }
