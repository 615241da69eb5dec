/*
 * Hands permission queries and requests straight to the JNI helper and keeps no state of its own.
 */
#include "platform/VyrPermissionsManager.h"

#include "foundation/LanguageManager.h"
#include "platform/VyrJniHelper.h"

VyrPermissionsManager* VyrPermissionsManager::sharedManager() {
    static VyrPermissionsManager* manager = new VyrPermissionsManager();
    return manager;
}

bool VyrPermissionsManager::hasUserGrantedAllNecessaryPermissions() {
    return VyrJniHelper::hasUserGrantedPermissionJNI(ALL_NECESSARY_PERMISSIONS);
}

void VyrPermissionsManager::confirmPermissions() { VyrJniHelper::confirmPermissionsJNI(); }

void VyrPermissionsManager::onPermissionsAccepted() {
    VyrJniHelper::onPermissionsAcceptedJNI();
    LanguageManager* language = LanguageManager::sharedManager();
    // The bundled pack is chosen before updateLanguage() runs, so the update starts with the
    // shipped texts in place.
    language->useBundledLanguage();
    language->updateLanguage();
}
