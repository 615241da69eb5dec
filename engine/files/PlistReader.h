#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Object.h"

namespace engine {

class Dictionary;

/// Reads XML property lists into `Dictionary`, `Array` and `String`.
///
/// dict → Dictionary (document order), array → Array; string, integer, real and date → String of
/// the text; true → "1", false → "0"; data → String of the Base64 text. The parser never touches
/// the network, loads no DTD and refuses entity declarations. It is reentrant: the `parse…`
/// forms return a retained result and autorelease nothing, so loader threads may use them.
class PlistReader {
public:
    /// The root value of the document (any plist type); null when malformed.
    static RefPtr<Object> parse(const char* bytes, std::size_t length);
    /// The root dict; null when malformed or when the root is another type.
    static RefPtr<Dictionary> parseDictionary(const char* bytes, std::size_t length);
    /// Reads the file through `Files` and parses its root dict; null when missing or malformed.
    static RefPtr<Dictionary> parseDictionaryFile(const std::string& path);

    /// Main-thread forms: the same, autoreleased.
    static Dictionary* readData(const char* bytes, std::size_t length);
    static Dictionary* readFile(const std::string& path);
};

}  // namespace engine
