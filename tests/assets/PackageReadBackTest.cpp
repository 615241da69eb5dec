// The built application package read back against the requirement lists beside the layout
// sources: through the game's own zip reader and content check, the way the game meets it, and
// once more with minizip and libxml2, readers other than the generator's and the game's.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unistd.h>
#include <unzip.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/FileUtil.h"
#include "foundation/LanguageManager.h"
#include "foundation/VyrContentManager.h"
#include "foundation/ZipFile.h"
#include "tests/foundation/LanguageTestSupport.h"

namespace {

using Entries = std::map<std::string, std::string>;

// The independent reader: every entry, empty ones included, each checked against its CRC.
Entries readWithMinizip(const std::string& path) {
    // A damaged entry stays in the map under its own name with a marker as its body, so a test can
    // say which one failed. An archive that cannot be opened gives an empty map.
    Entries entries;
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) return entries;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        char name[512];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        if (unzOpenCurrentFile(zip) != UNZ_OK) break;
        std::string body(static_cast<size_t>(info.uncompressed_size), '\0');
        // minizip returns the number of bytes read or a negative error, so the comparison with the
        // full size below catches short reads and failures alike.
        const int read = body.empty() ? 0 : unzReadCurrentFile(zip, body.data(), static_cast<unsigned>(body.size()));
        const bool intact = unzCloseCurrentFile(zip) == UNZ_OK;  // checks the entry's CRC
        entries[name] = (read == static_cast<int>(body.size()) && intact) ? body : std::string("<unreadable>");
    }
    unzClose(zip);
    return entries;
}

// The game's reader, as the asset installer walks an archive: every non-empty entry.
Entries readWithZipFile(const std::string& path) {
    Entries entries;
    ZipFile zip;
    zip.init(path);
    zip.precache();
    // An empty name marks the end of the archive, so the loop needs no count.
    for (ZipFileEntry entry = zip.nextFileData(); !entry.name.empty(); entry = zip.nextFileData()) {
        // Copied into a string, so the result does not depend on the reader's buffer once the next
        // entry is read or the ZipFile is gone.
        entries[entry.name] = std::string(reinterpret_cast<const char*>(entry.bytes), static_cast<size_t>(entry.size));
    }
    return entries;
}

// Nested archives are read by the game's reader too, through a file of their own. The name holds
// the process id: ctest runs these tests side by side, each rewriting and removing its copies.
Entries readZipBytes(const std::string& bytes, const std::string& name) {
    const std::string path = ::testing::TempDir() + "readback_" + std::to_string(getpid()) + "_" + name;
    // The temporary stream is closed at the end of this statement, so all bytes are on disk before
    // the reader opens the file.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Entries entries = readWithZipFile(path);
    std::remove(path.c_str());
    // The same name may be written again with other bytes, so FileUtil is told to drop what it
    // knows about this path.
    FileUtil::invalidatePath(path);
    return entries;
}

struct Requirement {
    std::vector<std::pair<std::string, std::string>> objects;  // name, type ("" = any)
    std::vector<std::string> labels;
    std::vector<std::string> labelPrefixes;
    // A label and the least number of frames that must follow it.
    std::vector<std::pair<std::string, int>> framesAfter;
    int minFrames = 1;
};

// The requirement list: "layout NAME" blocks of "kind value..." lines, "#" comments.
std::map<std::string, Requirement> readRequirements(const std::string& path) {
    std::map<std::string, Requirement> result;
    std::ifstream in(path);
    std::string line;
    // Points into the result map. Adding further layouts does not move existing std::map nodes, so
    // it stays valid, and naming a layout again adds to its earlier block.
    Requirement* current = nullptr;
    while (std::getline(in, line)) {
        // Without a "#", find returns npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind)) continue;
        std::vector<std::string> values;
        for (std::string value; words >> value;) values.push_back(value);
        if (kind == "layout" && !values.empty()) {
            current = &result[values[0]];
        } else if (!current) {
            // Requirements ahead of the first layout belong to nobody and are dropped.
            continue;
        } else if (kind == "objects" || kind == "sprites" || kind == "buttons" || kind == "texts") {
            // The type is the kind without its plural "s": "buttons" asks for "button". "objects"
            // leaves it empty, which accepts any type.
            const std::string type = kind == "objects" ? "" : kind.substr(0, kind.size() - 1);
            for (const auto& value : values) current->objects.emplace_back(value, type);
        } else if (kind == "labels") {
            current->labels.insert(current->labels.end(), values.begin(), values.end());
        } else if (kind == "label-prefix" && !values.empty()) {
            current->labelPrefixes.push_back(values[0]);
        } else if (kind == "frames-after" && values.size() == 2) {
            current->framesAfter.emplace_back(values[0], std::stoi(values[1]));
        } else if (kind == "min-frames" && !values.empty()) {
            current->minFrames = std::stoi(values[0]);
        }
    }
    return result;
}

