/*
 * Reads typed values out of an engine dictionary and falls back to a neutral value instead of
 * failing. Each getter turns a null dictionary into a null value first, so one test covers both a
 * missing dictionary and a missing entry.
 */
#include "foundation/DictionaryUtil.h"

#include <cstdlib>

#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "foundation/FileUtil.h"

std::string DictionaryUtil::stringValueForKey(const std::string& key, engine::Dictionary* dictionary) {
    engine::String* value = dictionary ? dictionary->stringValue(key) : nullptr;
    return value ? value->str() : "";
}

float DictionaryUtil::floatValueForKey(const std::string& key, engine::Dictionary* dictionary) {
    engine::String* value = dictionary ? dictionary->stringValue(key) : nullptr;
    // atof reads the leading number and gives 0 for other text, so a stored "0", bad text and a
    // missing key look alike.
    return value ? static_cast<float>(std::atof(value->c_str())) : 0.0f;
}

std::map<int, std::string> DictionaryUtil::dictionaryOfStringsValueForKey(const std::string& key,
                                                                          engine::Dictionary* dictionary) {
    std::map<int, std::string> result;
    engine::Dictionary* strings = dictionary ? dictionary->dictionaryValue(key) : nullptr;
    if (!strings) return result;
    for (const auto& entry : *strings) {
        // Keys that are not numbers become 0, and keys that give the same number overwrite each
        // other, the last one visited winning.
        if (auto* text = dynamic_cast<engine::String*>(entry.second)) result[std::atoi(entry.first.c_str())] = text->str();
    }
    return result;
}

engine::Dictionary* DictionaryUtil::createWithData(const unsigned char* bytes, std::size_t length) {
    return FileUtil::dictionaryWithData(bytes, length);
}
