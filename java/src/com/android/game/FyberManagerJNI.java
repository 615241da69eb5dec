package com.android.game;

import com.solvane.engine.RendererQueue;

/**
 * Rewarded video adverts on a desktop. By default there is no advert to offer. The setting "advert"
 * simulates one: "rewarded" loads a video a few frames after the service starts or is poked, plays
 * it for "advert.frames" frames (default 120) and ends it with its reward; "failed" plays it and
 * ends it with an error and no reward. A cancel drops the video; the next poke loads another.
 */
public final class FyberManagerJNI {
    private static final String TAG = "FyberManagerJNI";
    private static final int LOAD_FRAMES = 10;

    private enum State { NONE, LOADING, READY, PLAYING, ENDED }

    private static State state = State.NONE;
    private static boolean rewarded;
    private static boolean error;
    private static int generation;

    private FyberManagerJNI() {}

    private static String mode() { return DesktopSettings.get("advert", "none"); }

    private static boolean simulated() { return mode().equals("rewarded") || mode().equals("failed"); }

    public static synchronized void initFyberSDK() {
        DesktopRecords.platform(TAG, DesktopRecords.line("adverts", "initFyberSDK").put("mode", mode()));
        load();
    }

    public static synchronized void poke() { load(); }

    /** Starts the loaded video; false when none is loaded. */
    public static synchronized boolean showAd() {
        if (state != State.READY) return false;
        state = State.PLAYING;
        rewarded = false;
        error = false;
        boolean fails = mode().equals("failed");
        int mine = generation;
        DesktopRecords.platform(TAG, DesktopRecords.line("adverts", "showAd"));
        RendererQueue.postAfterFrames(DesktopSettings.getInt("advert.frames", 120), () -> {
            synchronized (FyberManagerJNI.class) {
                if (mine != generation || state != State.PLAYING) return;
                state = State.ENDED;
                rewarded = !fails;
                error = fails;
                DesktopRecords.platform(TAG, DesktopRecords.line("adverts", "ended").put("rewarded", rewarded).put("error", error));
            }
        });
        return true;
    }

    public static synchronized void cancelAd() {
        generation++;
        state = State.NONE;
        rewarded = false;
        error = false;
    }

    public static synchronized boolean isAdReadyToShow() { return state == State.READY; }

    public static boolean isNoAdvert() { return !simulated(); }

    public static synchronized boolean hasEndedAd() { return state == State.ENDED; }

    public static synchronized boolean canRewardForWatchingAd() { return state == State.ENDED && rewarded; }

    public static synchronized boolean isErrorForAd() { return error; }

    private static void load() {
        if (!simulated() || state != State.NONE) return;
        state = State.LOADING;
        int mine = generation;
        RendererQueue.postAfterFrames(LOAD_FRAMES, () -> {
            synchronized (FyberManagerJNI.class) {
                if (mine == generation && state == State.LOADING) state = State.READY;
            }
        });
    }
}