int pieceCount(const std::string& frames) {
    int count = 0;
    std::istringstream pieces(frames);
    // Empty pieces do not count: "a|n||n" has 3 frames.
    for (std::string piece; std::getline(pieces, piece, '|');) count += piece.empty() ? 0 : 1;
    return count;
}

// Frame labels as the loader reads them: frame and label alternating, later pairs win.
std::map<int, std::string> labelsOf(const std::string& text) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
    std::map<int, std::string> labels;
    // "12,stop,20,go" gives 12 -> "stop" and 20 -> "go". A last part without a partner is dropped,
    // and a text with a single part gives no labels.
    for (size_t i = 0; parts.size() > 1 && i + 1 < parts.size(); i += 2) labels[std::atoi(parts[i].c_str())] = parts[i + 1];
    return labels;
}

// Keys of a language pack: node ids joined by "." from the outermost node down.
void collectKeys(xmlNode* node, const std::string& prefix, std::map<std::string, std::string>& out) {
    for (xmlNode* child = node->children; child; child = child->next) {
        // Skips the whitespace and comments between elements, which libxml2 also keeps as nodes.
        if (child->type != XML_ELEMENT_NODE) continue;
        xmlChar* id = xmlGetProp(child, reinterpret_cast<const xmlChar*>("id"));
        // Under the outermost call, whose prefix is empty, "beatBossButton" holding
        // "boss_mega_txt" becomes "beatBossButton.boss_mega_txt". The root's own id takes no part,
        // since the walk starts at its children.
        const std::string key = prefix + (prefix.empty() ? "" : ".") + (id ? reinterpret_cast<char*>(id) : "");
        xmlFree(id);
        bool hasElements = false;
        // Only elements without child elements are texts. A node that has some serves as a prefix,
        // and any text directly inside it is not recorded.
        for (xmlNode* grand = child->children; grand; grand = grand->next) hasElements |= grand->type == XML_ELEMENT_NODE;
        if (hasElements) {
            collectKeys(child, key, out);
        } else {
            // xmlNodeGetContent returns a fresh copy that the caller owns, so it is freed once the
            // string holds the text.
            xmlChar* text = xmlNodeGetContent(child);
            out[key] = text ? reinterpret_cast<char*>(text) : "";
            xmlFree(text);
        }
    }
}

// What a layout source declares, read from its text without the generator: object names in
// order, labels by frame and the declared frame count (0 when the source declares none).
struct LayoutSource {
    // Order matters, because the test compares this list with the package's as a whole.
    std::vector<std::string> objects;
    std::map<int, std::string> labels;
    int frames = 0;
};

// Adds to the given source instead of returning a new one, so an included fragment's objects land
// exactly where its include line stands. Of several frame counts or labels for the same frame, the
// last read wins.
void readLayoutSource(const std::string& path, const std::string& fragments, LayoutSource& source) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string keyword, first, second;
        if (!(words >> keyword)) continue;
        words >> first >> second;
        if (keyword == "sprite" || keyword == "button" || keyword == "text" || keyword == "marker") {
            source.objects.push_back(first);
        } else if (keyword == "label") {
            source.labels[std::stoi(first)] = second;
        } else if (keyword == "frames") {
            source.frames = std::stoi(first);
        } else if (keyword == "include") {
            // Fragments are looked up in the same folder at any depth, not relative to the file
            // that includes them.
            readLayoutSource(fragments + "/" + first, fragments, source);
        }
    }
}

