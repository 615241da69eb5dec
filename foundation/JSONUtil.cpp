/*
 * Reads typed values out of a JSON object by key, writes new ones back and loads whole trees from
 * text, files or zip entries. Scalar reads by key go through `lookup`, which turns a null key or
 * object into a null value, and then answer neutrally when the type does not fit. Setters wrap
 * their argument in a new heap value and hand it to `store`, which replaces the old one. Loaders
 * that return a value end in `getJSONFromString`, which lets only an object root through.
 */
#include "foundation/JSONUtil.h"

#include "foundation/FileUtil.h"
#include "foundation/NumberUtil.h"
#include "foundation/SimpleJSON.h"
#include "foundation/StringUtil.h"

namespace {

const JSONValue* lookup(const char* key, const JSONObject* object) {
    if (!key || !object) return nullptr;
    return object->valueForKey(key);
}

// Takes over `value`: the setters keep no pointer to it, so with no object to hold it, it is
// deleted here. The old value is destroyed by the removal, so pointers to it obtained earlier
// dangle afterwards.
void store(JSONValue* value, const std::string& key, JSONObject* object) {
    if (!object) {
        delete value;
        return;
    }
    object->removeValueForKey(key);
    object->setValueForKey(value, key);
}

}  // namespace

bool JSONUtil::valueExistsForKey(const std::string& key, const JSONObject* object) {
    return object && object->contains(key);
}

bool JSONUtil::boolValueForKey(const char* key, const JSONObject* object) {
    const JSONValue* value = lookup(key, object);
    return value && value->IsBool() && value->AsBool();
}

int JSONUtil::intValueForKey(const char* key, const JSONObject* object) {
    const JSONValue* value = lookup(key, object);
    if (!value) return 0;
    // 3.9 gives 3 and -3.9 gives -3; a number beyond the int range gives the nearest limit.
    if (value->IsNumber()) return NumberUtil::truncateSaturated<int>(value->AsNumber());
    if (value->IsString()) return StringUtil::s2i(value->AsString());
    return 0;
}

long JSONUtil::longValueForKey(const char* key, const JSONObject* object) {
    const JSONValue* value = lookup(key, object);
    if (!value) return 0;
    if (value->IsNumber()) return NumberUtil::truncateSaturated<long>(value->AsNumber());
    // This branch reads back what `setLongValueForKey` stores, since that writes text.
    if (value->IsString()) return StringUtil::s2l(value->AsString());
    return 0;
}

float JSONUtil::floatValueForKey(const char* key, const JSONObject* object) {
    const JSONValue* value = lookup(key, object);
    return value && value->IsNumber() ? static_cast<float>(value->AsNumber()) : 0.0f;
}

std::string JSONUtil::stringValueForKey(const char* key, const JSONObject* object) {
    const JSONValue* value = lookup(key, object);
    // Bools and fractions keep their text here: 2.5 gives "2.5", where `valueAsString` gives "2".
    return value ? value->stringValue() : std::string();
}

JSONObject JSONUtil::objectValueForKey(const char* key, const JSONObject* object) {
    const JSONValue* value = lookup(key, object);
    if (!value || !value->IsObject()) return JSONObject();
    return value->AsObject();
}

std::vector<JSONValue*> JSONUtil::arrayValueForKey(const std::string& key, const JSONObject* object) {
    return object ? object->arrayValueForKey(key) : std::vector<JSONValue*>();
}

std::vector<std::string> JSONUtil::stringArrayValueForKey(const std::string& key, const JSONObject* object) {
    std::vector<std::string> result;
    // One string is added per element, so positions match the array; a bool or null element leaves
    // an empty string in its place.
    for (const JSONValue* item : arrayValueForKey(key, object)) result.push_back(valueAsString(item));
    return result;
}

JSONObject* JSONUtil::valueAsObject(JSONValue* value) { return value ? value->objectValue() : nullptr; }

std::vector<JSONValue*> JSONUtil::valueAsArray(const JSONValue* value) {
    if (!value || !value->IsArray()) return {};
    const JSONValue::Items items = value->AsArray();
    // Only the pointers are copied; the elements still belong to the tree.
    return std::vector<JSONValue*>(items.begin(), items.end());
}

int JSONUtil::valueAsInt(const JSONValue* value) {
    return value && value->IsNumber() ? NumberUtil::truncateSaturated<int>(value->AsNumber()) : 0;
}

