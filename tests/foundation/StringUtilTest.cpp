#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "foundation/StringUtil.h"
#include "tests/foundation/FileTestSupport.h"

namespace {

using Texts = std::vector<std::string>;

TEST(StringUtilCase, UpperCasesAccentedLettersAndLowerCasesAsciiOnly) {
    EXPECT_EQ(StringUtil::toUpperCase("crème brûlée"), "CRÈME BRÛLÉE");
    EXPECT_EQ(StringUtil::toUpperCase("ç ñ ǽ ź ṹ ÿ"), "Ç Ñ Ǽ Ź Ṹ Ÿ");
    EXPECT_EQ(StringUtil::toUpperCase(""), "");
    EXPECT_EQ(StringUtil::toUpperCase("straße"), "STRAßE");
    EXPECT_EQ(StringUtil::toLowerCase("CRÈME"), "crÈme");
    EXPECT_EQ(StringUtil::toLowerCase("MiXeD 123"), "mixed 123");
}

TEST(StringUtilCase, ComparesIgnoringAsciiCase) {
    struct Case { const char* a; const char* b; bool before; };
    const Case cases[] = {{"apple", "Banana", true}, {"Banana", "apple", false}, {"abc", "ABC", false},
                          {"ab", "ABC", true}, {"ABC", "ab", false}, {"", "a", true}, {"", "", false},
                          {"a_", "A", false}, {"Z", "a_", false}};
    for (const Case& c : cases) EXPECT_EQ(compare_nocase(c.a, c.b), c.before) << c.a << " / " << c.b;
    EXPECT_TRUE(StringUtil::find({"a", "b"}, "b"));
    EXPECT_FALSE(StringUtil::find({"a", "b"}, "B"));
}

TEST(StringUtilReplace, ReplacesFirstOrRepeatedly) {
    EXPECT_EQ(StringUtil::replace("a-b-c", "-", "+"), "a+b-c");
    EXPECT_EQ(StringUtil::replace("abc", "x", "y"), "abc");
    EXPECT_EQ(StringUtil::replace("abc", "", ">"), ">abc");
    EXPECT_EQ(StringUtil::replace("[x] of [x]", "[x]", "3"), "3 of [x]");
    struct Case { const char* text; const char* search; const char* replacement; const char* result; };
    const Case cases[] = {{"a-b-c", "-", "+", "a+b+c"}, {"ab", "a", "aa", "aaab"}, {"", "a", "b", ""},
                          {"aabb", "ab", "", ""}, {"xyz", "q", "r", "xyz"}, {"aaa", "a", "a", "aaa"},
                          {"ab", "", "-", "--ab"}};
    for (const Case& c : cases) {
        EXPECT_EQ(StringUtil::replaceAll(c.text, c.search, c.replacement), c.result) << c.text;
    }
}

// The repeated first-occurrence replacement, pass by pass, as the helper is defined.
std::string replacedPassByPass(const std::string& text, const std::string& search, const std::string& replacement) {
    std::string current = text;
    for (std::size_t pass = 0; pass < text.size(); ++pass) {
        std::string next = StringUtil::replace(current, search, replacement);
        if (next == current) break;
        current.swap(next);
    }
    return current;
}

std::string randomText(std::size_t length, const char* alphabet) {
    std::string text;
    const std::size_t letters = std::char_traits<char>::length(alphabet);
    for (std::size_t i = 0; i < length; ++i) text += alphabet[static_cast<std::size_t>(std::rand()) % letters];
    return text;
}

// Searches that overlap themselves, replacements that rebuild a match with what precedes them or
// hold the search: every pass-counting corner of the one-scan form.
TEST(StringUtilReplace, OneScanGivesWhatPassByPassReplacementGives) {
    struct Case { const char* search; const char* replacement; };
    const Case cases[] = {{"a", "b"}, {"ab", ""}, {"ab", "b"}, {"aba", "ab"}, {"aa", "a"}, {"a", "aa"},
                          {"ab", "aab"}, {"abab", "ba"}, {"b", ""}, {"aab", "a"}, {"ba", "ab"}, {"", "ab"}};
    std::srand(7);
    for (const Case& c : cases) {
        for (int round = 0; round < 300; ++round) {
            const std::string text = randomText(static_cast<std::size_t>(round % 23), "aab");
            ASSERT_EQ(StringUtil::replaceAll(text, c.search, c.replacement), replacedPassByPass(text, c.search, c.replacement))
                << "'" << text << "' '" << c.search << "' -> '" << c.replacement << "'";
        }
    }
}

// The language packs' line breaks and the event codes' dots on long texts: each occurrence once.
TEST(StringUtilReplace, ReplacesEveryOccurrenceOfALongText) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "line [nl] ";
    const std::string replaced = StringUtil::replaceAll(text, " [nl] ", "\n");
    EXPECT_EQ(replaced.size(), 20000u * 5);
    EXPECT_EQ(replaced.substr(0, 10), "line\nline\n");
    // A replacement holding the search stops at one pass per byte of the text.
    EXPECT_EQ(StringUtil::replaceAll(std::string(1000, 'a'), "a", "aa").size(), 2000u);

