package com.solvane.engine;

import java.util.ArrayList;
import java.util.List;

/**
 * Work for the renderer thread, run between frames: every Java-side event that calls into the
 * library waits here, as a surface view's queued events do, so that natives always run on the
 * renderer thread. Any thread may post; only the renderer thread calls {@link #runDue()}.
 */
public final class RendererQueue {
    private static final String TAG = "RendererQueue";

    private static final class Pending {
        final long frame;
        final long order;
        final Runnable work;

        Pending(long frame, long order, Runnable work) {
            this.frame = frame;
            this.order = order;
            this.work = work;
        }
    }

    private static final Object LOCK = new Object();
    private static final List<Pending> PENDING = new ArrayList<>();
    private static long frame;
    private static long order;

    private RendererQueue() {}

    /** Runs the work before the next frame. */
    public static void post(Runnable work) { postAfterFrames(0, work); }

    /** Runs the work once that many more frames have passed (0: before the next frame). */
    public static void postAfterFrames(int frames, Runnable work) {
        if (work == null) return;
        synchronized (LOCK) {
            PENDING.add(new Pending(frame + Math.max(0, frames), order++, work));
        }
    }

    /**
     * Called by the renderer thread once between two frames: runs the work that is due, in the
     * order it was posted, and counts one frame. Work posted meanwhile waits for the next call.
     * Answers how many items ran.
     */
    public static int runDue() {
        List<Pending> due = new ArrayList<>();
        synchronized (LOCK) {
            for (Pending pending : PENDING) {
                if (pending.frame <= frame) due.add(pending);
            }
            PENDING.removeAll(due);
            frame++;
        }
        due.sort((a, b) -> a.frame != b.frame ? Long.compare(a.frame, b.frame) : Long.compare(a.order, b.order));
        for (Pending pending : due) {
            try {
                pending.work.run();
            } catch (RuntimeException | LinkageError error) {
                EngineLog.e(TAG, "queued event failed: " + error);
            }
        }
        return due.size();
    }

    /** Whether any work waits. */
    public static boolean isIdle() {
        synchronized (LOCK) {
            return PENDING.isEmpty();
        }
    }
}
