// Every balancing table's reader, and the content check a downloaded table passes first. The
// first byte picks the table; the rest is the table's text.
#include <cstdint>
#include <string>

#include "foundation/LanguageManager.h"
#include "foundation/VyrContentManager.h"
#include "fuzz/FuzzSupport.h"
#include "state/VyrAbilityManager.h"
#include "state/VyrCrateManager.h"
#include "state/VyrEnemyManager.h"

// The table index is the first byte modulo 4, so 6 picks index 2, the crate table. checkFileData
// runs first under the same table name and its answer is not used, so the parser also meets text
// the check would turn away. The managers are destroyed before returning, so a parsed table does
// not carry over into the next input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    fuzz::freshFolders();
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    static const char* const names[] = {"ability-balancing.csv", "enemy-balancing.csv", "gatcha_rates.csv",
                                        "GDPRWhitelist.csv"};
    const unsigned table = data[0] % 4;
    VyrContentManager::sharedManager()->checkFileData(data + 1, size - 1, names[table], false);
    switch (table) {
        case 0:
            VyrAbilityManager::sharedManager()->parseAbilitiesBalancing(text);
            VyrAbilityManager::destroyForTesting();
            break;
        case 1:
            VyrEnemyManager::sharedManager()->parseEnemyBalancing(text);
            VyrEnemyManager::destroyForTesting();
            break;
        case 2:
            VyrCrateManager::sharedManager()->parseBalancing(text);
            VyrCrateManager::destroyForTesting();
            break;
        default:
            // This reader finds its table by name, so the bytes go to a file and the bare name is
            // mapped to that path before isGDPRLocale is called.
            FileUtil::setFullPathFromRelativePath(fuzz::writeFile(names[3], data + 1, size - 1), names[3]);
            LanguageManager::sharedManager()->isGDPRLocale(text.substr(0, 2));
            LanguageManager::destroyForTesting();
            break;
    }
    VyrContentManager::destroyForTesting();
    fuzz::endOfInput();
    return 0;
}
