// Archive bytes through the engine's archive: the listing, the name check and every entry read.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/files/ZipArchive.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::writeFile("engine.zip", data, size);
    engine::ZipArchive archive;
    unsigned sum = 0;
    if (archive.open(path)) {
        std::vector<unsigned char> bytes;
        for (const std::string& name : archive.entries()) {
            engine::ZipArchive::isSafeName(name);
            archive.contains(name);
            archive.sizeOf(name);
            if (archive.read(name, bytes)) {
                // Summing each byte touches the buffer over its whole length, and the later
                // keep(sum) stops the optimiser from dropping those reads.
                for (unsigned char byte : bytes) sum += byte;
            }
        }
        archive.listing();
        // A fixed name that need not be in the listing, so a read by a name not taken from the
        // archive is tried as well.
        archive.read("missing", bytes);
    }
    archive.close();
    fuzz::keep(sum);
    return 0;
}
