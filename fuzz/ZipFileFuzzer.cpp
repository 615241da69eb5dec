// Archive bytes through ZipFile, which content archives and layout packs are walked with: every
// entry is taken in turn, typed by its name, and read.
#include <cstdint>
#include <string>

#include "foundation/ZipFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::freshFolders();
    const std::string path = fuzz::writeFile("archive.zip", data, size);
    unsigned sum = 0;
    {
        ZipFile zip;
        zip.setOptional(true);
        zip.init(path);
        for (int i = 0; i < 4096 && !zip.isComplete(); ++i) {
            ZipFileEntry entry = zip.nextFileData();
            // Every byte handed out is read, so a short buffer shows.
            for (long at = 0; entry.bytes && at < entry.size; ++at) sum += entry.bytes[at];
        }
        zip.getFileNameByIndex(0);
        zip.getFileNameByIndex(-1);
    }
    {
        ZipFile typed;
        typed.setOptional(true);
        typed.init(path);
        for (int i = 0; i < 4096 && !typed.isComplete(); ++i) {
            ZipTypedEntry entry = typed.nextTypedEntry();
            for (std::size_t at = 0; at < entry.data.size(); ++at) sum += entry.data.data()[at];
        }
    }
    fuzz::keep(sum);
    fuzz::endOfInput();
    return 0;
}
