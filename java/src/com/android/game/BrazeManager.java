package com.android.game;

import com.solvane.engine.EngineLog;
import com.solvane.engine.RendererQueue;
import java.util.ArrayDeque;
import java.util.Deque;

/**
 * Marketing on a desktop: attributes and events are lines of the analytics log. In-app messages:
 * none by default; the setting "iam" queues one at start, written "plain", "reward:TYPE:AMOUNT"
 * (for example "reward:hc:50"), "page:LOCATION" or "link:URL". A shown message asks the game for
 * its display preference (NOW, LATER or DISCARD, the codes below), stays on screen for
 * "iam.frames" frames (default 90), hands its reward and link to the game, and is dismissed.
 */
public final class BrazeManager {
    private static final String TAG = "BrazeManager";
    public static final int PREFERENCE_NOW = 1;
    public static final int PREFERENCE_LATER = 2;
    public static final int PREFERENCE_DISCARD = 3;

    private static final Deque<String> MESSAGES = new ArrayDeque<>();

    private BrazeManager() {}

    /** Queues the message of the "iam" setting, if any; called by the activity at start. */
    static synchronized void queueConfiguredMessage() {
        String message = DesktopSettings.get("iam", "");
        if (message.isEmpty()) return;
        MESSAGES.addLast(message);
        DesktopRecords.platform(TAG, DesktopRecords.line("braze", "messageReceived").put("message", message));
    }

    public static synchronized void showNextIAM() {
        String message = MESSAGES.pollFirst();
        if (message == null) return;
        RendererQueue.post(() -> show(message));
    }

    public static synchronized int getIAMRemainingOnStack() { return MESSAGES.size(); }

    public static int getPreferenceNow() { return PREFERENCE_NOW; }

    public static int getPreferenceLater() { return PREFERENCE_LATER; }

    public static int getPreferenceDiscard() { return PREFERENCE_DISCARD; }

    public static void updateBrazeBoolUserAttribute(String key, boolean value) {
        DesktopRecords.analytics(TAG, DesktopRecords.line("braze", "updateBrazeBoolUserAttribute").put("key", key).put("value", value));
    }

    public static void updateBrazeIntegerUserAttribute(String key, long value) {
        DesktopRecords.analytics(TAG, DesktopRecords.line("braze", "updateBrazeIntegerUserAttribute").put("key", key).put("value", value));
    }

    public static void updateBrazeFloatUserAttribute(String key, float value) {
        DesktopRecords.analytics(TAG, DesktopRecords.line("braze", "updateBrazeFloatUserAttribute").put("key", key).put("value", value));
    }

    public static void updateBrazeStringUserAttribute(String key, String value) {
        DesktopRecords.analytics(TAG, DesktopRecords.line("braze", "updateBrazeStringUserAttribute").put("key", key).put("value", value));
    }

    public static void trackBrazePurchaseEvent(String item) {
        DesktopRecords.analytics(TAG, DesktopRecords.line("braze", "trackBrazePurchaseEvent").put("item", item));
    }

    public static void trackBrazeEventWithParameters(String event, String parameters) {
        DesktopRecords.analytics(TAG, DesktopRecords.line("braze", "trackBrazeEventWithParameters").put("event", event)
                                          .put("parameters", parameters));
    }

    // Runs on the renderer thread.
    private static void show(String message) {
        String[] parts = message.split(":", 3);
        try {
            int preference = parts[0].equals("page") && parts.length > 1
                                 ? IAMMessageManagerBridgeJNI.checkPageIsDisplayed(parts[1])
                                 : IAMMessageManagerBridgeJNI.displayPreferenceCurrentPage();
            if (preference == PREFERENCE_DISCARD) {
                DesktopRecords.platform(TAG, DesktopRecords.line("braze", "messageDiscarded").put("message", message));
                return;
            }
            if (preference != PREFERENCE_NOW) {
                synchronized (BrazeManager.class) {
                    MESSAGES.addFirst(message);
                }
                DesktopRecords.platform(TAG, DesktopRecords.line("braze", "messageLater").put("message", message));
                return;
            }
            DesktopRecords.platform(TAG, DesktopRecords.line("braze", "messageShown").put("message", message));
            IAMMessageManagerBridgeJNI.notifyPlanetEngineIAMOnScreen();
        } catch (UnsatisfiedLinkError e) {
            EngineLog.e(TAG, "message dropped: the library has no in-app-message natives (" + e.getMessage() + ")");
            return;
        }
        RendererQueue.postAfterFrames(DesktopSettings.getInt("iam.frames", 90), () -> close(parts, message));
    }

    private static void close(String[] parts, String message) {
        try {
            if (parts[0].equals("reward") && parts.length == 3) {
                int answer = IAMMessageManagerBridgeJNI.setRewardIfWithinLimits(parts[1], parts[2]);
                DesktopRecords.platform(TAG, DesktopRecords.line("braze", "reward").put("type", parts[1]).put("amount", parts[2])
                                                 .put("accepted", answer == PREFERENCE_NOW));
                if (answer == PREFERENCE_NOW) IAMMessageManagerBridgeJNI.applyAnyReward();
            } else if (parts[0].equals("link") && parts.length > 1) {
                IAMMessageManagerBridgeJNI.buildDeepLinkInfo(message.substring("link:".length()));
            }
            IAMMessageManagerBridgeJNI.planetEngineIAMDismissed();
            DesktopRecords.platform(TAG, DesktopRecords.line("braze", "messageDismissed").put("message", message));
        } catch (UnsatisfiedLinkError e) {
            EngineLog.e(TAG, "message closed without the game: the library has no in-app-message natives (" + e.getMessage() + ")");
        }
    }
}
