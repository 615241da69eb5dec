#include "foundation/FileData.h"

#include <cstring>
#include <new>

FileData FileData::allocate(std::size_t size) {
    FileData result;
    if (size == 0 || size > MAX_SIZE) return result;
    result.bytes_.reset(new (std::nothrow) unsigned char[size]);
    if (result.bytes_) result.size_ = size;
    return result;
}

FileData FileData::copyOf(const void* bytes, std::size_t size) {
    if (!bytes) return FileData();
    FileData result = allocate(size);
    if (!result.empty()) std::memcpy(result.data(), bytes, size);
    return result;
}

std::string FileData::toString() const {
    if (empty()) return std::string();
    return std::string(reinterpret_cast<const char*>(bytes_.get()), size_);
}
