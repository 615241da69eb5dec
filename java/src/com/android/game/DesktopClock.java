package com.android.game;

import java.time.Instant;
import java.time.format.DateTimeParseException;
import java.util.Random;
import java.util.UUID;

/**
 * The Java layer's clock and random source. A normal run reads the system clock and draws fresh
 * randomness; a replayed run (`--fixed-clock DATE`, `--seed N`) has a clock that starts at DATE and
 * moves one frame's interval a frame, as the game's does, and draws every random value from N, so
 * the records and identifiers it writes are the same in every run.
 */
final class DesktopClock {
    /** The interval a frame moves the fixed clock: the frame rate's, in nanoseconds. */
    static final long FRAME_NANOS = 1_000_000_000L / 60;

    private static long fixedStartMillis = -1;
    private static long frames;
    private static Random random;

    private DesktopClock() {}

    /** From now on the clock stands at `startMillis` plus the frames counted; negative: the real clock. */
    static synchronized void fix(long startMillis) {
        fixedStartMillis = startMillis;
        frames = 0;
    }

    static synchronized boolean isFixed() { return fixedStartMillis >= 0; }

    /** One frame has run. */
    static synchronized void frameDone() { frames++; }

    /** Milliseconds since the epoch. */
    static synchronized long millis() {
        return fixedStartMillis >= 0 ? fixedStartMillis + frames * FRAME_NANOS / 1_000_000 : System.currentTimeMillis();
    }

    /** Every later draw comes from this seed. */
    static synchronized void seed(long seed) { random = new Random(seed); }

    /** A random UUID: from the seed once given, else the system's. */
    static synchronized UUID uuid() {
        return random != null ? new UUID(random.nextLong(), random.nextLong()) : UUID.randomUUID();
    }

    /**
     * A start date as milliseconds since the epoch: whole seconds ("1767261600") or an ISO-8601
     * instant ("2026-01-01T10:00:00Z"); -1 when it is neither or before the epoch.
     */
    static long parseDate(String text) {
        String t = text.trim();
        try {
            if (t.matches("[0-9]{1,12}")) return Long.parseLong(t) * 1000;
            long millis = Instant.parse(t).toEpochMilli();
            return millis >= 0 ? millis : -1;
        } catch (DateTimeParseException | NumberFormatException e) {
            return -1;
        }
    }
}
