/*
 * Raises and decays one shared factor; each change is followed by a clamp, so 1.95 plus 0.1 gives
 * 2.0.
 */
#include "state/VyrDPSManager.h"

VyrDPSManager* VyrDPSManager::sharedManager() {
    static VyrDPSManager* instance = new VyrDPSManager();
    return instance;
}

void VyrDPSManager::incrementDPSRate() {
    if (rate_ < 2.0f) rate_ += 0.1f;
    if (rate_ > 2.0f) rate_ = 2.0f;
}

void VyrDPSManager::reduceDPSRate() {
    if (rate_ > 1.0f) rate_ *= 0.99f;
    if (rate_ < 1.0f) rate_ = 1.0f;
}