class PackageReadBack : public ::testing::Test {
protected:
    // Reads the package once with both readers. assets_ holds names without "assets/", while
    // entryNames_ keeps every name as read, so strays outside the folder and repeated names still
    // show up in its count.
    static void SetUpTestSuite() {
        independent_ = readWithMinizip(SOLVANE_PACKAGE_ZIP);
        for (const auto& [name, body] : readWithZipFile(SOLVANE_PACKAGE_ZIP)) {
            if (name.rfind("assets/", 0) == 0) assets_[name.substr(7)] = body;
            entryNames_.push_back(name);
        }
    }

    static nlohmann::json layout(const std::string& name, Entries* images = nullptr) {
        Entries archive = readZipBytes(assets_[name + ".zip"], name + ".zip");
        // Copied before the lookup below, because operator[] would otherwise add an empty
        // "layout.json" to the images of an archive that has none.
        if (images) *images = archive;
        // With exceptions off, a missing or malformed layout gives a discarded value, so callers
        // test is_object() before they read from it.
        return nlohmann::json::parse(archive["layout.json"], nullptr, false);
    }

    static inline Entries independent_;
    static inline Entries assets_;
    static inline std::vector<std::string> entryNames_;
};

TEST_F(PackageReadBack, EveryEntryIsAFlatNonEmptyAssetWithAFourCharacterName) {
    // The loop below would pass without checking anything if the package were missing.
    ASSERT_FALSE(independent_.empty()) << "no package at " << SOLVANE_PACKAGE_ZIP;
    EXPECT_LE(independent_.size(), 4096u);
    for (const auto& [name, body] : independent_) {
        // Has to stop the test on failure, since substr(7) throws on a name shorter than the
        // prefix.
        ASSERT_EQ(name.rfind("assets/", 0), 0u) << name;
        const std::string asset = name.substr(7);
        EXPECT_EQ(asset.find('/'), std::string::npos) << name;
        EXPECT_GE(asset.size(), 4u) << name;
        EXPECT_FALSE(body.empty()) << name;
        EXPECT_NE(body, "<unreadable>") << name;
    }
}

TEST_F(PackageReadBack, TheGamesZipReaderReadsEveryEntryAsMinizipDoes) {
    // Equal counts together with every name being found below mean that neither reader saw an
    // entry the other missed.
    ASSERT_EQ(entryNames_.size(), independent_.size());
    for (const auto& [name, body] : independent_) {
        const auto read = assets_.find(name.substr(7));
        ASSERT_NE(read, assets_.end()) << name;
        EXPECT_TRUE(read->second == body) << name;
    }
}

TEST_F(PackageReadBack, EveryDataFilePassesTheContentCheck) {
    useNoServers();
    // Drops any manager left by another test, so the one created next starts without servers. It
    // is destroyed again afterwards for the same reason.
    VyrContentManager::destroyForTesting();
    VyrContentManager* manager = VyrContentManager::sharedManager();
    int checked = 0;
    for (const auto& [asset, body] : assets_) {
        // Fonts are named without an extension by the font table; the check knows files by theirs.
        if (asset.find('.') == std::string::npos) continue;
        ++checked;
        EXPECT_TRUE(manager->checkFileData(reinterpret_cast<const unsigned char*>(body.data()), body.size(), asset, false))
            << asset;
    }
    VyrContentManager::destroyForTesting();
    // Keeps the test from passing when the loop found next to nothing to check.
    EXPECT_GE(checked, 20);
}

TEST_F(PackageReadBack, EveryLayoutHoldsTheObjectsAndLabelsItsScreenReads) {
    const auto requirements = readRequirements(std::string(SOLVANE_SOURCE_DIR) + "/assets/layouts/requirements.txt");
    ASSERT_FALSE(requirements.empty());
    for (const auto& [name, requirement] : requirements) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(assets_.count(name + ".zip"));
        const nlohmann::json document = layout(name);
        ASSERT_TRUE(document.is_object());
        std::map<std::string, std::string> types;
        int total = 0;
        for (const auto& object : document["objects"]) {
            types[object.value("name", "")] = object.value("type", "");
            // The clip is as long as its longest object, so the frame count is the maximum over
            // all of them.
            total = std::max(total, pieceCount(object.value("frames", "")));
        }
        for (const auto& [object, type] : requirement.objects) {
            ASSERT_TRUE(types.count(object)) << object;
            if (!type.empty()) {
                EXPECT_EQ(types[object], type) << object;
            }
        }
        std::map<std::string, int> frameOf;
        // labelsOf is ordered by frame and emplace keeps the first entry, so a label set on
        // several frames counts from its earliest.
        for (const auto& [frame, label] : labelsOf(document.value("frame_labels", ""))) frameOf.emplace(label, frame);
        for (const auto& label : requirement.labels) EXPECT_TRUE(frameOf.count(label)) << label;
        for (const auto& prefix : requirement.labelPrefixes) {
            bool found = false;
            // rfind with position 0 can match at the start alone, which makes it a prefix test.
            for (const auto& entry : frameOf) found |= entry.first.rfind(prefix, 0) == 0;
            EXPECT_TRUE(found) << prefix;
        }
        for (const auto& [label, count] : requirement.framesAfter) {
            ASSERT_TRUE(frameOf.count(label)) << label;
            // With 24 frames in all and the label on 12, 12 frames follow it.
            EXPECT_GE(total - frameOf[label], count) << label;
        }
        EXPECT_GE(total, requirement.minFrames);
    }
}

