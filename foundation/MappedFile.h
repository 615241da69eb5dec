#pragma once

#include <cstddef>
#include <string>

/// A file's bytes for one pass of reading, mapped read-only and followed by a NUL, so a reader
/// takes them as a text. The pages the pass has left behind can be given back while it goes on
/// (`releaseBefore`), so a large file is never held whole beside what is made of it. Where the
/// system refuses the mapping, the bytes are read into memory instead.
///
/// The file is expected to be replaced by renaming, never rewritten in place while it is mapped.
class MappedFile {
public:
    /// Maps the file; a missing one is unreadable, an empty one readable and empty.
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    /// Whether the file could be opened and read.
    bool readable() const { return readable_; }
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    /// The bytes, followed by a NUL.
    const char* data() const { return text_; }
    /// Gives back the whole pages before upTo (a pointer into the bytes); reading them again
    /// would read the file again. The system is called once every few megabytes given back.
    void releaseBefore(const char* upTo);

private:
    bool map(int descriptor);
    bool read(int descriptor);

    bool readable_ = false;
    std::size_t size_ = 0;
    const char* text_ = "";
    void* mapping_ = nullptr;
    std::size_t mappedBytes_ = 0;
    std::size_t releasedBytes_ = 0;
    std::string copy_;
};
