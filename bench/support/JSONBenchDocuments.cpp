/*
 * Supplies the JSON texts the benches read, each built on first use and then kept in a static, so
 * repeated calls cost nothing and hand out the same bytes. The saved states are made by filling a
 * local KUserManager and asking it for its text; the shuffled one is derived from the parsed saved
 * text. Random values come from generators with fixed seeds, so a build draws the same ones in
 * each run. The two write methods put a saved state where the user store looks for its file.
 */
#include "bench/support/JSONBenchDocuments.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "foundation/FileUtil.h"
#include "foundation/JSONObject.h"
#include "foundation/JSONValue.h"
#include "foundation/SimpleJSON.h"
#include "state/KUserManager.h"
#include "tests/support/TempFolder.h"

namespace {

std::string numbered(const char* stem, int index) { return std::string(stem) + std::to_string(index); }

// A large number in the stored text form of the game's big numbers.
std::string bigNumberText(std::mt19937& random) {
    // The parts are not padded: 234, 5 and 45 give "234.5e75". Exponents run from 30 to 229.
    return std::to_string(random() % 1000) + "." + std::to_string(random() % 100000000) + "e" +
           std::to_string(30 + random() % 200);
}

// The value's text with the keys of every object in a random order.
void appendShuffled(const JSONValue& value, std::string& out, std::mt19937& random) {
    // Arrays keep their order, since it carries meaning in JSON; only the objects inside them are
    // shuffled.
    if (value.IsArray()) {
        out += '[';
        const auto& items = value.AsArray();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i) out += ',';
            appendShuffled(*items[i], out, random);
        }
        out += ']';
        return;
    }
    if (!value.IsObject()) {
        value.appendTo(out);
        return;
    }
    // Points at the entries instead of copying them, so the tree must stay unchanged while this
    // runs.
    std::vector<const JSONObject::Entry*> entries;
    for (const auto& entry : value.AsObject()) entries.push_back(&entry);
    std::shuffle(entries.begin(), entries.end(), random);
    out += '{';
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i) out += ',';
        // No quotes are added here, so the key's quotes as well as its escapes come from this
        // call.
        out += JSONValue::StringifyString(entries[i]->first);
        out += ':';
        // The one generator runs through the whole walk, so an object's order depends on
        // everything written before it.
        appendShuffled(*entries[i]->second, out, random);
    }
    out += '}';
}

}  // namespace

const char* JSONBenchDocuments::name(Kind kind) {
    switch (kind) {
        case DATA_FILE: return "DataFile";
        case LAYOUT: return "Layout";
        case SAVED_STATE: return "SavedState";
        case SHUFFLED_STATE: return "ShuffledSavedState";
        // Every kind not listed counts as synthetic, as it does in `text`, so name and text agree.
        default: return "Synthetic";
    }
}

// The first call builds all five texts, whichever kind is asked for, so make it outside a timed
// loop. The references stay good for the rest of the run.
const std::string& JSONBenchDocuments::text(Kind kind) {
    static const std::string data = readFile(std::string(SOLVANE_SOURCE_DIR) + "/assets/data/preloader.json");
    static const std::string layout =
        FileUtil::getFileDataFromZip((std::string(SOLVANE_PACKAGE_DIR) + "/VyrIntroductionPage.zip").c_str(),
                                     "layout.json")
            .toString();
    static const std::string saved = makeSavedState();
    static const std::string synthetic = makeSynthetic();
    // Must come after `saved`, whose text it reorders.
    static const std::string shuffled = makeShuffled(saved);
    switch (kind) {
        case DATA_FILE: return data;
        case LAYOUT: return layout;
        case SAVED_STATE: return saved;
        case SHUFFLED_STATE: return shuffled;
        default: return synthetic;
    }
}

const std::string& JSONBenchDocuments::folder() {
    static const std::string path = testenv::makeProcessTempFolder("solvane-bench");
    // Every time: another bench's set-up may have moved the folders since.
    FileUtil::setWriteablePath(path);
    FileUtil::setCachePath(path);
    return path;
}

std::string JSONBenchDocuments::writeSavedStateFile() {
    // Called for its effect: the folders have to be set before the user file's path is asked for.
    folder();
    const std::string path = KUserManager::getUserFilePath();
    const std::string& saved = text(SAVED_STATE);
    FileUtil::writeFileDataToDisk(path.c_str(), saved.data(), static_cast<long>(saved.size()));
    return path;
}

std::string JSONBenchDocuments::writeLargeSavedStateFile() {
    folder();
    const std::string path = KUserManager::getUserFilePath();
    const std::string& saved = largeSavedState();
    FileUtil::writeFileDataToDisk(path.c_str(), saved.data(), static_cast<long>(saved.size()));
    return path;
}

