#pragma once

#include <string>
#include <vector>

#include "foundation/JSONObject.h"
#include "foundation/JSONValue.h"

/// Typed reads, writes and removals by key on a `JSONObject` passed last, conversions of single
/// values, deletion of whole trees, and loading a JSON object from text, a file or a zip entry.
///
/// Every function accepts a null object or value and then answers its neutral value (false, 0,
/// "", empty) or does nothing. Pointers and object copies handed out stay valid only while the
/// tree lives. These differ from `JSONObject`'s getters: `boolValueForKey` accepts only bools,
/// `floatValueForKey` only numbers, and `stringArrayValueForKey` writes numbers as integers.
class JSONUtil {
public:
    static bool valueExistsForKey(const std::string& key, const JSONObject* object);
    static bool boolValueForKey(const char* key, const JSONObject* object);
    static int intValueForKey(const char* key, const JSONObject* object);
    /// As `intValueForKey`, in the 64-bit range (epoch seconds).
    static long longValueForKey(const char* key, const JSONObject* object);
    static float floatValueForKey(const char* key, const JSONObject* object);
    static std::string stringValueForKey(const char* key, const JSONObject* object);
    /// A copy of the nested object's entries; the child values stay shared with the tree.
    static JSONObject objectValueForKey(const char* key, const JSONObject* object);
    static std::vector<JSONValue*> arrayValueForKey(const std::string& key, const JSONObject* object);
    static std::vector<std::string> stringArrayValueForKey(const std::string& key, const JSONObject* object);

    static JSONObject* valueAsObject(JSONValue* value);
    static std::vector<JSONValue*> valueAsArray(const JSONValue* value);
    /// A number truncated toward zero (saturated); 0 otherwise.
    static int valueAsInt(const JSONValue* value);
    static long valueAsLong(const JSONValue* value);
    /// A number truncated to int as "%d"; a text unchanged; "[Array]"; "[Object]"; "" for null
    /// values, bools and a null pointer.
    static std::string valueAsString(const JSONValue* value);

    // Each removes the key first, destroying its old value, then stores a new value.
    static void setBoolValueForKey(bool value, const std::string& key, JSONObject* object);
    static void setIntValueForKey(int value, const std::string& key, JSONObject* object);
    static void setFloatValueForKey(float value, const std::string& key, JSONObject* object);
    static void setStringValueForKey(const std::string& value, const std::string& key, JSONObject* object);
    /// Stored as a decimal text, like `JSONObject::setLongValueForKey`.
    static void setLongValueForKey(long value, const std::string& key, JSONObject* object);
    /// Stores an object value holding a copy of value's entries: the children are then shared,
    /// and exactly one of the two owners may destroy them.
    static void setObjectValueForKey(const JSONObject& value, const std::string& key, JSONObject* object);

    /// Destroys the key's value with its children and erases the key.
    static void removeValueForKey(const std::string& key, JSONObject* object);
    /// Erases the key but leaves the value's children alive (they are shared elsewhere).
    static void safeRemoveValue(const char* key, JSONObject* object);
    /// Destroys every value of the object with their children and empties it; the object itself
    /// stays.
    static void deleteJSONObjectAndChildren(JSONObject* object);

    // Loading. Each loader's last argument is accepted for its callers and has no effect; a
    // returned root belongs to the caller, who deletes it.
    /// The parsed text when it is an object; null otherwise.
    static JSONValue* getJSONFromString(const std::string& text, bool unused = false);
    /// The whole file as text ("" when missing or empty).
    static std::string getJSONStringFromDisk(const std::string& path, bool unused = false);
    /// With a zip path longer than one character, the entry named `file` of that archive;
    /// otherwise the file itself. Null when missing, empty or not a JSON object.
    static JSONValue* getJSONFromDiskOrZip(const std::string& file, const std::string& zip, bool unused = false);
    static JSONValue* getJSONFromDisk(const std::string& path, bool unused = false);
    /// The entry `file` of the archive `zip` (file first, then the archive).
    static JSONValue* getJSONFromZip(const std::string& file, const std::string& zip, bool unused = false);
};
