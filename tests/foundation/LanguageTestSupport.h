#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/ApplicationUtil.h"
#include "foundation/FileUtil.h"
#include "foundation/GameConfig.h"
#include "foundation/LanguageManager.h"
#include "foundation/ServerConfig.h"
#include "tests/foundation/FileTestSupport.h"

/// A language pack's XML: texts given as dotted keys, nested into `node` elements.
inline std::string packXml(const std::string& language, const std::string& updated,
                           const std::vector<std::pair<std::string, std::string>>& texts) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data language=\"" + language + "\" updated=\"" + updated + "\">\n";
    for (const auto& text : texts) {
        std::vector<std::string> ids;
        std::size_t start = 0;
        for (std::size_t dot; (dot = text.first.find('.', start)) != std::string::npos; start = dot + 1) {
            ids.push_back(text.first.substr(start, dot - start));
        }
        ids.push_back(text.first.substr(start));
        for (const std::string& id : ids) xml += "<node id=\"" + id + "\">";
        xml += text.second;
        for (std::size_t i = 0; i < ids.size(); ++i) xml += "</node>";
        xml += "\n";
    }
    return xml + "</data>\n";
}

/// The bytes of a pack archive holding `entry` (normally "lang_<code>.xml").
inline std::string packArchive(const std::string& folder, const std::string& entry, const std::string& xml) {
    std::string path = folder + "pack-" + std::to_string(std::hash<std::string>()(entry + xml)) + ".zip";
    writeMinizipArchive(path, {{entry, xml}});
    return readWholeFile(path);
}

/// The device the tests pretend to run on.
struct FakeDevice {
    static std::string& language() { static std::string value; return value; }
    static std::string& country() { static std::string value; return value; }
    static std::string languageQuery() { return language(); }
    static std::string countryQuery() { return country(); }

    static void use(const std::string& languageCode, const std::string& countryCode) {
        language() = languageCode;
        country() = countryCode;
        ApplicationUtil::resetForTesting();
        ApplicationUtil::setQueries(languageQuery, countryQuery);
    }
};

/// The device speaks `code` from now on: a fresh language manager and the font the game picks for it.
inline void speakAsDevice(const std::string& code) {
    FakeDevice::use(code, "GB");
    GameConfig::resetFontOverrideForTesting();
    LanguageManager::destroyForTesting();
    LanguageManager::sharedManager();
}

/// Every server address on a closed loopback port: requests are answered as failed at once.
inline void useNoServers() {
    ServerConfig::configure("https://127.0.0.1:1/", "https://127.0.0.1:1/", "https://127.0.0.1:1/", "https://127.0.0.1:1/");
}

/// Fresh folders, a package holding the given assets, and no language manager yet.
class LanguageFixtureBase {
public:
    void makePackage(const std::vector<std::pair<std::string, std::string>>& assets) {
        std::vector<std::pair<std::string, std::string>> entries;
        for (const auto& asset : assets) entries.push_back({"assets/" + asset.first, asset.second});
        // A new file each time: the engine keeps the package it opened, indexed, under its path.
        std::string package = folders.base + "package" + std::to_string(++packages) + ".zip";
        writeMinizipArchive(package, entries);
        FileUtil::setPackagePath(package);
        FileUtil::purgeCachedEntries();
    }

    FreshFolders folders;
    int packages = 0;
};

/// A device speaking English in Britain, no servers, and a fresh language manager per test.
class EnglishLanguageTest : public ::testing::Test, public LanguageFixtureBase {
protected:
    void SetUp() override {
        LanguageManager::destroyForTesting();
        FakeDevice::use("en", "GB");
        useNoServers();
    }
    void TearDown() override { LanguageManager::destroyForTesting(); }
};
