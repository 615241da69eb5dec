package com.android.game;

import com.solvane.engine.EngineLog;
import com.solvane.engine.EngineUtils;
import com.solvane.engine.RendererQueue;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Set;

/**
 * The game service on a desktop. Without the setting "gameService.account" the player is not signed
 * in and nothing is reported. With it, the player signs in at start: the account id reaches the game
 * through {@code nativeSetUUID}, and the achievements reported in earlier runs (kept in
 * "gameservice_achievements.txt" in the writable folder) come back through
 * {@code onAchievementLoad} and {@code onAchievementLoadFinished}.
 */
public final class KGooglePlayManager {
    private static final String TAG = "KGooglePlayManager";
    private static final String FILE = "gameservice_achievements.txt";
    private static final Set<String> HELD = new LinkedHashSet<>();
    private static volatile boolean signedIn;

    private KGooglePlayManager() {}

    /** Signs in when an account is configured; called by the activity at start. */
    static void signInIfConfigured() {
        String account = DesktopSettings.get("gameService.account", "");
        if (account.isEmpty() || signedIn) return;
        signedIn = true;
        List<String> held = loadHeld();
        DesktopRecords.platform(TAG, DesktopRecords.line("gameService", "signedIn").put("achievements", held.size()));
        RendererQueue.post(() -> {
            nativeSetUUID(account);
            for (String id : held) onAchievementLoad(id);
            onAchievementLoadFinished();
        });
    }

    public static boolean isAuthenticated() { return signedIn; }

    public static void triggerGoodTimeToAuthenticate() {
        DesktopRecords.platform(TAG, DesktopRecords.line("gameService", "triggerGoodTimeToAuthenticate").put("signedIn", signedIn));
        if (signedIn) return;
        if (DesktopSettings.get("gameService.account", "").isEmpty()) {
            EngineLog.i(TAG, "not signed in: no game-service account is configured");
            return;
        }
        signInIfConfigured();
    }

    public static synchronized void reportAchievement(String achievementId, boolean showBanner) {
        DesktopRecords.platform(TAG, DesktopRecords.line("gameService", "reportAchievement").put("id", achievementId)
                                         .put("banner", showBanner).put("signedIn", signedIn));
        if (!signedIn) {
            EngineLog.i(TAG, "achievement " + achievementId + " not reported: not signed in");
            return;
        }
        if (HELD.add(achievementId)) saveHeld();
    }

    public static synchronized void showAchievementList() {
        DesktopRecords.platform(TAG, DesktopRecords.line("gameService", "showAchievementList").put("signedIn", signedIn)
                                         .put("achievements", String.join(",", HELD)));
    }

    private static synchronized List<String> loadHeld() {
        HELD.clear();
        Path file = file();
        if (file != null && Files.isRegularFile(file)) {
            try {
                for (String line : Files.readAllLines(file, StandardCharsets.UTF_8)) {
                    if (!line.trim().isEmpty()) HELD.add(line.trim());
                }
            } catch (IOException e) {
                EngineLog.e(TAG, "cannot read " + file + ": " + e.getMessage());
            }
        }
        return new ArrayList<>(HELD);
    }

    private static void saveHeld() {
        Path file = file();
        if (file == null) return;
        StringBuilder text = new StringBuilder();
        for (String id : HELD) text.append(id).append('\n');
        PlatformUtils.writeFileDataToDiskAsyncJava(file.toString(), text.toString());
    }

    private static Path file() {
        String folder = EngineUtils.getWritablePath();
        return folder.isEmpty() ? null : Paths.get(folder, FILE);
    }

    public static native void nativeSetUUID(String accountId);
    public static native void onAchievementLoad(String achievementId);
    public static native void onAchievementLoadFinished();
}