TEST_F(PackageReadBack, EveryLayoutHoldsTheObjectsLabelsAndFramesItsSourceGives) {
    const std::string folder = std::string(SOLVANE_SOURCE_DIR) + "/assets/layouts";
    int layouts = 0;
    for (const auto& [asset, body] : assets_) {
        if (asset.size() < 5 || asset.compare(asset.size() - 4, 4, ".zip") != 0) continue;
        const std::string name = asset.substr(0, asset.size() - 4);
        const std::string path = folder + "/" + name + ".lay";
        // Archives without a layout source of the same name are left out; the count at the end
        // makes sure that enough were compared.
        if (!std::ifstream(path)) continue;
        SCOPED_TRACE(name);
        ++layouts;
        LayoutSource source;
        readLayoutSource(path, folder + "/fragments", source);
        const nlohmann::json document = layout(name);
        ASSERT_TRUE(document.is_object());
        std::vector<std::string> objects;
        int total = 0;
        for (const auto& object : document["objects"]) {
            objects.push_back(object.value("name", ""));
            total = std::max(total, pieceCount(object.value("frames", "")));
        }
        EXPECT_EQ(objects, source.objects);
        EXPECT_EQ(labelsOf(document.value("frame_labels", "")), source.labels);
        // 0 stands for a source that declares no frame count, and then there is nothing to
        // compare.
        if (source.frames > 0) {
            EXPECT_EQ(total, source.frames);
        }
    }
    EXPECT_GE(layouts, 5);
}

TEST_F(PackageReadBack, ButtonsCarryBothImagesAndTextsAFontSize) {
    for (const auto& [asset, body] : assets_) {
        if (asset.size() < 5 || asset.compare(asset.size() - 4, 4, ".zip") != 0 || asset.rfind("lang_", 0) == 0) continue;
        const std::string name = asset.substr(0, asset.size() - 4);
        Entries images;
        const nlohmann::json document = layout(name, &images);
        if (!document.is_object()) continue;  // a one-entry data archive
        SCOPED_TRACE(name);
        for (const auto& object : document["objects"]) {
            const std::string type = object.value("type", "");
            if (type == "button") {
                // A button's picture may come with its layout or lie loose among the assets.
                EXPECT_TRUE(images.count(object.value("up", "")) || assets_.count(object.value("up", "")));
                EXPECT_TRUE(images.count(object.value("down", "")) || assets_.count(object.value("down", "")));
            } else if (type == "text") {
                EXPECT_GT(object.value("fontSize", 0.0), 0.0) << object.value("name", "");
            }
        }
        for (const auto& [image, bytes] : images) {
            if (image == "layout.json") continue;
            // The layout's name in front keeps pictures from different layouts from clashing.
            EXPECT_EQ(image.rfind(name + "_", 0), 0u) << image;
            // A PNG has these letters right after its first byte, and a JFIF file has its mark
            // within the first 16. A mark that is not found gives npos, which is not below 16 and
            // so fails.
            EXPECT_EQ(bytes.compare(1, 3, "PNG") == 0 || bytes.find("JFIF") < 16, true) << image;
        }
    }
}

