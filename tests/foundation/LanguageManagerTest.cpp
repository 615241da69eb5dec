/*
 * Checks how the language manager picks a language, takes in packs, answers text lookups, writes
 * its logs and judges countries and version strings. A pack is built as XML and either handed
 * straight to parse or zipped and laid out as a packaged, installed or downloaded file. The shared
 * manager loads what it finds when sharedManager is first called, so a test puts its device,
 * package and files in place before that call. Manager, device and listener are process-wide,
 * which is why the fixture resets them around the tests.
 */
#include <gtest/gtest.h>

#include "foundation/ApplicationUtil.h"
#include "foundation/HttpClient.h"
#include "foundation/LanguageManager.h"
#include "tests/foundation/LanguageTestSupport.h"

namespace {

// The listener is a plain function with no state of its own, so its calls gather here, and SetUp
// empties the list to keep one test's calls out of the next.
std::vector<std::pair<std::string, std::string>> g_unableToBuy;
void recordUnableToBuy(const std::string& title, const std::string& description) {
    g_unableToBuy.push_back({title, description});
}

class LanguageManagerTest : public ::testing::Test, public LanguageFixtureBase {
protected:
    void SetUp() override {
        // The old manager goes first, so that the next sharedManager call builds one under the
        // device and servers set below.
        LanguageManager::destroyForTesting();
        FakeDevice::use("en", "GB");
        useNoServers();
        g_unableToBuy.clear();
        LanguageManager::setUnableToBuyListener(recordUnableToBuy);
    }
    void TearDown() override {
        LanguageManager::destroyForTesting();
        LanguageManager::setUnableToBuyListener(nullptr);
    }

