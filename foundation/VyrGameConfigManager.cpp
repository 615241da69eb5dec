/*
 * Answers configuration lookups from an in-memory map, which the first call of sharedManager fills
 * from disk and a later reload replaces as a whole once a JSON object has been read.
 */
#include "foundation/VyrGameConfigManager.h"

#include <memory>

#include "foundation/JSONObject.h"
#include "foundation/JSONUtil.h"
#include "foundation/JSONValue.h"

VyrGameConfigManager* VyrGameConfigManager::sharedManager() {
    static VyrGameConfigManager* instance = nullptr;
    if (!instance) {
        instance = new VyrGameConfigManager();
        instance->reload();
    }
    return instance;
}

void VyrGameConfigManager::reload() {
    std::unique_ptr<JSONValue> root(JSONUtil::getJSONFromDisk("configs.json"));
    JSONObject* object = root ? root->objectValue() : nullptr;
    // Leaving before the clear keeps the earlier values when the read fails.
    if (!object) return;
    values_.clear();
    for (JSONValue* entry : JSONUtil::arrayValueForKey("configs", object)) {
        JSONObject* pair = JSONUtil::valueAsObject(entry);
        // An entry for which no object comes back is skipped.
        if (pair) addValue(JSONUtil::stringValueForKey("key", pair), JSONUtil::stringValueForKey("value", pair));
    }
}

std::string VyrGameConfigManager::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}
