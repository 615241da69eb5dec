/*
 * Holds version 1 against a fixed minimum of 1, so no update is required.
 */
#include "shell/VyrVersionManager.h"

int VyrVersionManager::GAME_VERSION = 1;

VyrVersionManager* VyrVersionManager::sharedManager() {
    static VyrVersionManager manager;
    return &manager;
}

int VyrVersionManager::getMinimumVersion() const { return 1; }
