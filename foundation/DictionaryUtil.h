#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace engine {
class Dictionary;
}

/// Typed reads of the engine's dictionary (a property list); every getter accepts a null
/// dictionary and answers its neutral value.
class DictionaryUtil {
public:
    /// The value when it is a string, else "".
    static std::string stringValueForKey(const std::string& key, engine::Dictionary* dictionary);
    /// A string value read with atof, else 0.
    static float floatValueForKey(const std::string& key, engine::Dictionary* dictionary);
    /// The sub-dictionary as integer keys (atoi) to texts; non-string values are skipped. Empty
    /// when the value is missing, not a dictionary or has no keys.
    static std::map<int, std::string> dictionaryOfStringsValueForKey(const std::string& key, engine::Dictionary* dictionary);
    /// A dictionary parsed from property-list bytes, released at the end of the frame; null when
    /// malformed.
    static engine::Dictionary* createWithData(const unsigned char* bytes, std::size_t length);
};
