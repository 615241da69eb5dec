// The player's saved state read from its file at start-up, then handed over as text (as a cloud
// copy is); a store that cannot read either keeps what it had and never loses the saved file.
#include <cstdint>
#include <string>

#include "foundation/FileUtil.h"
#include "fuzz/FuzzSupport.h"
#include "state/KUserManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::freshFolders();
    KUserManager::resetForTesting();
    fuzz::writeFile(FileUtil::getWritablePath(true) + KUserManager::USER_FILE_NAME, data, size);

    KUserManager* store = KUserManager::sharedManager();
    store->getIntValueForKey("version");
    store->getStringValueForKey("cloud_uuid");
    const std::string text(reinterpret_cast<const char*>(data), size);
    store->reloadFromText(text);
    store->getIntValueForKey("version");
    KUserManager::resetForTesting();
    fuzz::endOfInput();
    return 0;
}