    // Megabytes of text with hundreds of thousands of matches: a form that rescans or copies the
    // text per replacement makes ~10^13 byte moves here and cannot finish before the test times out.
    struct Case { const char* what; std::string text; const char* search; const char* replacement; std::string expected; };
    const std::size_t lines = 1u << 20;
    const std::size_t bytes = 4u << 20;
    std::string marked;
    std::string broken;
    for (std::size_t i = 0; i < lines; ++i) {
        marked += "line [nl] ";
        broken += "line\n";
    }
    const Case cases[] = {
        {"a marker in every line", marked, " [nl] ", "\n", broken},
        {"a replacement holding the search", std::string(bytes, 'a'), "a", "aa", std::string(2 * bytes, 'a')},
        // Each replacement completes the next match with the byte before it, at the far end.
        {"a replacement completing matches", std::string(bytes, 'a') + "b", "aab", "b", "b"},
        {"removals", std::string(bytes, '-'), "-", "", ""},
    };
    for (const Case& c : cases) EXPECT_TRUE(StringUtil::replaceAll(c.text, c.search, c.replacement) == c.expected) << c.what;
}

// Upper-casing as defined: every table letter replaced in table order, then a to z.
TEST(StringUtilCase, OneScanGivesWhatTheLetterByLetterReplacementsGive) {
    // The 55 pairs of the letter table, in its order.
    const char* const lower[] = {
        "ç", "ñ", "ę", "ė", "ế", "ë", "è", "ê", "é", "ä", "à", "â", "ö", "ô", "ù", "ü", "û", "æ", "ǽ",
        "î", "ī", "ï", "ÿ", "ã", "á", "ấ", "ā", "ắ", "ǻ", "ą", "ć", "ḉ", "ǵ", "í", "ó", "ố", "ớ", "ṍ",
        "ó", "ǫ", "ǿ", "ṕ", "ŕ", "ś", "ṥ", "ú", "ǘ", "ứ", "ṹ", "ū", "ų", "ẃ", "ý", "ȳ", "ź"};
    const char* const upper[] = {
        "Ç", "Ñ", "Ę", "Ė", "Ế", "Ë", "È", "Ê", "É", "Ä", "À", "Â", "Ö", "Ô", "Ù", "Ü", "Û", "Æ", "Ǽ",
        "Î", "Ī", "Ï", "Ÿ", "Ã", "Á", "Ấ", "Ā", "Ắ", "Ǻ", "Ą", "Ć", "Ḉ", "Ǵ", "Í", "Ó", "Ố", "Ớ", "Ṍ",
        "Ó", "Ǫ", "Ǿ", "Ṕ", "Ŕ", "Ś", "Ṥ", "Ú", "Ǘ", "Ứ", "Ṹ", "Ū", "Ų", "Ẃ", "Ý", "Ȳ", "Ź"};
    const char* const others[] = {"a", "Z", " ", "\xC3", "\xE1", "\xBA", "\xA9", "ß", "€", "ğ"};
    std::srand(5);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        for (int i = 0; i < round % 31; ++i) {
            text += std::rand() % 2 ? lower[std::rand() % 55] : others[std::rand() % 10];
        }
        std::string expected = text;
        for (int i = 0; i < 55; ++i) expected = replacedPassByPass(expected, lower[i], upper[i]);
        for (char& c : expected) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        ASSERT_EQ(StringUtil::toUpperCase(text), expected) << text;
    }
}

