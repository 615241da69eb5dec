/*
 * Creates the owned byte buffers that file and archive reads are returned in.
 */
#include "foundation/FileData.h"

#include <cstring>
#include <new>

#include "foundation/StringUtil.h"

FileData FileData::allocate(std::size_t size) {
    FileData result;
    if (size == 0 || size > MAX_SIZE) return result;
    result.bytes_.reset(new (std::nothrow) unsigned char[size]);
    // The size is set only once the memory exists, so a non-empty buffer has valid data() and
    // copyOf can rely on empty() before copying.
    if (result.bytes_) result.size_ = size;
    return result;
}

FileData FileData::copyOf(const void* bytes, std::size_t size) {
    if (!bytes) return FileData();
    FileData result = allocate(size);
    if (!result.empty()) std::memcpy(result.data(), bytes, size);
    return result;
}

std::string FileData::toString() const { return StringUtil::dataToString(bytes_.get(), size_); }
