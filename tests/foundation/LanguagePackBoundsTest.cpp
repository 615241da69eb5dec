#include <gtest/gtest.h>

#include <random>

#include "foundation/LanguageManager.h"
#include "tests/foundation/LanguageTestSupport.h"

namespace {

// Packs of what no real pack holds: XML inflating to megabytes, keys nested deep or grown long.
class LanguagePackBounds : public EnglishLanguageTest {
protected:
    // A pack of the texts whose XML is padded with a comment to exactly `size` bytes; the padding
    // is letters at random (compressing as text does) or one repeated letter.
    static std::string paddedXml(const std::vector<std::pair<std::string, std::string>>& texts, std::size_t size,
                                 bool random) {
        const std::string xml = packXml("en", "20", texts);
        const std::size_t fixed = xml.size() + std::string("<!--  -->").size();
        EXPECT_GT(size, fixed);
        std::string padding(size - fixed, 'a');
        std::mt19937 letters(7);
        if (random) {
            for (char& c : padding) c = static_cast<char>('a' + letters() % 26);
        }
        return xml + "<!-- " + padding + " -->";
    }
    static int parse(LanguageManager* manager, const std::string& xml) {
        return manager->parse(reinterpret_cast<const unsigned char*>(xml.data()), xml.size());
    }
};

// The downloaded copy is read at every start: past the limit, or at an absurd ratio to its
// archive, it is refused before inflating and deleted, and the packaged pack speaks instead.
TEST_F(LanguagePackBounds, ADownloadedPackInflatingPastTheLimitIsRefusedAndDeleted) {
    const std::size_t limit = LanguageManager::MAX_PACK_SIZE;
    struct Case { const char* what; std::size_t size; bool random; bool accepted; };
    const Case cases[] = {
        {"at the limit", limit, true, true},
        {"a byte past the limit", limit + 1, true, false},
        {"20 MiB", 20u << 20, false, false},
        {"under the limit at an absurd ratio", limit - 4096, false, false},
        {"under 1 MiB at any ratio", 1u << 20, false, true},
    };
    const std::vector<std::pair<std::string, std::string>> texts = {{"menus.misc.ok", "Downloaded OK"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LanguageManager::destroyForTesting();
        makePackage({{"lang_en.zip", packArchive(folders.base, "lang_en.xml", packXml("en", "10", {{"menus.misc.ok", "Packaged OK"}}))}});
        const std::string downloaded = packArchive(folders.base, "lang_en.xml", paddedXml(texts, c.size, c.random));
        writeWholeFile(folders.writable + "lang_en.zip", downloaded);
        FileUtil::purgeCachedEntries();
        LanguageManager* manager = LanguageManager::sharedManager();
        EXPECT_EQ(c.accepted ? "Downloaded OK" : "Packaged OK", manager->getText("menus.misc.ok", "OK"));
        if (c.accepted) {
            EXPECT_EQ(downloaded, readWholeFile(folders.writable + "lang_en.zip"));
        } else {
            EXPECT_FALSE(fileExists(folders.writable + "lang_en.zip"));
        }
    }
}

TEST_F(LanguagePackBounds, KeysNestedPastTheBoundsAreSkippedAndTheRestApplied) {
    const std::string longId(LanguageManager::MAX_KEY_LENGTH - 11, 'x');  // "menus.misc." before it
    struct Case { std::string key; bool applied; };
    std::vector<Case> cases = {
        {"menus.misc.ok", true},
        {"a1.a2.a3.a4.a5.a6.a7.a8", true},
        {"b1.b2.b3.b4.b5.b6.b7.b8.b9", false},
        {"menus.misc." + longId, true},
        {"menus.misc." + longId + "y", false},
        {"menus.misc." + longId + "y.z", false},
    };
    ASSERT_EQ(LanguageManager::MAX_KEY_DEPTH, 8u);
    std::vector<std::pair<std::string, std::string>> texts;
    for (const Case& c : cases) texts.push_back({c.key, "text of " + c.key});
    LanguageManager* manager = LanguageManager::sharedManager();
    EXPECT_EQ(1, parse(manager, packXml("en", "5", texts)));
    for (const Case& c : cases) {
        EXPECT_EQ(c.applied, manager->getExistsOnServer(c.key)) << c.key;
        if (c.applied) continue;
        // A skipped text lands under no other key either.
        for (const auto& text : manager->getTextsWithPrefix("")) EXPECT_NE(text.second, "text of " + c.key) << text.first;
    }
}

TEST_F(LanguagePackBounds, AKeyStartsAfterTheNearestElementWithoutAnId) {
    const std::string xml =
        "<data language=\"en\" updated=\"5\"><node id=\"menus\"><group><node id=\"misc\"><node id=\"ok\">Reset</node>"
        "</node></group><node id=\"misc\"><node id=\"two\">Whole</node></node></node>"
        "<node id=\"abc\">Short</node><node id=\"\"><node id=\"tail\"><node id=\"end\">Empty id</node></node></node></data>";
    LanguageManager* manager = LanguageManager::sharedManager();
    EXPECT_EQ(1, parse(manager, xml));
    EXPECT_EQ("Reset", manager->getText("misc.ok", ""));
    EXPECT_FALSE(manager->getExistsOnServer("menus.misc.ok"));
    EXPECT_EQ("Whole", manager->getText("menus.misc.two", ""));
    EXPECT_EQ("Empty id", manager->getText("tail.end", ""));
    // Keys of fewer than four characters are no key: the text is kept under the empty one.
    EXPECT_FALSE(manager->getExistsOnServer("abc"));
    EXPECT_TRUE(manager->getExistsOnServer(""));
}

}  // namespace