TEST(StringUtilCase, UpperCasesEveryAccentedLetterOfALongMixedText) {
    std::string text;
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        text += "é\xC3ó\xA9ǽx";  // stray lead and continuation bytes between letters
        expected += "É\xC3Ó\xA9ǼX";
    }
    EXPECT_EQ(StringUtil::toUpperCase(text), expected);
    EXPECT_EQ(StringUtil::toUpperCase(std::string(100000, '\xC3')), std::string(100000, '\xC3'));
}

TEST(StringUtilNumbers, ConvertsWithoutTheProcessLocale) {
    EXPECT_EQ(StringUtil::i2s(-42), "-42");
    EXPECT_EQ(StringUtil::l2s(5000000000L), "5000000000");
    struct IntCase { const char* text; int value; };
    const IntCase ints[] = {{"42abc", 42}, {"  -7", -7}, {"+3", 3}, {"abc", 0}, {"", 0}, {"99999999999", 2147483647},
                            {"-99999999999", -2147483647 - 1}, {"1.9", 1}};
    for (const IntCase& c : ints) EXPECT_EQ(StringUtil::s2i(c.text), c.value) << c.text;
    EXPECT_EQ(StringUtil::s2l("5000000000x"), 5000000000L);
    // A decimal-comma locale set by the host must not change how numbers read.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(StringUtil::s2f("2.5"), 2.5f);
    std::setlocale(LC_NUMERIC, saved.c_str());
    struct FloatCase { const char* text; float value; };
    const FloatCase floats[] = {{"2.5", 2.5f}, {" -1e2x", -100.0f}, {"abc", 0.0f}, {"", 0.0f}, {".5", 0.5f}};
    for (const FloatCase& c : floats) EXPECT_EQ(StringUtil::s2f(c.text), c.value) << c.text;
}

TEST(StringUtilTime, ReadsAndWritesDates) {
    EXPECT_EQ(StringUtil::timeToDateString(0), "1970-01-01 00:00");
    EXPECT_EQ(StringUtil::timeToDateString(4102444800L), "2100-01-01 00:00");
    EXPECT_EQ(StringUtil::stringToTime("2018-08-01"), 0);
    struct tm local {};
    local.tm_year = 118;
    local.tm_mon = 7;
    local.tm_mday = 1;
    local.tm_hour = 12;
    local.tm_isdst = 0;
    EXPECT_EQ(StringUtil::stringToTime("2018-08-01 12:00:00"), static_cast<long>(mktime(&local)));
    EXPECT_EQ(StringUtil::stringToTime("2018/08/01T12.00.00"), static_cast<long>(mktime(&local)));
}

TEST(StringUtilTime, FormatsDurations) {
    struct Case { int seconds; int mode; const char* text; };
    const Case cases[] = {{65, 0, "1:05"}, {5, 0, "5"}, {5, 2, "0:05"}, {3725, 0, "1:02:05"}, {-65, 1, "-0:01:05"},
                          {0, 0, "0"}, {3600, 0, "1:00:00"}};
    for (const Case& c : cases) {
        EXPECT_EQ(StringUtil::formatTimeScoreSeconds(c.seconds, c.mode), c.text) << c.seconds << " " << c.mode;
    }
}

TEST(StringUtilFormat, KeepsToTheWorkBuffer) {
    EXPECT_EQ(StringUtil::formatString("%d-%s", 7, "x"), "7-x");
    EXPECT_EQ(fs("%05.1f", 2.5), "002.5");
    std::string longText(5000, 'a');
    EXPECT_EQ(fs("%s", longText.c_str()).size(), 1023u);
}

TEST(StringUtilSplit, SplitsAtTheDelimitersFirstCharacter) {
    EXPECT_EQ(StringUtil::splitToStrings("a,,b,", ","), (Texts{"a", "", "b"}));
    EXPECT_EQ(StringUtil::splitToStrings("", ","), Texts{});
    EXPECT_EQ(StringUtil::splitToStrings("abc", ","), Texts{"abc"});
    EXPECT_EQ(StringUtil::splitToStrings("a;b;x", ";x"), (Texts{"a", "b", "x"}));
    EXPECT_EQ(StringUtil::splitToStrings(",a", ','), (Texts{"", "a"}));
    EXPECT_EQ(StringUtil::splitToStrings(",", ','), Texts{""});
    EXPECT_EQ(StringUtil::splitToStrings("a,b", ""), Texts{"a,b"});
    Texts list = {"x"};
    StringUtil::splitToStrings(list, "y|z", "|");
    EXPECT_EQ(list, (Texts{"x", "y", "z"}));
    EXPECT_EQ(StringUtil::splitToInts("1,x,-3,", ","), (std::vector<int>{1, 0, -3}));
    EXPECT_EQ(StringUtil::splitToInts("4 5", ' '), (std::vector<int>{4, 5}));
    EXPECT_EQ(StringUtil::splitToFloats("0.5;2", ';'), (std::vector<float>{0.5f, 2.0f}));
}