// Kept apart from the texts in `text`, so the large document is built only for a bench that wants
// it.
const std::string& JSONBenchDocuments::largeSavedState() {
    static const std::string text = makeLargeSavedState();
    return text;
}

// Gives the same data as `text` with the keys of its objects reordered, or an empty string if the
// text does not parse.
std::string JSONBenchDocuments::makeShuffled(const std::string& text) {
    std::unique_ptr<JSONValue> tree(SimpleJSON::Parse(text.c_str()));
    std::string out;
    std::mt19937 random(37);
    if (tree) appendShuffled(*tree, out, random);
    return out;
}

std::string JSONBenchDocuments::makeLargeSavedState() {
    // Years of a collector's play: per-item states, counts, timestamps and big numbers under
    // numbered keys, with the save's identity, so that loading it changes nothing.
    std::mt19937 random(68);
    std::vector<std::string> keys;
    const std::size_t count = 3300000;
    const char* const endings[] = {"_s", "_p", "_t", "_v"};
    keys.reserve(count);
    // Four keys to each number: q0_s, q0_p, q0_t, q0_v, then q1_s, up to q824999_v. The memory
    // bench looks for q0_s to tell whether the load worked.
    for (std::size_t i = 0; i < count; ++i) keys.push_back("q" + std::to_string(i / 4) + endings[i % 4]);
    // Set in key order, as the reader would place them, and before the identity's later keys.
    std::sort(keys.begin(), keys.end());
    KUserManager store;
    for (const std::string& key : keys) {
        // The key's last letter picks the kind of value: s a state from 0 to 3, p a count below
        // 100000, t a timestamp, and v a big number as text.
        switch (key.back()) {
            case 's': store.setIntValueForKey(static_cast<int>(random() % 4), key, true); break;
            case 'p': store.setIntValueForKey(static_cast<int>(random() % 100000), key, true); break;
            case 't': store.setLongValueForKey(1700000000 + static_cast<long>(random() % 9000000), key); break;
            default: store.setStringValueForKey(bigNumberText(random), key); break;
        }
    }
    // Sorts after all the q keys, so it too is added in key order.
    store.setLongValueForKey(1700000000, "start_time");
    store.getUserFileUUID();
    return store.getUserFileJSONString();
}

// Opened in binary mode, so the bytes come through unchanged.
std::string JSONBenchDocuments::readFile(const std::string& path) {
    return FileUtil::getFileData(path.c_str(), "rb").toString();
}

std::string JSONBenchDocuments::makeSavedState() {
    // A player some months in: every hero and power levelled, most quests and achievements
    // done, the island built up, statistics and timestamps everywhere.
    std::mt19937 random(2026);
    // A store of its own, so filling it does not touch the shared manager's.
    KUserManager store;
    store.getUserFileUUID();  // the save's identity with its check value and version
    store.setLongValueForKey(1700000000, "start_time");
    // The load benches look for this key to tell whether the save was read, so it has to stay.
    store.setStringValueForKey(bigNumberText(random), "credits");
    store.setStringValueForKey(bigNumberText(random), "lifetime_credits");
    store.setLongValueForKey(987654321, "user_prestige");
    // Six keys for each hero, 600 in all, the last of them a nested object.
    for (int hero = 1; hero <= 100; ++hero) {
        const std::string prefix = numbered("hero_", hero);
        store.setIntValueForKey(static_cast<int>(random() % 5000) + 1, prefix + "_level");
        store.setIntValueForKey(static_cast<int>(random() % 40), prefix + "_rank");
        store.setStringValueForKey(bigNumberText(random), prefix + "_dps");
        store.setLongValueForKey(1700000000 + static_cast<long>(random() % 9000000), prefix + "_unlocked_at");
        store.setBoolValueForKey(random() % 2 == 0, prefix + "_favourite");
        JSONObject skills;
        for (int skill = 0; skill < 8; ++skill) {
            skills.setIntValueForKey(static_cast<int>(random() % 25), numbered("skill_", skill));
        }
        // The quotes and the accented letters make reader and writer handle more than plain ASCII
        // text.
        skills.setStringValueForKey("Hélène \"the bold\" / Île", "nickname");
        store.setObjectValueForKey(prefix + "_skills", skills);
    }
    for (int power = 1; power <= 700; ++power) {
        JSONObject state;
        state.setIntValueForKey(static_cast<int>(random() % 300) + 1, "level");
        state.setStringValueForKey(bigNumberText(random), "cost");
        // Eighths are exact in binary, so 999 gives 124.875 with no rounding.
        state.setFloatValueForKey(static_cast<float>(random() % 1000) / 8.0f, "multiplier");
        store.setObjectValueForKey(numbered("power_", power), state);
    }
    for (int quest = 1; quest <= 1050; ++quest) {
        const std::string prefix = numbered("quest_", quest);
        store.setIntValueForKey(static_cast<int>(random() % 4), prefix + "_state");
        store.setIntValueForKey(static_cast<int>(random() % 100000), prefix + "_progress");
        store.setLongValueForKey(1700000000 + static_cast<long>(random() % 9000000), prefix + "_done_at");
    }
    for (int stat = 1; stat <= 520; ++stat) {
        // Values reach 4,294,967,295, the generator's highest, which is more than an int holds;
        // hence the long setter.
        store.setLongValueForKey(static_cast<long>(random() % 100000000000LL), numbered("stat_", stat));
    }
    for (int item = 1; item <= 210; ++item) {
        JSONObject placed;
        placed.setIntValueForKey(item, "id");
        // Positions run from -1000.0 to 999.9 in tenths: a draw of 12345 gives 234.5. Most tenths
        // are not exact in binary, unlike the multipliers above.
        placed.setFloatValueForKey(static_cast<float>(random() % 20000) / 10.0f - 1000.0f, "x");
        placed.setFloatValueForKey(static_cast<float>(random() % 20000) / 10.0f - 1000.0f, "y");
        placed.setIntValueForKey(static_cast<int>(random() % 4), "rotation");
        std::vector<JSONValue*> upgrades;
        for (int i = 0; i < 6; ++i) upgrades.push_back(new JSONValue(static_cast<int>(random() % 10)));
        // The vector moves into the array value and its raw pointers go with it; nothing here
        // deletes them.
        placed.setValueForKey(new JSONValue(std::move(upgrades)), "upgrades");
        store.setObjectValueForKey(numbered("island_item_", item), placed);
    }
    for (int set = 0; set < 42; ++set) {
        const std::string key = numbered("collected_", set);
        // Steps of 1 to 3 leave gaps in the indices, so each set holds about 200 of its 400.
        for (int index = 0; index < 400; index += 1 + static_cast<int>(random() % 3)) {
            store.setHasCollectedSpecificThing(key, index, static_cast<int>(random() % 64));
        }
    }
    for (int location = 1; location <= 350; ++location) {
        store.setIntValueForKey(static_cast<int>(random() % 10) + 1, numbered("location_stage_", location));
    }
    return store.getUserFileJSONString();
}

