package com.android.game;

/** Permissions on a desktop: the one the game asks for (id 1, storage) is granted. */
public final class PermissionsManager {
    private static final String TAG = "PermissionsManager";
    public static final int PERMISSION_NECESSARY = 1;

    private PermissionsManager() {}

    public static boolean hasUserGrantedPermission(int permissionId) { return permissionId == PERMISSION_NECESSARY; }

    public static void confirmPermissions() {
        DesktopRecords.platform(TAG, DesktopRecords.line("permissions", "confirmPermissions").put("granted", true));
    }

    public static void onPermissionsAccepted() {
        DesktopRecords.platform(TAG, DesktopRecords.line("permissions", "onPermissionsAccepted"));
    }
}
