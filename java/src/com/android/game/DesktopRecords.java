package com.android.game;

import com.solvane.engine.EngineLog;
import com.solvane.engine.EngineUtils;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;

/**
 * What the desktop stand-ins record instead of reaching a real service, one JSON line per call:
 * "analytics.log" in the writable folder for analytics and marketing, "platform.log" for dialogs,
 * links, mail, notifications, purchases, adverts and the game service. Each record also goes to the
 * platform log. Before the writable folder is known only the platform log gets it.
 */
final class DesktopRecords {
    static final String ANALYTICS_LOG = "analytics.log";
    static final String PLATFORM_LOG = "platform.log";

    private DesktopRecords() {}

    static void analytics(String tag, JsonLine line) { append(ANALYTICS_LOG, tag, line); }

    static void platform(String tag, JsonLine line) { append(PLATFORM_LOG, tag, line); }

    static JsonLine line(String service, String call) {
        return new JsonLine().put("time", DesktopClock.millis()).put("service", service).put("call", call);
    }

    private static synchronized void append(String name, String tag, JsonLine line) {
        String text = line.toString();
        EngineLog.i(tag, text);
        String folder = EngineUtils.getWritablePath();
        if (folder.isEmpty()) return;
        Path file = Paths.get(folder, name);
        try {
            Files.write(file, (text + "\n").getBytes(StandardCharsets.UTF_8), StandardOpenOption.CREATE,
                        StandardOpenOption.APPEND, StandardOpenOption.WRITE);
        } catch (IOException e) {
            EngineLog.e(tag, "cannot append to " + file + ": " + e.getMessage());
        }
    }
}