std::string JSONBenchDocuments::makeSynthetic() {
    // Content-download records: keys in no order, nested objects and arrays, texts with escapes
    // and non-ASCII letters, integers, decimals, exponents, bools and nulls.
    std::mt19937 random(7);
    // The draw below is random() % 8, so it has to change with the length of this list.
    const char* names[] = {"Halvard", "Castrel", "Mirelle", "Quillan", "Vyr", "Lumora", "Ōsaki", "Zoë"};
    std::string out = "{\"version\":3,\"records\":[";
    const std::size_t target = 5200 * 1024;
    // The size is tested before each record, so the text ends a little past 5,324,800 bytes, with
    // its last record whole.
    for (int record = 0; out.size() < target; ++record) {
        // Written before each record but the first, so no comma is left hanging at the end.
        if (record) out += ',';
        out += "{\"name\":\"";
        out += names[random() % 8];
        // The doubled backslashes leave JSON escapes in the text: for record 5 a parser reads the
        // name, then "5" in quotes, then café and a line break.
        out += " \\\"";
        out += std::to_string(record);
        out += "\\\" caf\\u00e9\\n\",\"id\":";
        out += std::to_string(record);
        out += ",\"weight\":";
        out += std::to_string(random() % 1000) + "." + std::to_string(random() % 1000);
        out += ",\"scale\":";
        // The first digit is 1 to 9 and the exponent 0 to -7, as in 3.14e-2, so the reader meets
        // exponents too.
        out += std::to_string(random() % 9 + 1) + "." + std::to_string(random() % 100) + "e-" +
               std::to_string(random() % 8);
        out += ",\"enabled\":";
        out += random() % 2 ? "true" : "false";
        out += ",\"parent\":null,\"tags\":[\"boss\",\"event_";
        out += std::to_string(random() % 50);
        out += "\",\"a/b\"],\"rewards\":{\"gems\":";
        out += std::to_string(random() % 500);
        out += ",\"credits\":\"";
        // Stands in quotes, so a reader takes it as a string and not as a number.
        out += bigNumberText(random);
        out += "\",\"chest\":{\"kind\":";
        out += std::to_string(random() % 6);
        out += ",\"odds\":[0.5,0.25,0.125,";
        // Three fractions and then a whole number from 0 to 99, so one array mixes both forms. The
        // braces close the chest and the rewards.
        out += std::to_string(random() % 100) + "]}}";
        out += ",\"description\":\"A long text that a translator wrote for record ";
        out += std::to_string(record);
        out += ", with a tab\\tand a line break\\r\\n in it.\",\"created\":";
        out += std::to_string(1700000000 + random() % 9000000);
        out += "}";
    }
    out += "]}";
    return out;
}
