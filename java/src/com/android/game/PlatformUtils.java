package com.android.game;

import com.solvane.engine.EngineLog;
import com.solvane.engine.EngineUtils;
import com.solvane.engine.RendererQueue;
import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;

/**
 * Platform utilities on a desktop. Links and mail are recorded, not opened; message boxes are
 * recorded; scheduled notifications are kept in a list that {@link #logNotifications()} prints.
 * Files handed to {@link #writeFileDataToDiskAsyncJava} are written by the one writer thread.
 */
public final class PlatformUtils {
    private static final String TAG = "PlatformUtils";
    private static final long LOW_SPACE_MB = 100;
    private static final long LOW_MEMORY_KB = 100 * 1024;

    private static final class Notification {
        final String text;
        final String id;
        final long dueMillis;

        Notification(String text, String id, long dueMillis) {
            this.text = text;
            this.id = id;
            this.dueMillis = dueMillis;
        }
    }

    private static final List<Notification> NOTIFICATIONS = new ArrayList<>();
    private static int badge;

    private PlatformUtils() {}

    public static void doFreeSpaceCheck() {
        long free = freeMegabytes();
        if (free < LOW_SPACE_MB) {
            DesktopRecords.platform(TAG, DesktopRecords.line("platform", "doFreeSpaceCheck").put("freeMB", free).put("low", true));
        }
    }

    /** Reads the machine's available memory; when it is low the game hears of it before the next frame. */
    public static void doLowMemoryCheck() {
        long availableKb = availableMemoryKb();
        if (availableKb >= 0 && availableKb < LOW_MEMORY_KB) {
            EngineLog.w(TAG, "low memory: " + availableKb + " kB available");
            RendererQueue.post(() -> GameActivity.nativeSendLowMemoryWarning("low memory"));
        }
    }

    public static void showMessage(String title, String text) {
        DesktopRecords.platform(TAG, DesktopRecords.line("platform", "showMessage").put("title", title).put("text", text));
    }

    public static synchronized void scheduleNotification(String text, String id, long delaySeconds) {
        NOTIFICATIONS.removeIf(n -> n.id.equals(id));
        NOTIFICATIONS.add(new Notification(text, id, DesktopClock.millis() + Math.max(0, delaySeconds) * 1000));
        badge = NOTIFICATIONS.size();
        DesktopRecords.platform(TAG, DesktopRecords.line("platform", "scheduleNotification").put("id", id).put("text", text)
                                         .put("delaySeconds", delaySeconds));
    }

    public static synchronized void logNotifications() {
        EngineLog.i(TAG, NOTIFICATIONS.size() + " notification(s) scheduled");
        for (Notification n : NOTIFICATIONS) {
            long seconds = Math.max(0, (n.dueMillis - DesktopClock.millis()) / 1000);
            EngineLog.i(TAG, "  " + n.id + " in " + seconds + " s: " + n.text);
        }
    }

    public static synchronized void clearNotifications() {
        NOTIFICATIONS.clear();
        DesktopRecords.platform(TAG, DesktopRecords.line("platform", "clearNotifications"));
    }

    public static synchronized void clearBadge() {
        badge = 0;
        DesktopRecords.platform(TAG, DesktopRecords.line("platform", "clearBadge"));
    }

    /** The notifications now scheduled, as "id: text" lines. */
    public static synchronized String[] getScheduledNotifications() {
        String[] lines = new String[NOTIFICATIONS.size()];
        for (int i = 0; i < lines.length; i++) lines[i] = NOTIFICATIONS.get(i).id + ": " + NOTIFICATIONS.get(i).text;
        return lines;
    }

    public static synchronized int getBadge() { return badge; }

    public static void navigateToURL(String url) {
        DesktopRecords.platform(TAG, DesktopRecords.line("platform", "navigateToURL").put("url", url));
    }

    public static void launchEmailTo(String address) {
        DesktopRecords.platform(TAG, DesktopRecords.line("platform", "launchEmailTo").put("address", address));
    }

    /** Free space of the writable folder's disk in whole megabytes, as decimal text. */
    public static String getFreeMB() { return Long.toString(freeMegabytes()); }

    /** The version from the jar's manifest; the full form adds the desktop build mark. */
    public static String getApplicationVersion(boolean full) {
        String version = PlatformUtils.class.getPackage().getImplementationVersion();
        if (version == null) return "";
        return full ? version + " (desktop)" : version;
    }

    /** Queues the write; the game does not wait. The text is written as UTF-8, byte for byte. */
    public static void writeFileDataToDiskAsyncJava(String path, String data) {
        if (path == null || path.isEmpty()) {
            EngineLog.e(TAG, "write refused: no path");
            return;
        }
        AsyncFileWriter.submit(path, (data == null ? "" : data).getBytes(StandardCharsets.UTF_8));
    }

    /** A queued write of this path failed; called on the renderer thread. */
    public static native void nativeWriteFailed(String path);

    /** Waits for the queued writes (the activity calls it before the process ends). */
    public static boolean waitForWrites(long timeoutMillis) { return AsyncFileWriter.flush(timeoutMillis); }

    private static long freeMegabytes() {
        String folder = EngineUtils.getWritablePath();
        File disk = new File(folder.isEmpty() ? "." : folder);
        return disk.getUsableSpace() / (1024 * 1024);
    }

    private static long availableMemoryKb() {
        try {
            for (String line : Files.readAllLines(Paths.get("/proc/meminfo"), StandardCharsets.US_ASCII)) {
                if (line.startsWith("MemAvailable:")) return Long.parseLong(line.replaceAll("[^0-9]", ""));
            }
        } catch (IOException | NumberFormatException e) {
            EngineLog.w(TAG, "cannot read the available memory: " + e.getMessage());
        }
        return -1;
    }
}
