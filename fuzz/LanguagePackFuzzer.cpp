// A language pack's text (a downloaded or packaged pack's XML) through the pack reader, then the
// texts looked up as screens do.
#include <cstdint>
#include <string>

#include "foundation/LanguageManager.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::freshFolders();
    LanguageManager* manager = LanguageManager::sharedManager();
    manager->parse(data, size);
    manager->getText("ok", "OK");
    manager->getText("", "");
    manager->mustGetText("title");
    manager->getTextsWithPrefix("");
    manager->getExistsOnServer("ok");
    manager->getLastUpdated();
    LanguageManager::isValidTranslatableText(std::string(reinterpret_cast<const char*>(data), size));
    LanguageManager::acceptedVersion(std::string(reinterpret_cast<const char*>(data), size));
    LanguageManager::destroyForTesting();
    fuzz::endOfInput();
    return 0;
}
