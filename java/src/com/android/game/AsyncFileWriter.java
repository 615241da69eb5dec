package com.android.game;

import com.solvane.engine.EngineLog;
import com.solvane.engine.RendererQueue;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.util.HashSet;
import java.util.Set;
import java.util.concurrent.ExecutorService;
import java.util.regex.Pattern;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;

/**
 * The one file-writer thread. Writes run in the order they were handed over; each goes to a new
 * temporary file in the target's folder, is forced to the disk, and is then moved over the target
 * in one atomic rename, so a reader sees the old file or the new one, never part of one, and a
 * crash before the rename leaves the old file. A failure leaves the old file, is logged once per
 * cause (a full disk fails every save alike) and is reported to the game before its next frame, so
 * the game keeps the data as unsaved and writes it again.
 */
final class AsyncFileWriter {
    private static final String TAG = "PlatformUtils";
    private static final ExecutorService WRITER = Executors.newSingleThreadExecutor(work -> {
        Thread thread = new Thread(work, "file-writer");
        thread.setDaemon(true);
        return thread;
    });

    // Targets already cleared of leftovers; touched by the writer thread only.
    private static final Set<Path> CLEARED = new HashSet<>();
    // Causes of failure already logged; touched by the writer thread only.
    private static final Set<String> LOGGED_FAILURES = new HashSet<>();

    private AsyncFileWriter() {}

    static void submit(String path, byte[] contents) {
        WRITER.execute(() -> write(path, contents));
    }

    /** Waits until every write handed over so far has finished; false when it timed out. */
    static boolean flush(long timeoutMillis) {
        try {
            return WRITER.submit(() -> {}).get(timeoutMillis, TimeUnit.MILLISECONDS) == null;
        } catch (Exception e) {
            return false;
        }
    }

    private static void write(String path, byte[] contents) {
        Path target = Paths.get(path).toAbsolutePath();
        Path folder = target.getParent();
        Path temporary = null;
        try {
            clearLeftovers(target);
            temporary = Files.createTempFile(folder, target.getFileName().toString() + ".", ".tmp");
            try (FileChannel channel = FileChannel.open(temporary, StandardOpenOption.WRITE)) {
                ByteBuffer buffer = ByteBuffer.wrap(contents);
                // A test seam: the write of this file stops half-way, forced to the disk, and stays
                // there, so a test can end the process in the middle of a save.
                if (target.getFileName().toString().equals(System.getProperty("solvane.test.writerStallsIn"))) {
                    buffer.limit(contents.length / 2);
                    while (buffer.hasRemaining()) channel.write(buffer);
                    channel.force(true);
                    EngineLog.w(TAG, "write of " + target + " stalled half-way (test)");
                    stall();
                }
                while (buffer.hasRemaining()) channel.write(buffer);
                channel.force(true);
            }
            // A test seam standing for a crash between the flush and the rename.
            if (Boolean.getBoolean("solvane.test.writerStopsBeforeRename")) {
                EngineLog.w(TAG, "write of " + target + " stopped before the rename (test)");
                temporary = null;
                return;
            }
            try {
                Files.move(temporary, target, StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
            } catch (AtomicMoveNotSupportedException e) {
                failed(path, target, "the folder cannot rename atomically");
                return;
            }
            temporary = null;
            syncFolder(folder);
        } catch (IOException | RuntimeException e) {
            failed(path, target, e.getClass().getName() + ": " + e.getMessage());
        } finally {
            if (temporary != null) {
                try {
                    Files.deleteIfExists(temporary);
                } catch (IOException e) {
                    EngineLog.w(TAG, "cannot remove " + temporary + ": " + e.getMessage());
                }
            }
        }
    }

    private static void failed(String path, Path target, String cause) {
        // The cause without the file's own name, which differs between temporary files.
        String kind = cause.replace(target.toString(), "").replaceAll("\\.[0-9]+\\.tmp", "");
        if (LOGGED_FAILURES.add(kind)) EngineLog.e(TAG, "write of " + target + " failed: " + cause);
        RendererQueue.post(() -> {
            try {
                PlatformUtils.nativeWriteFailed(path);
            } catch (UnsatisfiedLinkError e) {
                EngineLog.e(TAG, "write failure not reported: the library has no write-failure native");
            }
        });
    }

    private static void stall() {
        try {
            Thread.sleep(Long.MAX_VALUE);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    // A crash between creating a temporary file and its rename leaves it behind; the first write
    // of a target removes what earlier runs left of it: files named as this writer names them,
    // the target's name, a dot, random digits and ".tmp". Only this thread makes such files.
    private static void clearLeftovers(Path target) {
        Path folder = target.getParent();
        if (folder == null || !CLEARED.add(target)) return;
        String leftover = Pattern.quote(target.getFileName().toString()) + "\\.[0-9]+\\.tmp";
        try (DirectoryStream<Path> files = Files.newDirectoryStream(folder)) {
            for (Path file : files) {
                if (!file.getFileName().toString().matches(leftover) || !Files.isRegularFile(file)) continue;
                try {
                    Files.deleteIfExists(file);
                } catch (IOException e) {
                    EngineLog.w(TAG, "cannot remove " + file + ": " + e.getMessage());
                }
            }
        } catch (IOException | RuntimeException e) {
            EngineLog.w(TAG, "cannot list " + folder + ": " + e.getMessage());
        }
    }

    // The rename is on the disk only once the folder's entry is.
    private static void syncFolder(Path folder) {
        try (FileChannel channel = FileChannel.open(folder, StandardOpenOption.READ)) {
            channel.force(true);
        } catch (IOException e) {
            EngineLog.w(TAG, "cannot flush the folder " + folder + ": " + e.getMessage());
        }
    }
}
