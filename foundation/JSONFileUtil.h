#pragma once

#include <string>

class JSONValue;

/// Loading a JSON object from a file on disk, the package or an entry of a zip archive; the
/// text and parsing rules are `JSONUtil::getJSONFromString`'s. Each loader's last argument is
/// accepted and has no effect. A returned root belongs to the caller, who deletes it.
class JSONFileUtil {
public:
    /// The whole file as text ("" when missing or empty).
    static std::string getJSONStringFromDisk(const std::string& path, bool unused = false);
    /// With a zip path longer than one character, the entry named `file` of that archive;
    /// otherwise the file itself. Null when missing, empty or not a JSON object.
    static JSONValue* getJSONFromDiskOrZip(const std::string& file, const std::string& zip, bool unused = false);
    static JSONValue* getJSONFromDisk(const std::string& path, bool unused = false);
    /// The entry `file` of the archive `zip` (file first, then the archive).
    static JSONValue* getJSONFromZip(const std::string& file, const std::string& zip, bool unused = false);
};
