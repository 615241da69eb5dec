package com.android.game;

/**
 * The natives of the in-app-message bridge. They also carry the cloud-save dialog's answers and the
 * request to repeat the connection and consent-region checks. The desktop layer calls them only on the
 * renderer thread; the library also guards calls from other threads (answers under its game lock,
 * the others queued for the next frame).
 */
public final class IAMMessageManagerBridgeJNI {
    private IAMMessageManagerBridgeJNI() {}

    public static native int displayPreferenceCurrentPage();
    public static native int checkPageIsDisplayed(String locationId);
    public static native int setRewardIfWithinLimits(String rewardType, String amount);
    public static native void applyAnyReward();
    public static native void planetEngineIAMDismissed();
    public static native void notifyPlanetEngineIAMOnScreen();
    public static native boolean shouldUnregisterInAppMessageManager();
    public static native void buildDeepLinkInfo(String link);
    public static native boolean isGDPRlocale();
    public static native void cloudContinueOverwrite();
    public static native void cloudCancelOverwrite();
    public static native void cloudNeedsSync();
    public static native void internetCheckNeeded();
}
