#include "foundation/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Pages go back in steps of this much: a system call per entry would cost more than it saves.
constexpr std::size_t kReleaseStep = 4u * 1024u * 1024u;

std::size_t pageBytes() {
    static const std::size_t page = [] {
        const long size = sysconf(_SC_PAGESIZE);
        return size > 0 ? static_cast<std::size_t>(size) : static_cast<std::size_t>(4096);
    }();
    return page;
}

}  // namespace

MappedFile::MappedFile(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return;
    struct stat info;
    if (fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode)) {
        size_ = static_cast<std::size_t>(info.st_size);
        readable_ = size_ == 0 || map(descriptor) || read(descriptor);
    }
    ::close(descriptor);
    if (!readable_) {
        size_ = 0;
        text_ = "";
    }
}

MappedFile::~MappedFile() {
    if (mapping_) munmap(mapping_, mappedBytes_);
}

bool MappedFile::map(int descriptor) {
    // Room for the file and at least one byte more: the page past the file's last is anonymous,
    // so the text always ends in a NUL, even when the file fills its last page exactly.
    const std::size_t page = pageBytes();
    const std::size_t fileBytes = (size_ + page - 1) / page * page;
    const std::size_t total = (size_ + 1 + page - 1) / page * page;
    void* room = mmap(nullptr, total, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED) return false;
    void* file = mmap(room, fileBytes, PROT_READ, MAP_PRIVATE | MAP_FIXED, descriptor, 0);
    if (file == MAP_FAILED) {
        munmap(room, total);
        return false;
    }
    madvise(room, fileBytes, MADV_SEQUENTIAL);
    mapping_ = room;
    mappedBytes_ = total;
    text_ = static_cast<const char*>(room);
    return true;
}

bool MappedFile::read(int descriptor) {
    copy_.resize(size_);
    std::size_t done = 0;
    while (done < size_) {
        const ssize_t n = ::pread(descriptor, &copy_[done], size_ - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (done != size_) {
        std::string().swap(copy_);
        return false;
    }
    text_ = copy_.c_str();
    return true;
}

void MappedFile::releaseBefore(const char* upTo) {
    if (!mapping_ || upTo < text_ || upTo > text_ + size_) return;
    const std::size_t page = pageBytes();
    const std::size_t reached = static_cast<std::size_t>(upTo - text_) / page * page;
    if (reached < releasedBytes_ + kReleaseStep) return;
    // Private and never written: the pages are dropped, and would be read from the file again.
    madvise(static_cast<char*>(mapping_) + releasedBytes_, reached - releasedBytes_, MADV_DONTNEED);
    releasedBytes_ = reached;
}
