package com.android.game;

import com.solvane.engine.EngineLog;
import com.solvane.engine.RendererQueue;

/**
 * The cloud-save dialogs on a desktop: each dialog is recorded and answered by the setting
 * "alert.answer" ("first", the default, presses the first button; "second" the second; "none" leaves
 * it open) after "alert.delayFrames" frames. The two-button dialog's answer reaches the game through
 * the overwrite natives; a one-button dialog closes and clears the type on screen.
 */
public final class VyrAlertDialog {
    private static final String TAG = "VyrAlertDialog";
    private static volatile int alertType;

    private VyrAlertDialog() {}

    public static int getAlertType() { return alertType; }

    public static void resetAlertType() { alertType = 0; }

    public static void setAlertType(int type) { alertType = type; }

    public static void showAlertCancel(String title, String message, String okText, String cancelText, int type) {
        alertType = type;
        DesktopRecords.platform(TAG, DesktopRecords.line("dialog", "showAlertCancel").put("type", type).put("title", title)
                                         .put("message", message).put("ok", okText).put("cancel", cancelText));
        String answer = DesktopSettings.get("alert.answer", "first");
        if (answer.equals("none")) return;
        boolean ok = !answer.equals("second");
        RendererQueue.postAfterFrames(DesktopSettings.getInt("alert.delayFrames", 30), () -> {
            DesktopRecords.platform(TAG, DesktopRecords.line("dialog", "answered").put("type", type).put("button", ok ? okText : cancelText));
            try {
                if (ok) IAMMessageManagerBridgeJNI.cloudContinueOverwrite();
                else IAMMessageManagerBridgeJNI.cloudCancelOverwrite();
            } catch (UnsatisfiedLinkError e) {
                EngineLog.e(TAG, "the library has no native for the dialog's answer: " + e.getMessage());
            }
        });
    }

    public static void showAlertOK(String title, String message, String okText, int type) {
        alertType = type;
        DesktopRecords.platform(TAG, DesktopRecords.line("dialog", "showAlertOK").put("type", type).put("title", title)
                                         .put("message", message).put("ok", okText));
        if (DesktopSettings.get("alert.answer", "first").equals("none")) return;
        RendererQueue.postAfterFrames(DesktopSettings.getInt("alert.delayFrames", 30), () -> {
            DesktopRecords.platform(TAG, DesktopRecords.line("dialog", "answered").put("type", type).put("button", okText));
            if (alertType == type) alertType = 0;
        });
    }
}
