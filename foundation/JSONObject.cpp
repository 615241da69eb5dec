#include "foundation/JSONObject.h"

#include <cmath>

#include "engine/base/Log.h"
#include "foundation/DebugManager.h"
#include "foundation/JSONValue.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"

JSONValue* JSONObject::valueForKey(const std::string& key) const {
    auto it = map_.find(key);
    return it == map_.end() ? nullptr : it->second;
}

int JSONObject::intValueForKey(const std::string& key) const {
    const JSONValue* value = valueForKey(key);
    if (!value) return 0;
    if (value->IsNumber()) return NumberUtil::truncateSaturated<int>(value->AsNumber());
    if (value->IsString()) return StringUtil::s2i(value->AsString());
    return 0;
}

long JSONObject::longValueForKey(const std::string& key) const {
    const JSONValue* value = valueForKey(key);
    if (!value) return 0;
    if (value->IsNumber()) return NumberUtil::truncateSaturated<long>(value->AsNumber());
    if (value->IsString()) return StringUtil::s2l(value->AsString());
    return 0;
}

float JSONObject::floatValueForKey(const std::string& key) const {
    const JSONValue* value = valueForKey(key);
    if (!value) return 0.0f;
    if (value->IsNumber()) return static_cast<float>(value->AsNumber());
    if (value->IsBool()) return value->AsBool() ? 1.0f : 0.0f;
    if (value->IsString()) {
        float result = StringUtil::s2f(value->AsString());
        return std::isnan(result) ? 0.0f : result;
    }
    return 0.0f;
}

bool JSONObject::boolValueForKey(const std::string& key) const {
    const JSONValue* value = valueForKey(key);
    if (!value) return false;
    if (value->IsNumber()) return value->AsNumber() != 0.0;
    if (value->IsString()) return value->AsString() == "true";
    if (value->IsBool()) return value->AsBool();
    return false;
}

std::string JSONObject::stringValueForKey(const std::string& key) const {
    const JSONValue* value = valueForKey(key);
    return value ? value->stringValue() : std::string();
}

std::vector<JSONValue*> JSONObject::arrayValueForKey(const std::string& key) const {
    const JSONValue* value = valueForKey(key);
    if (!value || !value->IsArray()) return {};
    return value->AsArray();
}

std::vector<std::string> JSONObject::arrayOfStringsValueForKey(const std::string& key) const {
    std::vector<std::string> result;
    for (const JSONValue* item : arrayValueForKey(key)) {
        result.push_back(item ? item->stringValue() : std::string());
    }
    return result;
}

std::vector<int> JSONObject::arrayOfIntsValueForKey(const std::string& key) const {
    std::vector<int> result;
    for (const JSONValue* item : arrayValueForKey(key)) result.push_back(item ? item->intValue() : 0);
    return result;
}

JSONObject* JSONObject::objectValueForKey(const std::string& key) const {
    JSONValue* value = valueForKey(key);
    return value ? value->objectValue() : nullptr;
}

void JSONObject::setValueForKey(JSONValue* value, const std::string& key) {
    auto it = map_.find(key);
    if (it != map_.end()) {
        // Storing the value the key already holds must not destroy it.
        if (it->second == value) return;
        delete it->second;
        if (!value) {
            map_.erase(it);
        } else {
            it->second = value;
            return;
        }
    }
    if (!DebugManager::check(value != nullptr, "JSONObject: null value set")) return;
    map_.emplace(key, value);
}

void JSONObject::setStringValueForKey(const std::string& value, const std::string& key) {
    setValueForKey(new JSONValue(value), key);
}

void JSONObject::setIntValueForKey(int value, const std::string& key) {
    setValueForKey(new JSONValue(static_cast<double>(value)), key);
}

void JSONObject::setFloatValueForKey(float value, const std::string& key) {
    setValueForKey(new JSONValue(static_cast<double>(value)), key);
}

void JSONObject::setLongValueForKey(long value, const std::string& key) {
    setValueForKey(new JSONValue(StringUtil::l2s(value)), key);
}

void JSONObject::removeValueForKey(const std::string& key) {
    auto it = map_.find(key);
    if (it == map_.end()) return;
    delete it->second;
    map_.erase(it);
}

long JSONObject::globalCount() { return liveCount_; }

void JSONObject::logGlobalCount() {
    if (DebugManager::DEBUG_ENABLED) {
        engine::log(engine::LogPriority::Debug, "JSONObject live count: %ld", liveCount_);
    }
}
