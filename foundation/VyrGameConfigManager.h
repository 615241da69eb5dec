#pragma once

#include <map>
#include <string>

/// The remote configuration values: key to value, read from "configs.json"
/// ({"configs":[{"key":"config.x","value":"..."}]}, a later entry of the same key winning).
/// Created on the first configuration lookup; main thread only.
class VyrGameConfigManager {
public:
    static VyrGameConfigManager* sharedManager();

    void init() { reload(); }
    /// Rereads "configs.json"; a missing file or one that is not a JSON object keeps the map.
    void reload();
    void addValue(const std::string& key, const std::string& value) { values_[key] = value; }
    /// The stored value, or the default when the key has no entry.
    std::string getString(const std::string& key, const std::string& fallback) const;

private:
    VyrGameConfigManager() = default;

    std::map<std::string, std::string> values_;
};
