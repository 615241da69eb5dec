// Property-list bytes (sprite sheets, layouts, settings; XML or binary) through each of the
// reader's forms.
#include <cstdint>
#include <string>

#include "engine/base/Dictionary.h"
#include "engine/files/PlistReader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    engine::RefPtr<engine::Object> root = engine::PlistReader::parse(bytes, size);
    engine::RefPtr<engine::Dictionary> dictionary = engine::PlistReader::parseDictionary(bytes, size);
    engine::PlistReader::readData(bytes, size);
    const std::string path = fuzz::writeFile("input.plist", data, size);
    engine::PlistReader::parseDictionaryFile(path);
    fuzz::endOfInput();
    return 0;
}
