package com.android.game;

import com.solvane.engine.EngineLog;
import com.solvane.engine.EngineRenderer;
import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;

/**
 * The game's side of the script player's protocol (`--driven`): whenever the frames it was asked
 * for have run it writes "@ready FRAME" on standard output and takes commands from standard input
 * until the next "frames N" or "end": "tap X Y" and "key CODE" for the next frame, "shot PATH"
 * (the next drawn frame), "rect NAME" (answered "@rect X Y W H", "@rect none" or "@rect
 * unsupported"), "sync" (answered "@synced" once the file writes asked for so far are on disk, or
 * "@synced late" after 10 s). The end of the input is "end".
 */
final class ScriptDrive {
    private static final String TAG = "ScriptDrive";
    private final BufferedReader input = new BufferedReader(new InputStreamReader(System.in, StandardCharsets.UTF_8));
    private long remaining;

    /** Whether frame `frame` runs; taps and keys the player sends are queued for it. */
    boolean nextFrame(long frame, GameActivity.Options o) {
        if (remaining > 0) {
            remaining--;
            return true;
        }
        answer("@ready " + frame);
        while (true) {
            String line;
            try {
                line = input.readLine();
            } catch (IOException e) {
                line = null;
            }
            if (line == null || line.equals("end")) return false;
            String[] w = line.split(" ", 2);
            String rest = w.length > 1 ? w[1] : "";
            try {
                switch (w[0]) {
                    case "frames":
                        remaining = Long.parseLong(rest.trim()) - 1;
                        if (remaining < 0) remaining = 0;
                        return true;
                    case "tap": {
                        String[] xy = rest.trim().split(" ");
                        o.taps.computeIfAbsent(frame, k -> new ArrayList<>())
                            .add(new float[] {Float.parseFloat(xy[0]), Float.parseFloat(xy[1])});
                        break;
                    }
                    case "key":
                        o.keys.computeIfAbsent(frame, k -> new ArrayList<>()).add(Integer.parseInt(rest.trim()));
                        break;
                    case "shot":
                        if (!EngineRenderer.nativeScreenshot(rest)) EngineLog.w(TAG, "no screenshot: the engine has no view to read");
                        break;
                    case "rect":
                        answer(rect(rest));
                        break;
                    case "sync":
                        answer(PlatformUtils.waitForWrites(10_000) ? "@synced" : "@synced late");
                        break;
                    default:
                        EngineLog.e(TAG, "unknown command: " + line);
                        break;
                }
            } catch (RuntimeException e) {
                EngineLog.e(TAG, "bad command: " + line);
            }
        }
    }

    private static String rect(String name) {
        float[] r;
        try {
            r = GameActivity.nativeObjectRect(name);
        } catch (UnsatisfiedLinkError e) {
            return "@rect unsupported";
        }
        if (r == null || r.length != 4) return "@rect none";
        return "@rect " + r[0] + " " + r[1] + " " + r[2] + " " + r[3];
    }

    private static void answer(String line) {
        System.out.println(line);
        System.out.flush();
    }
}