TEST_F(PackageReadBack, ConnectionWarningHoldsAtStopAndPlaysOn) {
    const nlohmann::json document = layout("VyrConnectionWarningPopup");
    ASSERT_TRUE(document.is_object());
    const auto labels = labelsOf(document["frame_labels"].get<std::string>());
    EXPECT_EQ(labels.at(12), "stop");
    // The hold on 12 is the middle of 24 frames, so 12 more remain to play once it goes on.
    EXPECT_EQ(pieceCount(document["objects"][0]["frames"].get<std::string>()), 24);
    EXPECT_EQ(document["stageSize"], "{720,1140}");
}

TEST_F(PackageReadBack, EnglishPackCarriesTheTextsWhoseDefaultIsEmpty) {
    Entries pack = readZipBytes(assets_["lang_en.zip"], "lang_en.zip");
    ASSERT_EQ(pack.size(), 1u);
    const std::string& xml = pack["lang_en.xml"];
    xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "noname.xml", nullptr, 0);
    ASSERT_NE(doc, nullptr);
    xmlNode* root = xmlDocGetRootElement(doc);
    xmlChar* language = xmlGetProp(root, reinterpret_cast<const xmlChar*>("language"));
    EXPECT_STREQ(reinterpret_cast<char*>(language), "en");
    xmlFree(language);
    std::map<std::string, std::string> keys;
    collectKeys(root, "", keys);
    // The keys and texts are copies by now, so the tree can go before they are checked.
    xmlFreeDoc(doc);
    EXPECT_EQ(keys["beatBossButton.boss_mega_txt"], "FIGHT MEGA BOSS");
    EXPECT_EQ(keys["beatBossButton.boss_normal_txt"], "FIGHT BOSS");
    for (const auto& [key, text] : keys) {
        EXPECT_GE(key.size(), 5u) << key;
        EXPECT_EQ(text.find('%'), std::string::npos) << key;
    }
}

class PackagedLanguage : public ::testing::Test {
protected:
    void SetUp() override {
        // The manager is a singleton, so it is destroyed before the device language, servers and
        // package path are set; the next sharedManager() call builds it under these settings.
        LanguageManager::destroyForTesting();
        FakeDevice::use("en", "GB");
        useNoServers();
        FileUtil::setPackagePath(SOLVANE_PACKAGE_ZIP);
        // Entries cached by an earlier test could otherwise answer in place of this package.
        FileUtil::purgeCachedEntries();
    }
    void TearDown() override { LanguageManager::destroyForTesting(); }

    // Built before SetUp and destroyed after TearDown, so the folders exist for as long as a
    // manager made by a test.
    FreshFolders folders;
};

TEST_F(PackagedLanguage, TheEnglishPackParsesAndAnswersItsTexts) {
    Entries package = readWithZipFile(SOLVANE_PACKAGE_ZIP);
    Entries pack = readZipBytes(package["assets/lang_en.zip"], "lang_en.zip");
    const std::string& xml = pack["lang_en.xml"];
    ASSERT_FALSE(xml.empty());
    LanguageManager* manager = LanguageManager::sharedManager();
    EXPECT_EQ(1, manager->parse(reinterpret_cast<const unsigned char*>(xml.data()), xml.size()));
    EXPECT_EQ("en", manager->getLastDownloadedLanguageCode());
    EXPECT_TRUE(manager->getExistsOnServer("beatBossButton.boss_mega_txt"));
    // The default differs from the pack in its case, so the capitals prove that the answer came
    // from the pack.
    EXPECT_EQ("FIGHT MEGA BOSS", manager->getText("beatBossButton.boss_mega_txt", "Fight mega boss"));
}

TEST_F(PackagedLanguage, AFirstStartLoadsTheEnglishPackFromThePackage) {
    // Nothing is parsed by hand in this test: asking for the manager is all that happens before
    // the pack must be in the writable folder and its texts available.
    LanguageManager* manager = LanguageManager::sharedManager();
    EXPECT_TRUE(fileExists(folders.writable + "__lang_en.zip"));
    EXPECT_TRUE(manager->getExistsOnServer("beatBossButton.boss_normal_txt"));
    // With an empty default, the text can come from nowhere but the loaded pack.
    EXPECT_EQ("FIGHT BOSS", manager->getText("beatBossButton.boss_normal_txt", ""));
    EXPECT_EQ("FIGHT MEGA BOSS", manager->getText("beatBossButton.boss_mega_txt", ""));
}

}  // namespace
