/*
 * Builds the small CSV and JSON texts that content tests serve or store, and records what the
 * content manager reports back. A test calls ContentEvents::install first, which zeroes the
 * records and then registers the receivers.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/HttpClient.h"
#include "foundation/NumberUtil.h"
#include "foundation/ServerConfig.h"
#include "foundation/VyrContentManager.h"
#include "tests/foundation/FileTestSupport.h"
#include "tests/foundation/LanguageTestSupport.h"

inline std::string dropRatesCsv(int version, const std::string& row = "wooden,drops,2") {
    return ",_version," + std::to_string(version) + "\n+wooden\n" + row + "\nchecked_by_tech,TRUE\n";
}

// One file "a.csv" with the pair 1, 2 in version 3 gives
// {"_version":3,"versions":{"a.csv":{"base":1,"remote":2}}}. Names are inserted without escaping,
// so they must not contain quotes or backslashes.
inline std::string versionList(int version, const std::vector<std::pair<std::string, std::pair<int, int>>>& files) {
    std::string json = "{\"_version\":" + std::to_string(version) + ",\"versions\":{";
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i) json += ",";
        json += "\"" + files[i].first + "\":{\"base\":" + std::to_string(files[i].second.first) +
                ",\"remote\":" + std::to_string(files[i].second.second) + "}";
    }
    return json + "}}";
}

/// What the content manager's receivers were told.
struct ContentEvents {
    // A static inside an inline function is one object for the whole program, so test sources
    // including this header share the same counters.
    static int& dropRateReloads() { static int value = 0; return value; }
    static int& eventFiles() { static int value = 0; return value; }
    static bool& noInternet() { static bool value = false; return value; }
    static void reload() { ++dropRateReloads(); }
    static void event() { ++eventFiles(); }
    static void setNoInternet(bool value) { noInternet() = value; }

    static void install() {
        dropRateReloads() = 0;
        eventFiles() = 0;
        noInternet() = false;
        VyrContentManager::Receivers receivers;
        receivers.reloadDropRates = reload;
        receivers.eventFileDownloaded = event;
        receivers.setNoInternet = setNoInternet;
        VyrContentManager::setReceivers(receivers);
    }
};