    // Returns the bytes of the archive, not a path: the caller decides whether they become a
    // packaged, installed or downloaded file. The scratch archive itself stays in the base folder.
    std::string pack(const std::string& code, const std::string& updated,
                     const std::vector<std::pair<std::string, std::string>>& texts) {
        return packArchive(folders.base, "lang_" + code + ".xml", packXml(code, updated, texts));
    }
};

TEST_F(LanguageManagerTest, TheLanguageFollowsTheDeviceWithFixedFallbacks) {
    struct Case { const char* language; const char* country; const char* chosen; };
    // One manager serves all the cases, so the preferred language has to be worked out from the
    // device at each call, not remembered from creation. A country refines the language only where
    // packs differ by it: "fr" with "ca" is still "fr", while "zh" with "CN" is "zhs". Case is
    // ignored, and an unsupported "sv" or an empty language ends at "en".
    for (Case c : {Case{"pt", "BR", "pt-br"}, Case{"pt", "", "pt-br"}, Case{"fr", "fr", "fr"}, Case{"fr", "ca", "fr"},
                   Case{"zh", "CN", "zhs"}, Case{"zht", "", "zht"}, Case{"sv", "SE", "en"}, Case{"", "", "en"},
                   Case{"DE", "at", "de"}}) {
        FakeDevice::use(c.language, c.country);
        EXPECT_EQ(c.chosen, LanguageManager::sharedManager()->getPreferredLanguage()) << c.language << "-" << c.country;
    }
    FakeDevice::use("zh", "");
    EXPECT_EQ("zhs", LanguageManager::sharedManager()->getLanguageCode());
}

TEST_F(LanguageManagerTest, APackStoresItsTextsUnderTheIdsOfTheirNodes) {
    LanguageManager* manager = LanguageManager::sharedManager();
    // The node "b" inside "a" makes the key "a.b", three characters and so too short to be one;
    // its text goes under the empty key. The "menus" branch appears twice to show that a later one
    // adds to the earlier. The language "EN" comes back in lower case.
    std::string xml = "<data language=\"EN\" updated=\"20\"><node id=\"menus\"><node id=\"misc\"><node id=\"ok\">OK</node>"
                      "</node></node><node id=\"a\"><node id=\"b\">short</node></node>"
                      "<node id=\"menus\"><node id=\"misc\"><node id=\"two\">one\r\ntwo\rthree</node></node></node></data>";
    EXPECT_EQ(1, manager->parse(reinterpret_cast<const unsigned char*>(xml.data()), xml.size()));
    EXPECT_EQ("OK", manager->getText("menus.misc.ok", "Okay"));
    EXPECT_TRUE(manager->getExistsOnServer("menus.misc.ok"));
    EXPECT_EQ("en", manager->getLastDownloadedLanguageCode());
    EXPECT_EQ("20", manager->getLastUpdated());
    EXPECT_TRUE(manager->getExistsOnServer(""));
    EXPECT_FALSE(manager->getExistsOnServer("a.b"));
    // Both "\r\n" and a lone "\r" end up as a single "\n".
    EXPECT_EQ("one\ntwo\nthree", manager->getText("menus.misc.two", ""));
}

TEST_F(LanguageManagerTest, UnreadableBytesAreNoPackAndChangeNothing) {
    LanguageManager* manager = LanguageManager::sharedManager();
    // Nothing, plain text, and XML that stops before its elements are closed.
    for (std::string bytes : {std::string(""), std::string("not xml at all"), std::string("<data><node id=\"x\">")}) {
        EXPECT_EQ(0, manager->parse(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) << bytes;
    }
    // The length claims ten bytes behind a null pointer, so the pointer has to be checked before
    // anything is read.
    EXPECT_EQ(0, manager->parse(nullptr, 10));
    EXPECT_EQ("Hello", manager->getText("menus.x.y", "Hello"));
}

TEST_F(LanguageManagerTest, APackNeverExpandsExternalEntitiesOrReachesOut) {
    // The file really exists and is readable, so its content staying out of the texts cannot be
    // put down to a bad path.
    std::string secretPath = folders.base + "secret.txt";
    writeWholeFile(secretPath, "SECRET-CONTENT");
    std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE data [<!ENTITY leak SYSTEM \"file://" + secretPath +
                      "\">]><data language=\"en\" updated=\"5\"><node id=\"menus\"><node id=\"misc\">"
                      "<node id=\"leak\">before &leak; after</node></node></node></data>";
    LanguageManager* manager = LanguageManager::sharedManager();
    // The result is left open: the pack may be refused or taken without the entity's content. What
    // counts is that no stored text holds it, and the empty prefix below asks for them all.
    manager->parse(reinterpret_cast<const unsigned char*>(xml.data()), xml.size());
    for (const auto& text : manager->getTextsWithPrefix("")) {
        EXPECT_EQ(std::string::npos, text.second.find("SECRET-CONTENT")) << text.first;
    }
}

TEST_F(LanguageManagerTest, AMissingKeyKeepsItsFirstDefaultAndIsLoggedOnce) {
    LanguageManager* manager = LanguageManager::sharedManager();
    EXPECT_EQ("Hello", manager->getText("menus.x.y", "Hello"));
    // The first default was stored under the key, so a later call with another default still gets
    // "Hello". Callers that share a key therefore share the default that came first.
    EXPECT_EQ("Hello", manager->getText("menus.x.y", "Bye"));
    manager->flushNotOnServerLOG();
    auto count = [](const std::string& text, const std::string& part) {
        int found = 0;
        // The search resumes one character after each match, so overlapping matches would count
        // too.
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
        return found;
    };
    std::string csv = readWholeFile(folders.writable + "_languageManagerNotOnServer.csv");
    EXPECT_EQ(1, count(csv, "menus.x.y,\"Hello\"\n"));
    EXPECT_EQ(0, count(csv, "Bye"));
    std::string xml = readWholeFile(folders.writable + "_languageManagerNotOnServer.xml");
    // The XML log keeps the whole dotted key as one id instead of nesting nodes, and ends its
    // lines with "\r\n" where the CSV uses "\n".
    EXPECT_EQ(1, count(xml, "\t<node id=\"menus.x.y\">Hello</node>\r\n"));
}

TEST_F(LanguageManagerTest, ShortKeysAndEmptyDefaultsGiveOneSpace) {
    LanguageManager* manager = LanguageManager::sharedManager();
    EXPECT_EQ(" ", manager->getText("k", "Hi"));
    EXPECT_EQ(" ", manager->getText("", "Hi"));
    EXPECT_EQ(" ", manager->getText("menus.a.b", ""));
    // The space given for the empty default one line earlier was kept as the first default, so
    // "Hello" comes too late.
    EXPECT_EQ(" ", manager->getText("menus.a.b", "Hello"));
}

TEST_F(LanguageManagerTest, LineBreakMarkersBecomeLineBreaksWhenHandedOut) {
    LanguageManager* manager = LanguageManager::sharedManager();
    std::string xml = packXml("en", "3", {{"menus.t.lines", "Line one [nl] Line two"}});
    manager->parse(reinterpret_cast<const unsigned char*>(xml.data()), xml.size());
    EXPECT_EQ("Line one\nLine two", manager->getText("menus.t.lines", ""));
    // The stored text keeps its marker. Only getText turns "[nl]", along with the spaces around
    // it, into a line break.
    EXPECT_EQ("Line one [nl] Line two", manager->getTextsWithPrefix("menus.t.")["menus.t.lines"]);
}

TEST_F(LanguageManagerTest, LayoutTestKeysAlwaysShowTheirDefault) {
    LanguageManager* manager = LanguageManager::sharedManager();
    std::string xml = packXml("en", "3", {{"menus.maxTest.title", "From the pack"}});
    // The pack does hold this key, so the default below wins over a real text and not merely over
    // a gap.
    manager->parse(reinterpret_cast<const unsigned char*>(xml.data()), xml.size());
    EXPECT_EQ("T", manager->getText("menus.maxTest.title", "T"));
}

TEST_F(LanguageManagerTest, TranslatableTextsNeedEnoughLetters) {
    struct Case { const char* text; bool valid; };
    // The rule is more than a letter count: "OK" passes with two letters, "Go!" fails with two,
    // and "%%" passes with none.
    for (Case c : {Case{"x2", false}, Case{"Go!", false}, Case{"Shop", true}, Case{"OK", true}, Case{"%", false},
                   Case{"%%", true}, Case{"10%", false}, Case{"+5", false}, Case{"X-ray vision", false},
                   Case{"DO THIS AND THAT AND SOME MORE STUFF please", false}, Case{"Buy 10", true}}) {
        EXPECT_EQ(c.valid, LanguageManager::isValidTranslatableText(c.text)) << c.text;
    }
}

TEST_F(LanguageManagerTest, ListedCountriesAreOutsideTheConsentRules) {
    // The rows mix a "\r\n" ending, a code without a name and a plain "\n", and each has to yield
    // a clean code.
    makePackage({{"GDPRWhitelist.csv", "US,United States\r\nCA\nJP,Japan\n"}});
    LanguageManager* manager = LanguageManager::sharedManager();
    EXPECT_FALSE(manager->isGDPRLocale("us"));
    EXPECT_FALSE(manager->isGDPRLocale("CA"));
    EXPECT_TRUE(manager->isGDPRLocale("de"));
    // A code that is not in the list falls under the rules, even one that is no country.
    EXPECT_TRUE(manager->isGDPRLocale("--"));
    // An empty argument stands for the device's own country, here the listed JP.
    FakeDevice::use("en", "JP");
    EXPECT_FALSE(manager->isGDPRLocale(""));
}

TEST_F(LanguageManagerTest, WithoutTheWhitelistEveryCountryIsUnderTheConsentRules) {
    // No package was made, so there is no list to read, and the same "US" that a list would exempt
    // is now covered.
    EXPECT_TRUE(LanguageManager::sharedManager()->isGDPRLocale("US"));
}

TEST_F(LanguageManagerTest, FirstStartMigratesThePackagedPackAndLoadsIt) {
    std::string packaged = pack("en", "10", {{"menus.misc.ok", "Packaged OK"}});
    makePackage({{"lang_en.zip", packaged}});
    LanguageManager* manager = LanguageManager::sharedManager();
    // The packaged archive is copied byte for byte under a "__" prefix. The name without the
    // prefix belongs to downloaded packs, so it must stay free here.
    EXPECT_EQ(packaged, readWholeFile(folders.writable + "__lang_en.zip"));
    EXPECT_EQ("Packaged OK", manager->getText("menus.misc.ok", "OK"));
    EXPECT_FALSE(fileExists(folders.writable + "lang_en.zip"));
    // An assertion that ends the test, because back() on an empty vector is undefined.
    ASSERT_FALSE(g_unableToBuy.empty());
    EXPECT_EQ("Unable to buy", g_unableToBuy.back().first);
}

TEST_F(LanguageManagerTest, AnOutdatedMigratedCopyIsReplacedWhenItsBytesDiffer) {
    std::string older = pack("en", "10", {{"menus.misc.ok", "Old OK!"}});
    std::string newer = pack("en", "11", {{"menus.misc.ok", "New OK!"}});
    // Equal sizes are the point of the test: a comparison by size alone would keep the old copy.
    // If compression ever made them differ, the test would stop here instead of passing for the
    // wrong reason.
    ASSERT_EQ(older.size(), newer.size());
    writeWholeFile(folders.writable + "__lang_en.zip", older);
    makePackage({{"lang_en.zip", newer}});
    EXPECT_EQ("New OK!", LanguageManager::sharedManager()->getText("menus.misc.ok", "OK"));
    EXPECT_EQ(newer, readWholeFile(folders.writable + "__lang_en.zip"));
}

TEST_F(LanguageManagerTest, ANewerDownloadedPackOverridesTheInstalledTexts) {
    std::string installed = folders.cache + "__installed/";
    FileUtil::createDirectoryAtPath(installed);
    writeWholeFile(installed + "lang_en.zip", pack("en", "10", {{"menus.misc.ok", "Packaged OK"}, {"menus.misc.only", "Only packaged"}}));
    // With a bundle folder the pack is read where it lies, so no "__" copy is made, as checked
    // below.
    FileUtil::setBundlePath(installed);
    writeWholeFile(folders.writable + "lang_en.zip", pack("en", "20", {{"menus.misc.ok", "Downloaded OK"}}));
    LanguageManager* manager = LanguageManager::sharedManager();
    EXPECT_EQ("Downloaded OK", manager->getText("menus.misc.ok", "OK"));
    // Packs are merged key by key: the downloaded one replaces "ok" and leaves the key it lacks as
    // installed.
    EXPECT_EQ("Only packaged", manager->getText("menus.misc.only", ""));
    EXPECT_FALSE(fileExists(folders.writable + "__lang_en.zip"));
    EXPECT_EQ("20", manager->getLastUpdated());
}

TEST_F(LanguageManagerTest, AfterADownloadedPackOnlyNewerPacksApply) {
    writeWholeFile(folders.writable + "lang_en.zip", pack("en", "20", {{"menus.misc.ok", "Twenty"}}));
    LanguageManager* manager = LanguageManager::sharedManager();
    std::string same = packXml("en", "20", {{"menus.misc.ok", "Same stamp"}});
    // The result 1 says that the pack was readable, not that its texts were applied: stamp 20 is
    // not newer than the downloaded 20, so "Twenty" stays. Stamp 21 below does replace it.
    EXPECT_EQ(1, manager->parse(reinterpret_cast<const unsigned char*>(same.data()), same.size()));
    EXPECT_EQ("Twenty", manager->getText("menus.misc.ok", ""));
    std::string newer = packXml("en", "21", {{"menus.misc.ok", "Twenty-one"}});
    EXPECT_EQ(1, manager->parse(reinterpret_cast<const unsigned char*>(newer.data()), newer.size()));
    EXPECT_EQ("Twenty-one", manager->getText("menus.misc.ok", ""));
}

TEST_F(LanguageManagerTest, TheFrenchPackIsChosenOnAFrenchDevice) {
    FakeDevice::use("fr", "FR");
    makePackage({{"lang_en.zip", pack("en", "1", {{"menus.misc.ok", "OK"}})},
                 {"lang_fr.zip", pack("fr", "1", {{"menus.misc.ok", "D'accord"}})}});
    EXPECT_EQ("D'accord", LanguageManager::sharedManager()->getText("menus.misc.ok", "OK"));
    EXPECT_TRUE(fileExists(folders.writable + "__lang_fr.zip"));
}

TEST_F(LanguageManagerTest, TheAllTextsLogsListEveryTextInKeyOrder) {
    LanguageManager* manager = LanguageManager::sharedManager();
    // The keys are given in reverse order, so the sorted log cannot come from insertion order.
    std::string xml = packXml("en", "4", {{"menus.b.say", "He said \"hi\""}, {"menus.a.two", "one\r\ntwo"}});
    manager->parse(reinterpret_cast<const unsigned char*>(xml.data()), xml.size());
    LanguageManager::LOGCSV = true;
    manager->onLanguageUpdated();
    // The flag is static and outlives the manager, so it is switched off again before later tests
    // run.
    LanguageManager::LOGCSV = false;
    std::string csv = readWholeFile(folders.writable + "_languageManagerAll.csv");
    EXPECT_EQ(0u, csv.find("ID,TEXT\n"));
    std::size_t two = csv.find("menus.a.two,\"one\ntwo\"\n");
    // CSV doubles the quotes inside a quoted field: He said "hi" becomes "He said ""hi""".
    std::size_t say = csv.find("menus.b.say,\"He said \"\"hi\"\"\"\n");
    EXPECT_NE(std::string::npos, two);
    // Both positions are checked before they are compared, since npos is the largest value and a
    // missing second row would still satisfy the order check.
    EXPECT_NE(std::string::npos, say) << csv;
    EXPECT_LT(two, say);
    std::string all = readWholeFile(folders.writable + "_languageManagerAll.xml");
    // The header carries a stamp of its own, not the pack's "4".
    EXPECT_EQ(0u, all.find("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data language=\"en\" updated=\"1533120418\">\n"));
    EXPECT_NE(std::string::npos, all.find("\t<node id=\"menus.b.say\">He said \"hi\"</node>\n"));
    // The closing tag and its line break are 8 characters, so this match means that the file ends
    // with them.
    EXPECT_EQ(all.size() - 8, all.rfind("</data>\n"));
}

TEST_F(LanguageManagerTest, AnnouncedVersionsAreTrimmedAndLimitedToSafeCharacters) {
    struct Case { const char* body; const char* version; };
    // White space around the version is dropped, then one disallowed character, such as "/", "?"
    // or "<", turns the whole answer into "-1", as does an empty body. The last two cases mark the
    // length limit: 33 characters are refused and 32 are kept.
    for (Case c : {Case{"7", "7"}, Case{" 12\n", "12"}, Case{"-1", "-1"}, Case{"v1.2_b-3", "v1.2_b-3"},
                   Case{"<html>Not Found</html>", "-1"}, Case{"../../x", "-1"}, Case{"7?x=1", "-1"}, Case{"", "-1"},
                   Case{"123456789012345678901234567890123", "-1"}, Case{"12345678901234567890123456789012", "12345678901234567890123456789012"}}) {
        EXPECT_EQ(c.version, LanguageManager::acceptedVersion(c.body)) << c.body;
    }
}

}  // namespace