TEST(StringUtilJoin, JoinsTextsAndInts) {
    EXPECT_EQ(StringUtil::joinToString(std::vector<int>{1, 2, 3}), "1,2,3");
    EXPECT_EQ(StringUtil::joinToString(std::vector<int>{}), "");
    EXPECT_EQ(StringUtil::joinToString(Texts{"a", "b"}), "a, b");
    EXPECT_EQ(StringUtil::joinToString(Texts{"", "", "a", "", "b"}), "a, , b");
}

TEST(StringUtilBytes, KeepsZeroBytesAndConvertsWideTexts) {
    const unsigned char data[] = {'a', 0, 'b'};
    EXPECT_EQ(StringUtil::dataToString(data, 3), std::string("a\0b", 3));
    EXPECT_EQ(StringUtil::dataToString(nullptr, 3), "");
    std::string bytes = "A\xC3\xA9";
    std::wstring wide = StringUtil::s2ws(bytes);
    ASSERT_EQ(wide.size(), 3u);
    EXPECT_EQ(wide[1], static_cast<wchar_t>(0xC3));
    EXPECT_EQ(StringUtil::ws2s(wide), bytes);
    EXPECT_EQ(StringUtil::unescapews(L"%20"), L"%20");
}

TEST(StringUtilRandom, FollowsTheSeedOfRand) {
    std::srand(11);
    std::string first = StringUtil::getRandomString(40);
    Texts a = {"a", "b", "c", "d", "e", "f"};
    StringUtil::shuffle(a);
    std::srand(11);
    EXPECT_EQ(StringUtil::getRandomString(40), first);
    Texts b = {"a", "b", "c", "d", "e", "f"};
    StringUtil::shuffle(b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(first.size(), 40u);
    for (char c : first) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
    Texts sorted = a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (Texts{"a", "b", "c", "d", "e", "f"}));
    EXPECT_EQ(StringUtil::getRandomString(0), "");
}

// The shuffle as defined: each rand() picks an index into what is left, in the pool's order.
TEST(StringUtilRandom, ShuffleTakesTheIndexedItemOfWhatIsLeft) {
    Texts list;
    for (int i = 0; i < 2000; ++i) list.push_back(std::to_string(i));
    Texts expected;
    std::srand(23);
    Texts pool = list;
    while (!pool.empty()) {
        double r = static_cast<double>(std::rand());
        auto index = static_cast<std::size_t>(r * (1.0 / 2147483648.0) * static_cast<double>(pool.size()) * 0.999);
        expected.push_back(pool[index]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
    }
    std::srand(23);
    StringUtil::shuffle(list);
    EXPECT_EQ(list, expected);
    Texts none;
    StringUtil::shuffle(none);
    EXPECT_TRUE(none.empty());
}

TEST(StringUtilDigest, IsTheMD5OfTheBytesBeforeTheFirstZero) {
    struct Case { std::string text; const char* digest; };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {std::string("abc\0def", 7), "900150983cd24fb0d6963f7d28e17f72"},
    };
    for (const Case& c : cases) EXPECT_EQ(StringUtil::toMD5(c.text), c.digest) << c.text;
}

