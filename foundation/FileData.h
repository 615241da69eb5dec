#pragma once

#include <cstddef>
#include <memory>
#include <string>

/// The bytes of a whole file or of one zip entry, owned by value.
///
/// Readers answer an empty `FileData` when nothing was read, so "missing", "empty" and "could
/// not allocate" all look the same to callers. Allocation never throws: a size that cannot be
/// allocated, or one over `MAX_SIZE`, gives an empty buffer.
class FileData {
public:
    /// Larger sizes are refused, so an archive cannot make us allocate whatever it declares.
    static constexpr std::size_t MAX_SIZE = 256u * 1024u * 1024u;

    FileData() = default;
    /// A buffer of `size` uninitialised bytes; empty when the size is 0, too large or unavailable.
    static FileData allocate(std::size_t size);
    /// A copy of the given bytes (empty for null or 0 bytes).
    static FileData copyOf(const void* bytes, std::size_t size);

    unsigned char* data() { return bytes_.get(); }
    const unsigned char* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    /// Shortens the buffer's reported size (a short read); never grows it.
    void truncate(std::size_t size) { if (size < size_) size_ = size; }
    /// The bytes as text, zero bytes included.
    std::string toString() const;

private:
    std::unique_ptr<unsigned char[]> bytes_;
    std::size_t size_ = 0;
};
