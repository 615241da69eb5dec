package com.android.game;

import com.solvane.engine.EngineLog;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;

/**
 * The one file-writer thread. Writes run in the order they were handed over; each goes to a new
 * temporary file in the target's folder, is forced to the disk, and is then moved over the target
 * in one atomic rename, so a reader sees the old file or the new one, never part of one, and a
 * crash before the rename leaves the old file. A failure is logged and leaves the old file.
 */
final class AsyncFileWriter {
    private static final String TAG = "PlatformUtils";
    private static final ExecutorService WRITER = Executors.newSingleThreadExecutor(work -> {
        Thread thread = new Thread(work, "file-writer");
        thread.setDaemon(true);
        return thread;
    });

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
            temporary = Files.createTempFile(folder, target.getFileName().toString() + ".", ".tmp");
            try (FileChannel channel = FileChannel.open(temporary, StandardOpenOption.WRITE)) {
                ByteBuffer buffer = ByteBuffer.wrap(contents);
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
                EngineLog.e(TAG, "write of " + target + " failed: the folder cannot rename atomically");
                return;
            }
            temporary = null;
            syncFolder(folder);
        } catch (IOException | RuntimeException e) {
            EngineLog.e(TAG, "write of " + target + " failed: " + e);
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

    // The rename is on the disk only once the folder's entry is.
    private static void syncFolder(Path folder) {
        try (FileChannel channel = FileChannel.open(folder, StandardOpenOption.READ)) {
            channel.force(true);
        } catch (IOException e) {
            EngineLog.w(TAG, "cannot flush the folder " + folder + ": " + e.getMessage());
        }
    }
}