TEST(StringUtilEscape, UrlEscapesAndUnescapes) {
    EXPECT_EQ(StringUtil::escape("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
    EXPECT_EQ(StringUtil::escape("safe-._~"), "safe-._~");
    EXPECT_EQ(StringUtil::unescape("a%20b%26c%C3%A9"), "a b&c\xC3\xA9");
    EXPECT_EQ(StringUtil::unescape("ab%00cd"), "ab");
    EXPECT_EQ(StringUtil::unescape(StringUtil::escape("x=1&y=\"2\"")), "x=1&y=\"2\"");
}

TEST(StringUtilShorten, CutsJustPastTheLimitWhenNoEscapeIsNeeded) {
    struct Case { std::string text; int limit; std::string result; };
    const Case cases[] = {
        {"hello world", 4, "hello"},
        {"a\"bcdef", 2, "a\"bcdef"},
        {"a\\bcdef", 2, "abc"},
        {"abc", 2, "abc"},
        {"abc", 5, "abc"},
        {"a\\bc", 5, "a\\bc"},
        {"ab/cdef", 4, "ab/cdef"},
        {"abcd/ef", 2, "abc"},
        // Never cut inside a character.
        {"ab\xC3\xA9xyz", 2, "ab\xC3\xA9"},
        {std::string("ab\0cdef", 7), 4, "ab"},
    };
    for (const Case& c : cases) EXPECT_EQ(StringUtil::safelyShorten(c.text, c.limit), c.result) << c.text;
}

TEST(StringUtilPaths, TestsExtensions) {
    struct Case { const char* path; bool cutQuery; bool png; bool jpeg; bool zip; bool xml; };
    const Case cases[] = {
        {"Icon.PNG", false, true, false, false, false},
        {"icon.png?v=2", true, true, false, false, false},
        {"icon.png?v=2", false, false, false, false, false},
        {"a.png?v=1.2", true, false, false, false, false},
        {"photo.JFIF", false, false, true, false, false},
        {"b.jpe", false, false, true, false, false},
        {"pack.zipx", false, false, false, true, false},
        {"x.plist", false, false, false, false, true},
        {"lang.xml", false, false, false, false, true},
        {"", true, false, false, false, false},
        {"png", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringUtil::isPNGPath(c.path, c.cutQuery), c.png) << c.path;
        EXPECT_EQ(StringUtil::isJPEGPath(c.path, c.cutQuery), c.jpeg) << c.path;
        EXPECT_EQ(StringUtil::isZipPath(c.path, c.cutQuery), c.zip) << c.path;
        EXPECT_EQ(StringUtil::isXMLPath(c.path, c.cutQuery), c.xml) << c.path;
    }
    EXPECT_TRUE(StringUtil::isPListPath("a.PLIST"));
    EXPECT_FALSE(StringUtil::isPListPath("a.xml"));
    EXPECT_TRUE(StringUtil::isJSONPath("configs.json"));
    EXPECT_FALSE(StringUtil::isJSONPath("configs.json.zip"));
}

class StringUtilNotes : public ::testing::Test {
protected:
    FreshFolders folders;
};

TEST_F(StringUtilNotes, ANoteIsAStringFileInTheCacheFolder) {
    EXPECT_EQ("", StringUtil::getString("layout.zip"));
    EXPECT_TRUE(StringUtil::writeString("12", "layout.zip"));
    EXPECT_EQ("12", readWholeFile(folders.cache + "layout.zip.string"));
    EXPECT_FALSE(fileExists(folders.cache + "layout.zip.string.tmp"));
    EXPECT_EQ("12", StringUtil::getString("layout.zip"));
}

TEST_F(StringUtilNotes, AnEmptyTextLeavesTheNoteUntouched) {
    ASSERT_TRUE(StringUtil::writeString("7", "a.zip"));
    EXPECT_FALSE(StringUtil::writeString("", "a.zip"));
    EXPECT_EQ("7", StringUtil::getString("a.zip"));
}

TEST_F(StringUtilNotes, ANoteReadAsMissingIsSeenOnceWritten) {
    // The miss is remembered by the file layer; the write must make it forget.
    EXPECT_EQ("", StringUtil::getString("b.zip"));
    ASSERT_TRUE(StringUtil::writeString("3", "b.zip"));
    EXPECT_EQ("3", StringUtil::getString("b.zip"));
    EXPECT_TRUE(StringUtil::writeString("4", "b.zip"));
    EXPECT_EQ("4", StringUtil::getString("b.zip"));
}

TEST(StringUtilNotesUnset, AreRefusedWhileTheFoldersAreUnset) {
    FileUtil::resetForTesting();
    EXPECT_FALSE(StringUtil::writeString("1", "c.zip"));
    EXPECT_FALSE(fileExists("/c.zip.string"));
    EXPECT_EQ("", StringUtil::getString("c.zip"));
}

}  // namespace
