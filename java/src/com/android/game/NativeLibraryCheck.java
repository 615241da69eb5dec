package com.android.game;

import java.io.File;
import java.io.IOException;
import java.io.RandomAccessFile;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;

/**
 * Checks the game library before the VM loads it: the dynamic loader maps each segment from the
 * file, and a segment lying past a truncated file's end takes the whole VM down (SIGBUS) instead
 * of failing the load.
 */
final class NativeLibraryCheck {
    private static final int ET_DYN = 3;
    // No shared library has a header table anywhere near this.
    private static final int MAX_TABLE_BYTES = 1 << 20;

    private NativeLibraryCheck() {}

    /** The library file System.loadLibrary would take for the name, or null when none is found. */
    static File find(String name) {
        String path = System.getProperty("java.library.path", "");
        for (String folder : path.split(File.pathSeparator)) {
            if (folder.isEmpty()) continue;
            File candidate = new File(folder, System.mapLibraryName(name));
            if (candidate.isFile()) return candidate.getAbsoluteFile();
        }
        return null;
    }

    /** Null when the file is a readable ELF shared library whose segments lie inside it; else why not. */
    static String damage(File library) {
        try (RandomAccessFile file = new RandomAccessFile(library, "r")) {
            long size = file.length();
            byte[] ident = new byte[16];
            if (size < ident.length) return "shorter than an ELF header";
            file.readFully(ident);
            if (ident[0] != 0x7f || ident[1] != 'E' || ident[2] != 'L' || ident[3] != 'F') return "not an ELF file";
            boolean wide = ident[4] == 2;
            if (!wide && ident[4] != 1) return "an ELF file of unknown class";
            if (ident[5] != 1 && ident[5] != 2) return "an ELF file of unknown byte order";
            ByteOrder order = ident[5] == 1 ? ByteOrder.LITTLE_ENDIAN : ByteOrder.BIG_ENDIAN;
            int headerSize = wide ? 64 : 52;
            if (size < headerSize) return "truncated inside its ELF header";
            ByteBuffer header = read(file, 0, headerSize, order);
            if ((header.getShort(16) & 0xffff) != ET_DYN) return "not a shared library";
            long tableOffset = wide ? header.getLong(32) : header.getInt(28) & 0xffffffffL;
            long sectionOffset = wide ? header.getLong(40) : header.getInt(32) & 0xffffffffL;
            int entrySize = header.getShort(wide ? 54 : 42) & 0xffff;
            int entries = header.getShort(wide ? 56 : 44) & 0xffff;
            int sectionEntrySize = header.getShort(wide ? 58 : 46) & 0xffff;
            int sections = header.getShort(wide ? 60 : 48) & 0xffff;
            if (entries == 0 || entrySize < (wide ? 56 : 32)) return "no usable program header table";
            long tableBytes = (long) entries * entrySize;
            if (tableBytes > MAX_TABLE_BYTES || !inside(tableOffset, tableBytes, size)) {
                return "truncated: its program header table lies past its end";
            }
            ByteBuffer table = read(file, tableOffset, (int) tableBytes, order);
            for (int i = 0; i < entries; i++) {
                int at = i * entrySize;
                long offset = wide ? table.getLong(at + 8) : table.getInt(at + 4) & 0xffffffffL;
                long bytes = wide ? table.getLong(at + 32) : table.getInt(at + 16) & 0xffffffffL;
                if (!inside(offset, bytes, size)) {
                    return "truncated at byte " + size + ": segment " + i + " lies past the end";
                }
            }
            if (sectionOffset != 0 && !inside(sectionOffset, (long) sections * sectionEntrySize, size)) {
                return "truncated at byte " + size + ": the section header table lies past the end";
            }
            return null;
        } catch (IOException | RuntimeException e) {
            return "cannot be read: " + (e.getMessage() != null ? e.getMessage() : e.toString());
        }
    }

    // Whether [offset, offset + length) lies within a file of `size` bytes; the fields are
    // unsigned, so a negative long is past any file.
    private static boolean inside(long offset, long length, long size) {
        return offset >= 0 && length >= 0 && offset <= size && length <= size - offset;
    }

    private static ByteBuffer read(RandomAccessFile file, long offset, int length, ByteOrder order) throws IOException {
        byte[] bytes = new byte[length];
        file.seek(offset);
        file.readFully(bytes);
        return ByteBuffer.wrap(bytes).order(order);
    }
}