long JSONUtil::valueAsLong(const JSONValue* value) {
    return value && value->IsNumber() ? NumberUtil::truncateSaturated<long>(value->AsNumber()) : 0;
}

std::string JSONUtil::valueAsString(const JSONValue* value) {
    if (!value) return std::string();
    switch (value->type()) {
        // Clamped to int as well as truncated, so large ids or times held as numbers do not
        // survive this conversion.
        case JSONValue::TYPE_NUMBER: return StringUtil::i2s(NumberUtil::truncateSaturated<int>(value->AsNumber()));
        case JSONValue::TYPE_STRING: return value->AsString();
        case JSONValue::TYPE_ARRAY: return "[Array]";
        case JSONValue::TYPE_OBJECT: return "[Object]";
        default: return std::string();
    }
}

void JSONUtil::setBoolValueForKey(bool value, const std::string& key, JSONObject* object) {
    store(new JSONValue(value), key, object);
}

void JSONUtil::setIntValueForKey(int value, const std::string& key, JSONObject* object) {
    store(new JSONValue(static_cast<double>(value)), key, object);
}

void JSONUtil::setFloatValueForKey(float value, const std::string& key, JSONObject* object) {
    // Widening is exact but shows the float's rounding: 0.1f is written as 0.10000000149011612.
    store(new JSONValue(static_cast<double>(value)), key, object);
}

void JSONUtil::setStringValueForKey(const std::string& value, const std::string& key, JSONObject* object) {
    store(new JSONValue(value), key, object);
}

void JSONUtil::setLongValueForKey(long value, const std::string& key, JSONObject* object) {
    // Text keeps every digit, while a double is exact for all integers only up to 2^53:
    // 9007199254740993 would become 9007199254740992.
    store(new JSONValue(StringUtil::l2s(value)), key, object);
}

void JSONUtil::setObjectValueForKey(const JSONObject& value, const std::string& key, JSONObject* object) {
    // Copy first: value may be the very object stored under key.
    JSONValue* copy = new JSONValue(value);
    if (object) {
        auto it = object->find(key);
        // Compared by address, not content. Without this step the removal inside `store` would
        // destroy the children that `copy` now points to.
        if (it != object->end() && it->second && &it->second->AsObject() == &value) {
            // Replacing a value by a copy of itself: keep the children, drop only the holder.
            it->second->SetRecursiveDestroy(false);
        }
    }
    store(copy, key, object);
}

void JSONUtil::removeValueForKey(const std::string& key, JSONObject* object) {
    if (object) object->removeValueForKey(key);
}

void JSONUtil::safeRemoveValue(const char* key, JSONObject* object) {
    if (!key || !object) return;
    JSONValue* value = object->valueForKey(key);
    if (!value) return;
    // Must come before the removal, which destroys the value and would take the shared children
    // with it.
    value->SetRecursiveDestroy(false);
    object->removeValueForKey(key);
}

void JSONUtil::deleteJSONObjectAndChildren(JSONObject* object) {
    if (object) object->destroyValues();
}

JSONValue* JSONUtil::getJSONFromString(const std::string& text, bool) {
    // Passed as a C string, so reading stops at the first zero byte.
    JSONValue* value = SimpleJSON::Parse(text.c_str());
    if (value && value->IsObject()) return value;
    // Valid JSON with another root, such as [1,2], is parsed and then freed here.
    delete value;
    return nullptr;
}

std::string JSONUtil::getJSONStringFromDisk(const std::string& path, bool) {
    return FileUtil::getFileData(path.c_str(), "rb").toString();
}

JSONValue* JSONUtil::getJSONFromDiskOrZip(const std::string& file, const std::string& zip, bool) {
    // The archive path comes first in this call, the reverse of this function's own order.
    FileData data = zip.size() > 1 ? FileUtil::getFileDataFromZip(zip.c_str(), file.c_str())
                                   : FileUtil::getFileData(file.c_str(), "rb");
    if (data.empty()) return nullptr;
    return getJSONFromString(data.toString());
}

JSONValue* JSONUtil::getJSONFromDisk(const std::string& path, bool unused) {
    return getJSONFromDiskOrZip(path, "", unused);
}

JSONValue* JSONUtil::getJSONFromZip(const std::string& file, const std::string& zip, bool unused) {
    return getJSONFromDiskOrZip(file, zip, unused);
}
