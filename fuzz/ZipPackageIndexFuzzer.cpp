// Archive bytes as the application package: its index is built from the central directory and
// entries are looked up and read through the file layer by their bare names.
#include <cstdint>
#include <string>

#include "foundation/FileUtil.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::freshFolders();
    FileUtil::setPackagePath(fuzz::writeFile("package.zip", data, size));
    long length = 0;
    for (const char* name : {"a.txt", "data.json", "allitems.plist", "x.png", "assets/a.txt", "", "../a.txt"}) {
        if (FileUtil::hasFileData(name, "rb", &length)) FileUtil::getFileData(name, "rb");
    }
    FileUtil::getFileDataFromZip((fuzz::scratchFolder() + "package.zip").c_str(), "assets/a.txt");
    FileUtil::setPackagePath("");
    fuzz::endOfInput();
    return 0;
}
