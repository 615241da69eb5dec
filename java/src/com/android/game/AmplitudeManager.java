package com.android.game;

/** Product analytics on a desktop: every call is one line of the analytics log. */
public final class AmplitudeManager {
    private static final String TAG = "AmplitudeManager";

    private AmplitudeManager() {}

    public static void updateUserAttributeForKey(long value, String key) {
        DesktopRecords.analytics(TAG, DesktopRecords.line("amplitude", "updateUserAttributeForKey").put("key", key).put("value", value));
    }

    public static void updateDoubleUserAttributeForKey(double value, String key) {
        DesktopRecords.analytics(TAG, DesktopRecords.line("amplitude", "updateDoubleUserAttributeForKey").put("key", key).put("value", value));
    }

    public static void updateBoolUserAttributeForKey(boolean value, String key) {
        DesktopRecords.analytics(TAG, DesktopRecords.line("amplitude", "updateBoolUserAttributeForKey").put("key", key).put("value", value));
    }

    public static void updateStringUserAttributeForKey(String value, String key) {
        DesktopRecords.analytics(TAG, DesktopRecords.line("amplitude", "updateStringUserAttributeForKey").put("key", key).put("value", value));
    }

    /** The parameters arrive as the game's JSON array text and are logged as that text. */
    public static void trackAmplitudeEventWithParameters(String event, String parameters) {
        DesktopRecords.analytics(TAG, DesktopRecords.line("amplitude", "trackAmplitudeEventWithParameters").put("event", event)
                                          .put("parameters", parameters));
    }
}
