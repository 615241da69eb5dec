/*
 * Asks the Java side about permissions and passes on their confirmation. A permission whose state
 * cannot be read counts as not granted.
 */
#include "platform/VyrJniHelper.h"

#include "platform/VyrJavaCall.h"

// The bridge to the Java class PermissionsManager.

using namespace vyr_java;

bool VyrJniHelper::hasUserGrantedPermissionJNI(int permissionId) {
    VyrJavaCall call(kPermissions, "hasUserGrantedPermission", "(I)Z");
    return call.callBool(false, static_cast<jint>(permissionId));
}

void VyrJniHelper::confirmPermissionsJNI() { callVoid(kPermissions, "confirmPermissions"); }

void VyrJniHelper::onPermissionsAcceptedJNI() { callVoid(kPermissions, "onPermissionsAccepted"); }
